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

    // The linter cannot see this type's base (moc names it without its namespace), and must not:
    // once the base is known, Qt 6.4 compiles this row's functions to native code that crashes
    // reading a chip's place (Repeater.itemAt's item is taken for a value).
    ChipFilterState { // qmllint disable property
        id: chipState
        holder: Blocs.apartmentInfoBloc // qmllint disable type
        facetSource: Blocs.filterDataBloc // qmllint disable type
    }

    ThemedText {
        width: 180
        wrapMode: Text.WordWrap
        anchors.verticalCenter: parent.verticalCenter
        textStyle: TextTheme.displayLarge
        font.pixelSize: 20
        text: row.label
    }

    // The chips, and a fade at each edge where chips are cut off: the row scrolls sideways.
    Item {
        width: scroller.width
        height: scroller.height

        Flickable {
            id: scroller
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
                    // Once the chips stand where they go, the first chosen one is brought into view.
                    onPositioningComplete: row.revealFirstChosen()
                    Repeater {
                        id: chipRepeater
                        model: chipState.labels
                        delegate: Item {
                            id: chip
                            required property int index
                            required property string modelData
                            // Qt 6.4's qmllint cannot follow the ids of this file into a component (there is no
                            // ComponentBehavior pragma before 6.5); they resolve at run time.
                            readonly property bool selected: chipState.isSelectItem[index] === true // qmllint disable unqualified
                            readonly property bool first: index === 0
                            readonly property bool last: index === chipRepeater.count - 1 // qmllint disable unqualified
                            objectName: row.objectName + "_chip_" + index // qmllint disable unqualified
                            width: text.width + 32
                            height: row.twoLineLabels ? 64 : text.height + 32 // qmllint disable unqualified

                            // Selected fill, rounded only at the group's outer corners: one rounded
                            // shape that reaches past each inner edge by its radius and is cut there,
                            // so no part of the translucent fill is drawn twice.
                            Item {
                                anchors.fill: parent
                                visible: chip.selected
                                clip: true
                                Rectangle {
                                    x: chip.first ? 0 : -radius
                                    width: parent.width + (chip.first ? 0 : radius) + (chip.last ? 0 : radius)
                                    height: parent.height
                                    radius: 10
                                    color: Qt.rgba(ColorsApp.accentColor.r, ColorsApp.accentColor.g, ColorsApp.accentColor.b, 0.8)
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
                                width: row.twoLineLabels ? 70 : implicitWidth // qmllint disable unqualified
                                horizontalAlignment: Text.AlignHCenter
                                wrapMode: row.twoLineLabels ? Text.WordWrap : Text.NoWrap // qmllint disable unqualified
                                maximumLineCount: row.twoLineLabels ? 2 : 1 // qmllint disable unqualified
                                font.pixelSize: 16
                                color: chip.selected ? "white" : ColorsApp.colorTitle
                                text: chip.modelData
                            }
                            MouseArea {
                                anchors.fill: parent
                                onClicked: chipState.tap(chip.index) // qmllint disable unqualified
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

        Rectangle {
            objectName: row.objectName + "_fadeStart"
            width: row.fadeWidth
            height: parent.height
            visible: scroller.contentX > 1
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0.0; color: "white" }
                GradientStop { position: 1.0; color: Qt.rgba(1, 1, 1, 0) }
            }
        }
        Rectangle {
            objectName: row.objectName + "_fadeEnd"
            anchors.right: parent.right
            width: row.fadeWidth
            height: parent.height
            visible: scroller.contentX + scroller.width < scroller.contentWidth - 1
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0.0; color: Qt.rgba(1, 1, 1, 0) }
                GradientStop { position: 1.0; color: "white" }
            }
        }
    }

    // On opening only: later taps leave the row where the visitor put it.
    property bool revealed: false
    readonly property int fadeWidth: 56
    function revealFirstChosen() {
        if (revealed || chipRepeater.count === 0)
            return
        revealed = true
        const chip = chipRepeater.itemAt(chipState.firstChosen())
        if (chip)
            scroller.contentX = chipState.scrollShowing(scroller.width, scroller.contentWidth, chip.x, chip.width, fadeWidth)
    }

    Component.onCompleted: chipState.start()
}
