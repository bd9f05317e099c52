import QtQuick
import QtQuick.Controls.Material
import Marlowen

// The application root: theme for the controls below and the root route's page.
Item {
    id: root

    required property MarlowenApp app

    anchors.fill: parent

    Material.theme: Material.Light
    Material.primary: LightTheme.primary
    Material.accent: LightTheme.primary
    Material.background: LightTheme.background
    Material.foreground: LightTheme.onSurface

    WrapScreen {
        anchors.fill: parent
        router: root.app.router
    }

    // Loaded by name, so that a keyboard that cannot be made (its Qt module missing on a
    // kiosk PC) costs the typing only, with a warning in the log, and not the whole screen.
    Loader {
        parent: root.Window.contentItem
        z: 1000002
        source: "widgets/on_screen_keyboard/OnScreenKeyboard.qml"
        onStatusChanged: if (status === Loader.Error) console.warn("On-screen keyboard unavailable: text fields take typing from a keyboard only")
    }
}
