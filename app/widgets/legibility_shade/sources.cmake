# The dark gradient behind text laid over pictures.
qt_target_qml_sources(app QML_FILES widgets/legibility_shade/LegibilityShade.qml)
