target_sources(app PRIVATE pages/menu_page/menu_entries.cpp pages/menu_page/menu_entries.h)
qt_target_qml_sources(app QML_FILES pages/menu_page/MenuScreen.qml pages/menu_page/MenuItem.qml)
