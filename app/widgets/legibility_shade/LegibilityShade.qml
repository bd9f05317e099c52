import QtQuick

// A soft dark gradient laid over a picture behind white text, so the text stays legible on
// pale skies, roofs and light video frames. Dark at `edge` ("top" or "bottom") and nearly as
// dark over the part of its height where the text lies (`hold`), then fading to nothing; it
// takes no touches.
Rectangle {
    id: shade

    property string edge: "top"
    // Opacity of the dark end.
    property real strength: 0.55
    property real hold: 0.6

    readonly property bool fromTop: edge === "top"

    gradient: Gradient {
        GradientStop { position: 0.0; color: Qt.rgba(0, 0, 0, shade.fromTop ? shade.strength : 0) }
        GradientStop { position: shade.fromTop ? shade.hold : 1 - shade.hold; color: Qt.rgba(0, 0, 0, shade.strength * 0.85) }
        GradientStop { position: 1.0; color: Qt.rgba(0, 0, 0, shade.fromTop ? 0 : shade.strength) }
    }
}
