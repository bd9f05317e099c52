import QtQuick
import Marlowen

// A green arrow circle of the gallery's pill; half transparent at its end of the list, where
// pressing it still works but moves nothing.
Rectangle {
    id: button

    property bool dimmed: false
    property url icon

    signal pressed()

    width: 60
    height: 60
    radius: 30
    color: Qt.rgba(ColorsApp.accentColor.r, ColorsApp.accentColor.g, ColorsApp.accentColor.b, dimmed ? 0.5 : 1)

    Image {
        anchors.centerIn: parent
        source: button.icon
        // Qt.size() makes a QSizeF; the QSize property takes it whole (qmllint 6.4 does not know).
        sourceSize: Qt.size(32, 32) // qmllint disable type
    }
    MouseArea {
        anchors.fill: parent
        onClicked: button.pressed()
    }
}
