import QtQuick

// A soft dark gradient laid over a picture behind white text, so the text stays legible on
// pale skies, roofs and light video frames. Dark at `edge` ("top" or "bottom"), fading to
// nothing across its height; it takes no touches.
Rectangle {
    property string edge: "top"
    // Opacity of the dark end.
    property real strength: 0.55

    gradient: Gradient {
        GradientStop { position: 0.0; color: Qt.rgba(0, 0, 0, edge === "top" ? strength : 0) }
        GradientStop { position: 1.0; color: Qt.rgba(0, 0, 0, edge === "top" ? 0 : strength) }
    }
}
