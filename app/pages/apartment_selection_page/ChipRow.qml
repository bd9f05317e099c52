import QtQuick
import Marlowen

// A labelled row of toggle chips joined into one group with rounded outer corners.
Row {
    id: row
    spacing: 20

    property string label
    property alias kind: chipState.kind
    // Building chips: a 70 px box of at most two lines; room chips: a 16 px margin all round.
    property bool twoLineLabels: false
    // The width the row may take; chips beyond it scroll sideways inside the panel.
    property real availableWidth: 860

    readonly property ChipFilterState chipState: chipState

    ChipFilterState {
        id: chipState
        holder: Blocs.apartmentInfoBloc
        facetSource: Blocs.filterDataBloc
    }

    ThemedText {
        width: 180
        wrapMode: Text.WordWrap
        anchors.verticalCenter: parent.verticalCenter
        textStyle: TextTheme.displayLarge
        font.pixelSize: 20
        text: row.label
    }

    Flickable {
        objectName: row.objectName + "_scroller"
        width: Math.min(group.width, row.availableWidth - 200)
        height: group.height
        contentWidth: group.width
        contentHeight: group.height
        interactive: contentWidth > width
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true

    Rectangle {
        id: group
        visible: chipState.labels.length > 0
        width: chips.width
        height: chips.height
        radius: 10
        color: "transparent"

        Row {
            id: chips
            Repeater {
                id: chipRepeater
                model: chipState.labels
                delegate: Item {
                    id: chip
                    required property int index
                    required property string modelData
                    readonly property bool selected: chipState.isSelectItem[index] === true
                    readonly property bool first: index === 0
                    readonly property bool last: index === chipRepeater.count - 1
                    objectName: row.objectName + "_chip_" + index
                    width: text.width + 32
                    height: row.twoLineLabels ? 64 : text.height + 32

                    // Selected fill, rounded only at the group's outer corners.
                    Rectangle {
                        anchors.fill: parent
                        visible: chip.selected
                        radius: chip.first || chip.last ? 10 : 0
                        color: Qt.rgba(ColorsApp.accentColor.r, ColorsApp.accentColor.g, ColorsApp.accentColor.b, 0.8)
                        Rectangle {
                            visible: (chip.first || chip.last) && !(chip.first && chip.last)
                            width: parent.width / 2
                            height: parent.height
                            x: chip.first ? parent.width / 2 : 0
                            color: parent.color
                        }
                    }
                    Rectangle {
                        visible: !chip.first
                        width: 1
                        height: parent.height
                        color: Qt.rgba(ColorsApp.colorTitle.r, ColorsApp.colorTitle.g, ColorsApp.colorTitle.b, 0.8)
                    }
                    Text {
                        id: text
                        anchors.centerIn: parent
                        width: row.twoLineLabels ? 70 : implicitWidth
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: row.twoLineLabels ? Text.WordWrap : Text.NoWrap
                        maximumLineCount: row.twoLineLabels ? 2 : 1
                        font.pixelSize: 16
                        color: chip.selected ? "white" : ColorsApp.colorTitle
                        text: chip.modelData
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: chipState.tap(chip.index)
                    }
                }
            }
        }

        Rectangle {
            anchors.fill: parent
            radius: 10
            color: "transparent"
            border.width: 1
            border.color: Qt.rgba(ColorsApp.colorTitle.r, ColorsApp.colorTitle.g, ColorsApp.colorTitle.b, 0.8)
        }
    }
    }

    Component.onCompleted: chipState.start()
}
