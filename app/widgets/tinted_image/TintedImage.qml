import QtQuick
import Marlowen

// An asset picture used as a stencil: every pixel takes `tint` and keeps its own opacity.
// One draw call with the baked shader; the software renderer (which draws no shader) gets
// the same picture tinted by the image provider instead.
Item {
    id: root

    // Asset key, e.g. "assets/objects/polygon_17.png".
    property string source
    property color tint: "black"
    readonly property bool software: GraphicsInfo.api === GraphicsInfo.Software
    readonly property alias status: picture.status

    implicitWidth: picture.implicitWidth
    implicitHeight: picture.implicitHeight

    Image {
        id: picture
        anchors.fill: parent
        source: root.source === "" ? "" : "image://assets/" + root.source
        visible: false
        smooth: true
    }

    ShaderEffect {
        anchors.fill: parent
        visible: !root.software && picture.status === Image.Ready
        property var source: picture
        property color tint: root.tint
        fragmentShader: "shaders/tint.frag.qsb"
    }

    Image {
        anchors.fill: parent
        visible: root.software
        source: root.software && root.source !== "" ? "image://tinted/" + root.tint.toString().slice(1) + "/" + root.source : ""
        smooth: true
    }
}
