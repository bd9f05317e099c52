import QtQuick
import Marlowen

// One feature of the apartment as a tile of the details screen's grid.
Rectangle {
    id: tile

    property string text

    height: 44
    radius: 6
    color: Qt.rgba(ColorsApp.accentColor.r, ColorsApp.accentColor.g, ColorsApp.accentColor.b, 0.05)
    border.width: 1
    border.color: Qt.rgba(ColorsApp.accentColor.r, ColorsApp.accentColor.g, ColorsApp.accentColor.b, 0.10)

    ThemedText {
        anchors.fill: parent
        anchors.margins: 2
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        textStyle: TextTheme.titleSmall
        font.pixelSize: 18
        color: "black"
        elide: Text.ElideRight
        text: tile.text
    }
}
