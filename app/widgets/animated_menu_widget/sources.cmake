# The lighting menu of the master plan.
target_sources(app PRIVATE
  widgets/animated_menu_widget/animated_menu_state.cpp widgets/animated_menu_widget/animated_menu_state.h)
qt_target_qml_sources(app QML_FILES
  widgets/animated_menu_widget/AnimatedMenu.qml
  widgets/animated_menu_widget/ItemMenu.qml)
