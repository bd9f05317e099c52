import QtQuick
import Marlowen

// A feature chip of the house and section cards: one text on a light box, as large as its cell.
Rectangle {
    id: chip
    required property string text

    height: 42
    radius: 4
    color: ColorsApp.itemLabelColor

    ThemedText {
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 8)
        elide: Text.ElideRight
        textStyle: TextTheme.titleMedium
        text: chip.text
    }
}
