import QtQuick
import QtQuick.Layouts
import Marlowen

// A section's info marker: the pill "Корпус <title>" and, below it, the section's card.
// Where the screen ends before the card does, the card opens above the pill instead. The
// screen's marker layout moves the pill off the other markers and off an open card.
Item {
    id: info

    required property SectionRecord modelData
    required property int index
    property MarkerLayout layout
    readonly property SectionRecord section: modelData
    readonly property ShowSectionInfoCardBloc cards: Blocs.showSectionInfoCardBloc
    readonly property bool cardShown: cards !== null && cards.shownId === section.recordId

    objectName: "sectionInfo_" + section.recordId
    x: section.markerLeft
    y: layout && layout.revision >= 0 ? layout.top(index, section.markerTop) : section.markerTop
    z: cardShown ? 1 : 0
    width: Math.max(sectionButton.width, sectionCard.visible ? sectionCard.width : 0)
    height: sectionButton.height
    readonly property bool cardFitsBelow: layout && layout.revision >= 0 ? layout.cardBelow(index) : true

    function report() {
        if (layout)
            layout.setMarker(index, section.markerLeft, section.markerTop, sectionButton.width, sectionButton.height,
                             sectionCard.width, content.implicitHeight + 40, 12, cardShown)
    }
    onCardShownChanged: report()
    Component.onCompleted: report()
    Component.onDestruction: if (layout) layout.removeMarker(index)

    Rectangle {
        id: sectionButton
        objectName: "sectionButton_" + info.section.recordId
        height: 39
        width: label.width + 32
        onWidthChanged: info.report()
        radius: height / 2
        color: info.cardShown ? ColorsApp.accentButtonColor : "white"
        // Markers stand close together on the plan: a long name ends in an ellipsis.
        ThemedText {
            id: label
            anchors.centerIn: parent
            width: Math.min(implicitWidth, 240)
            elide: Text.ElideRight
            textStyle: TextTheme.labelLarge
            color: info.cardShown ? "white" : ColorsApp.accentButtonColor
            text: "Корпус " + info.section.title
        }
        MouseArea {
            anchors.fill: parent
            onClicked: info.cards.showInfo(info.cardShown, info.section.recordId)
        }
    }

    // The section card: title, metro, features. It has no button.
    RaisedSurface {
        id: sectionCard
        objectName: "sectionCard_" + info.section.recordId
        visible: info.cardShown
        y: info.cardFitsBelow ? sectionButton.height + 12 : -(height + 12)
        width: 674
        height: visible ? content.implicitHeight + 40 : 0

        ColumnLayout {
            id: content
            x: 20
            y: 20
            width: parent.width - 40
            spacing: 0
            onImplicitHeightChanged: info.report()

            ThemedText {
                Layout.preferredWidth: Math.min(implicitWidth, content.width)
                textStyle: TextTheme.displayMedium
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                text: "Корпус " + info.section.title
            }
            MetroLines {
                Layout.topMargin: 8
                maximumWidth: content.width
                lines: info.section.metroLines
            }
            ChipGrid {
                Layout.topMargin: 20
                Layout.fillWidth: true
                chips: info.section.featureChips
                visible: chips.length > 0
            }
        }
    }
}
