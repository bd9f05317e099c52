# The screen about the quarter and its two gallery tiles. Layout only: the tiles push routes.
qt_target_qml_sources(app
  QML_FILES
    pages/about_project_page/AboutProjectScreen.qml
    pages/about_project_page/AboutContent.qml
    pages/about_project_page/AboutItem.qml
  RESOURCES
    pages/about_project_page/icons/close.svg)
