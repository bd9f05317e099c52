import QtQuick
import Marlowen

// One button of the lighting menu: a label and a tap action.
Rectangle {
    id: item

    property string label
    signal tapped()

    height: 100
    radius: 20
    color: Qt.rgba(1, 1, 1, 0.2)

    Text {
        anchors.fill: parent
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        text: item.label
        color: TextTheme.labelMedium.color
        font.pixelSize: 18
        font.weight: TextTheme.labelMedium.weight
        maximumLineCount: 1
        elide: Text.ElideRight
    }

    MouseArea {
        anchors.fill: parent
        onClicked: item.tapped()
    }
}
