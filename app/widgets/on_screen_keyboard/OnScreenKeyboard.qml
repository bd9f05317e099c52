import QtQuick
import QtQuick.VirtualKeyboard
import QtQuick.VirtualKeyboard.Settings
import Marlowen

// Qt's on-screen keyboard: shown while a text field has the focus, docked at the bottom
// centre. Its width keeps it low enough that the filter panel (730 high) fits above it.
// Number fields ask for digits; other fields type Russian, with English one key away.
InputPanel {
    id: keyboard
    objectName: "virtualKeyboard"

    // Its loader stands at the window's origin, above the layer of dialogs (1000001): its
    // keys take taps while a modal panel is open.
    width: Math.min(Window.width, 1040)
    x: (Window.width - width) / 2
    y: Window.height - height
    visible: active

    Component.onCompleted: {
        VirtualKeyboardSettings.activeLocales = ["ru_RU", "en_US"]
        VirtualKeyboardSettings.locale = "ru_RU"
        KeyboardArea.watch(keyboard)
    }
}
