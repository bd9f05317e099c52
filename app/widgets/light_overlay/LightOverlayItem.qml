import QtQuick
import Marlowen

// One house or section overlay: the record's picture as a stencil in its light tint, at its
// place on the plan. A tap switches the up light group, a long press the down group.
TintedImage {
    id: root

    // The record, as the Repeater over a loader's records hands it in.
    required property LightRecord modelData
    readonly property LightRecord record: modelData

    objectName: "overlay_" + record.recordId
    x: record.overlayLeft
    y: record.overlayTop
    source: record.overlayAsset
    tint: record.tint

    LightOverlay {
        id: behaviour
        record: root.record
        colorLight: Blocs.colorLightCubit
        writePort: Blocs.writePortCommandCubit
    }

    OverlayHitMask {
        id: hitMask
        overlay: root
        source: root.record.overlayAsset
    }

    // Exclusive: a touch goes to the overlay whose shape is under the finger (hitMask).
    MouseArea {
        anchors.fill: parent
        containmentMask: hitMask
        pressAndHoldInterval: 500
        onClicked: behaviour.tap()
        onPressAndHold: behaviour.longPress()
    }
}
