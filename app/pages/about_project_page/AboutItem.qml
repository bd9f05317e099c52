import QtQuick
import Marlowen

// A white tile with a gallery's cover at its natural size and the caption in the space below;
// a tap anywhere on it pushes its route.
Rectangle {
    id: tile

    // File name under "assets/carousel/".
    required property string picture
    required property string caption
    required property string route
    property var routeArguments: ({})

    width: 915
    height: 610
    radius: 20
    color: "white"

    // At the top-left corner, at its natural size, cut to the tile's rounded corners.
    RoundedImage {
        id: cover
        objectName: "cover"
        source: "image://assets/assets/carousel/" + tile.picture
        clipRect: Qt.rect(0, 0, tile.width, tile.height)
        radius: tile.radius
    }

    Item {
        anchors.top: cover.bottom
        anchors.bottom: parent.bottom
        width: parent.width

        ThemedText {
            objectName: "caption"
            // 4 % of the width the caption leaves free lies to its left.
            x: (parent.width - width) * 0.04
            anchors.verticalCenter: parent.verticalCenter
            textStyle: TextTheme.labelLarge
            font.pixelSize: 24
            text: tile.caption
        }
    }

    MouseArea {
        anchors.fill: parent
        onClicked: Navigation.push(tile.route, tile.routeArguments)
    }
}
