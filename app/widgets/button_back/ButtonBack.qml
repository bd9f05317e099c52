import QtQuick
import QtQuick.Shapes
import Marlowen

// "Назад": lights off, highlights cleared, back to the page below.
Item {
    id: button
    objectName: "buttonBack"

    // What lies behind the pill; it shows through blurred.
    property Item backdrop

    implicitWidth: row.implicitWidth + 16 + 28
    implicitHeight: 66

    BackdropBlur {
        anchors.fill: parent
        source: button.backdrop
        sigma: 60
        radius: 100
        visible: button.backdrop !== null
    }

    Rectangle {
        anchors.fill: parent
        radius: 100
        color: Qt.rgba(0, 0, 0, 0.2)
    }

    Row {
        id: row
        anchors.left: parent.left
        anchors.leftMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 14

        Rectangle {
            width: 50
            height: 50
            radius: 25
            color: ColorsApp.accentColor

            // A back arrow of size 25.
            Shape {
                anchors.centerIn: parent
                width: 25
                height: 25
                ShapePath {
                    strokeColor: "white"
                    strokeWidth: 3
                    fillColor: "transparent"
                    capStyle: ShapePath.RoundCap
                    joinStyle: ShapePath.RoundJoin
                    startX: 21; startY: 12.5
                    PathLine { x: 4; y: 12.5 }
                    PathMove { x: 11.5; y: 5 }
                    PathLine { x: 4; y: 12.5 }
                    PathLine { x: 11.5; y: 20 }
                }
            }
        }

        ThemedText {
            anchors.verticalCenter: parent.verticalCenter
            textStyle: TextTheme.labelMedium
            text: "Назад"
        }
    }

    MouseArea {
        anchors.fill: parent
        onClicked: ScreenActions.back()
    }
}
