# The plan picture view: SVG plans restyled and drawn by SvgImageView, others as pictures.
target_sources(app PRIVATE
  widgets/image_custom_widget/bloc/convert_svg_bloc.cpp widgets/image_custom_widget/bloc/convert_svg_bloc.h
  widgets/image_custom_widget/plan_cache.cpp widgets/image_custom_widget/plan_cache.h
  widgets/image_custom_widget/plan_url.cpp widgets/image_custom_widget/plan_url.h
  widgets/image_custom_widget/svg_image_view.cpp widgets/image_custom_widget/svg_image_view.h)
qt_target_qml_sources(app QML_FILES widgets/image_custom_widget/ImageCustomWidget.qml)
