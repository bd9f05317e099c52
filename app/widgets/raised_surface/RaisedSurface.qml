import QtQuick

// A card or panel raised above a screen. It takes every touch that lands on it, so a tap on
// its blank parts never reaches the overlays or controls that lie underneath; its own
// controls, above the shield, still get theirs.
Rectangle {
    radius: 20
    color: "white"

    MouseArea {
        objectName: "touchShield"
        anchors.fill: parent
        z: -1
        // Wheel and hover pass through to nothing below either.
        hoverEnabled: true
        onWheel: function(wheel) { wheel.accepted = true }
    }
}
