import QtQuick
import Marlowen

// A house's info marker: the pill button and, below it, the house's card when it is open.
// Where the screen ends before the card does, the card opens above the pill instead. The
// screen's marker layout moves the pill off the other markers and off an open card.
Item {
    id: info

    required property HouseRecord modelData
    required property int index
    property MarkerLayout layout
    readonly property HouseRecord house: modelData
    readonly property ShowInfoCardBloc cards: Blocs.showInfoCardBloc
    readonly property bool cardShown: cards !== null && cards.shownId === house.recordId

    objectName: "houseInfo_" + house.recordId
    x: house.markerLeft
    y: layout && layout.revision >= 0 ? layout.top(index, house.markerTop) : house.markerTop
    z: cardShown ? 1 : 0
    width: Math.max(infoButton.width, houseCard.visible ? houseCard.width : 0)
    height: infoButton.height
    readonly property bool cardFitsBelow: layout && layout.revision >= 0 ? layout.cardBelow(index) : true

    function report() {
        if (layout)
            layout.setMarker(index, house.markerLeft, house.markerTop, infoButton.width, infoButton.height,
                             houseCard.width, houseCard.openHeight, 10, cardShown)
    }
    onCardShownChanged: report()
    Component.onCompleted: report()
    Component.onDestruction: if (layout) layout.removeMarker(index)

    // The pill: "д.<title>" and the apartment count.
    Rectangle {
        id: infoButton
        objectName: "infoButton_" + info.house.recordId
        height: 39
        width: buttonRow.implicitWidth + 32
        onWidthChanged: info.report()
        radius: height / 2
        color: info.cardShown ? ColorsApp.accentButtonColor : "white"

        Row {
            id: buttonRow
            anchors.centerIn: parent
            spacing: 5
            // Markers stand close together on the plan: a long name ends in an ellipsis.
            ThemedText {
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, 200)
                elide: Text.ElideRight
                textStyle: TextTheme.labelLarge
                color: info.cardShown ? "white" : TextTheme.labelLarge.color
                text: "д." + info.house.title
            }
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                height: 24
                width: countText.implicitWidth + 16
                radius: height / 2
                color: info.cardShown ? "white" : ColorsApp.accentButtonColor
                ThemedText {
                    id: countText
                    anchors.centerIn: parent
                    textStyle: TextTheme.labelLarge
                    color: info.cardShown ? TextTheme.labelLarge.color : "white"
                    text: info.house.flatCount
                }
            }
        }
        MouseArea {
            anchors.fill: parent
            onClicked: info.cards.showInfo(info.cardShown, info.house.recordId)
        }
    }

    ShowInfoCard {
        id: houseCard
        house: info.house
        visible: info.cardShown
        y: info.cardFitsBelow ? infoButton.height + 10 : -(height + 10)
        onOpenHeightChanged: info.report()
    }
}
