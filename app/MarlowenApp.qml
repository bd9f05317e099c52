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

    OnScreenKeyboard {
        parent: root.Window.contentItem
    }
}
