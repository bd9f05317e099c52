import QtQuick
import Marlowen

// The two gallery tiles, at the two ends of a row.
Item {
    height: 610

    AboutItem {
        objectName: "architectureTile"
        picture: "architecture_main.png"
        caption: "Архитектура"
        route: "CarouselRoute"
        routeArguments: ({ title: "Архитектура" })
    }

    AboutItem {
        objectName: "landscapingTile"
        anchors.right: parent.right
        picture: "landscaping_main.png"
        caption: "Благоустройство"
        route: "CarouselRoute"
        routeArguments: ({ title: "Благоустройство" })
    }
}
