qt_target_qml_sources(app QML_FILES pages/main_page/MainScreen.qml)
