import QtQuick
import QtQuick.Layouts
import Marlowen

// The main menu: four entries, each replacing the whole stack with its screen.
Rectangle {
    id: screen
    objectName: "MenuScreen"
    color: LightTheme.background

    // Transparent app bar: the logo, without an action.
    Item {
        id: appBar
        width: 162
        height: 160
        Image {
            objectName: "menuLogo"
            x: 24
            anchors.verticalCenter: parent.verticalCenter
            source: "image://assets/assets/image/logo.png"
            MouseArea { anchors.fill: parent }
        }
    }

    ColumnLayout {
        anchors.top: appBar.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 28
        anchors.rightMargin: 28
        spacing: 0

        Item { Layout.preferredHeight: 40 }

        Repeater {
            model: MenuEntries.entries
            delegate: ColumnLayout {
                id: entry
                required property var modelData
                Layout.fillWidth: true
                Layout.fillHeight: true
                spacing: 0
                MenuItem {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    label: entry.modelData.label
                    route: entry.modelData.route
                    isVideo: entry.modelData.isVideo
                }
                Rectangle {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 1
                    color: LightTheme.outline
                    opacity: 0.4
                }
            }
        }

        Item { Layout.preferredHeight: 60 }
    }
}
