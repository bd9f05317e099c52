qt_target_qml_sources(app QML_FILES widgets/app_bar_widget/AppBarWidget.qml)
