qt_target_qml_sources(app QML_FILES widgets/button_back/ButtonBack.qml)
