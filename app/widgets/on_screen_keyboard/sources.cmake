# The on-screen keyboard and what keeps the focused field and its panel clear of it.
target_sources(app PRIVATE
  widgets/on_screen_keyboard/keyboard_area.cpp widgets/on_screen_keyboard/keyboard_area.h)
qt_target_qml_sources(app QML_FILES widgets/on_screen_keyboard/OnScreenKeyboard.qml)
