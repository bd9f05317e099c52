# A picture painted in one colour, its opacity kept (overlays, icons).
target_sources(app PRIVATE widgets/tinted_image/tinted_image_provider.cpp widgets/tinted_image/tinted_image_provider.h)
qt_target_qml_sources(app QML_FILES widgets/tinted_image/TintedImage.qml)
qt6_add_shaders(app "tinted_image_shaders"
  PREFIX "/qt/qml/Marlowen"
  FILES widgets/tinted_image/shaders/tint.frag)
