qt_target_qml_sources(app QML_FILES widgets/themed_text/ThemedText.qml)
