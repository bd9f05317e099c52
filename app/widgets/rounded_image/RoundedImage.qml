import QtQuick

// A picture inside a rounded panel: it is cut to the panel's rounded rectangle, so its corners
// follow the panel's wherever the two meet. One draw call with the baked shader; the software
// renderer (which draws no shader) shows the plain picture.
Item {
    id: root

    property url source
    // The panel's rounded rectangle in this item's coordinates; by default the item itself.
    property rect clipRect: Qt.rect(0, 0, width, height)
    property real radius: 0
    readonly property bool software: GraphicsInfo.api === GraphicsInfo.Software
    readonly property alias status: picture.status

    implicitWidth: picture.implicitWidth
    implicitHeight: picture.implicitHeight

    Image {
        id: picture
        anchors.fill: parent
        source: root.source
        visible: root.software
    }

    ShaderEffect {
        anchors.fill: parent
        visible: !root.software && picture.status === Image.Ready
        property var source: picture
        property vector2d itemSize: Qt.vector2d(width, height)
        property vector4d clipRect: Qt.vector4d(root.clipRect.x, root.clipRect.y, root.clipRect.width, root.clipRect.height)
        property real radius: Math.min(root.radius, root.clipRect.width / 2, root.clipRect.height / 2)
        fragmentShader: "shaders/rounded_clip.frag.qsb"
    }
}
