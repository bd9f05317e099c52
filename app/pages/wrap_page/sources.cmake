target_sources(app PRIVATE
  pages/wrap_page/bloc/service_message_cubit.cpp pages/wrap_page/bloc/service_message_cubit.h
  pages/wrap_page/wrap_scope.cpp pages/wrap_page/wrap_scope.h)
qt_target_qml_sources(app QML_FILES pages/wrap_page/WrapScreen.qml)
