import QtQuick
import QtQuick.Shapes
import Marlowen

// One entry of the main menu: its label at the bottom left; the video entry adds a play sign.
Item {
    id: item

    required property string label
    required property string route
    property bool isVideo: false

    objectName: "menuItem_" + route

    Row {
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 12
        spacing: 40

        ThemedText {
            anchors.verticalCenter: parent.verticalCenter
            textStyle: TextTheme.displayLarge
            text: item.label
        }

        Rectangle {
            visible: item.isVideo
            anchors.verticalCenter: parent.verticalCenter
            width: 66
            height: 45
            radius: 4
            color: ColorsApp.accentColor

            // A play sign of size 24.
            Shape {
                anchors.centerIn: parent
                width: 24
                height: 24
                ShapePath {
                    fillColor: "white"
                    strokeColor: "white"
                    strokeWidth: 1
                    fillRule: ShapePath.WindingFill
                    startX: 6; startY: 3
                    PathLine { x: 21; y: 12 }
                    PathLine { x: 6; y: 21 }
                    PathLine { x: 6; y: 3 }
                }
            }
        }
    }

    MouseArea {
        anchors.fill: parent
        onClicked: ScreenActions.menuItem(item.route)
    }
}
