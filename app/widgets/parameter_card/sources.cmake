qt_target_qml_sources(app QML_FILES widgets/parameter_card/ParameterCard.qml)
