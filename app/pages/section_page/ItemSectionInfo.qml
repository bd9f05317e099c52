import QtQuick
import QtQuick.Layouts
import Marlowen

// A section's info marker: the pill "Корпус <title>" and, below it, the section's card.
// Where the screen ends before the card does, the card opens above the pill instead.
Item {
    id: info

    required property SectionRecord modelData
    readonly property SectionRecord section: modelData
    readonly property ShowSectionInfoCardBloc cards: Blocs.showSectionInfoCardBloc
    readonly property bool cardShown: cards !== null && cards.shownId === section.recordId

    objectName: "sectionInfo_" + section.recordId
    x: section.markerLeft
    y: section.markerTop
    width: Math.max(sectionButton.width, sectionCard.visible ? sectionCard.width : 0)
    height: sectionButton.height
    readonly property real screenHeight: parent ? parent.height : 1080
    readonly property bool cardFitsBelow: y + sectionButton.height + 12 + sectionCard.height <= screenHeight

    Rectangle {
        id: sectionButton
        objectName: "sectionButton_" + info.section.recordId
        height: 39
        width: label.width + 32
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
