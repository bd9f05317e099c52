# Cards and panels that take every touch on them.
qt_target_qml_sources(app QML_FILES widgets/raised_surface/RaisedSurface.qml)
