import QtQuick
import Marlowen

// The transparent bar over the top of the master plan and the section screen. Without a
// title: logo and menu button. With a title (a house's): also the back button and
// "Дом <title>" over the hint "Выберите корпус".
Item {
    id: bar
    objectName: "appBar"

    property string title
    readonly property bool hasTitle: title !== ""
    // The picture under the bar, for the back button's blur.
    property Item backdrop

    height: 230

    LegibilityShade {
        objectName: "appBarShade"
        visible: bar.hasTitle
        width: parent.width
        height: 200
    }

    Column {
        x: 32
        width: 215 - 32
        spacing: 10
        topPadding: 10

        Image {
            objectName: "appBarLogo"
            source: "image://assets/assets/image/logo.png"
            MouseArea {
                anchors.fill: parent
                onClicked: ScreenActions.openMenu()
            }
        }

        ButtonBack {
            visible: bar.hasTitle
            backdrop: bar.backdrop
        }
    }

    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        y: 30
        visible: bar.hasTitle
        spacing: 4

        // Between the logo column and the menu button, on one line.
        ThemedText {
            objectName: "appBarTitle"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(implicitWidth, bar.width - 2 * 235)
            elide: Text.ElideRight
            textStyle: TextTheme.titleLarge
            // White on a light plan needs a little relief to be read.
            style: Text.Raised
            styleColor: Qt.rgba(0, 0, 0, 0.35)
            text: "Дом " + bar.title
        }
        ThemedText {
            objectName: "appBarHint"
            anchors.horizontalCenter: parent.horizontalCenter
            textStyle: TextTheme.titleSmall
            style: Text.Raised
            styleColor: Qt.rgba(0, 0, 0, 0.35)
            text: "Выберите корпус"
        }
    }

    Rectangle {
        objectName: "appBarMenuButton"
        anchors.right: parent.right
        anchors.rightMargin: 28
        y: 23
        width: 70
        height: 70
        radius: 35
        color: "white"

        TintedImage {
            anchors.centerIn: parent
            source: "assets/image/menu.png"
            tint: ColorsApp.colorIconMenuButton
        }
        MouseArea {
            anchors.fill: parent
            onClicked: ScreenActions.menuButton()
        }
    }
}
