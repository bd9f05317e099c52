import QtQuick
import QtQuick.Layouts
import Marlowen

// One apartment: a 137 px summary that expands to 1017 px with the plan, the information row
// and "Подробнее". The big plan exists only while the card is open (or animating), so a
// collapsed or recycled card holds no decoded plan of its own. Both plan views share the
// session's restyled drawings (PlanCache), so a card scrolled back or opened again does not
// fetch and restyle its plan again.
Rectangle {
    id: card
    objectName: "apartmentCard_" + apartmentId

    // One row of the apartment list's model.
    required property int index
    required property var apartmentId
    required property string title
    required property string areaText
    required property string priceText
    required property string bigLayout
    required property var informationRow
    property bool expanded: false

    height: expanded ? 1017 : 137
    radius: 6
    color: "white"
    clip: true

    Behavior on height {
        NumberAnimation {
            id: heightAnimation
            duration: 400
        }
    }

    Column {
        x: 20
        y: 40
        width: card.width - 40
        spacing: 42

        Item {
            id: topRow
            width: parent.width
            height: 73

            Row {
                id: summary
                anchors.verticalCenter: parent.verticalCenter
                spacing: 20
                ImageCustomWidget {
                    objectName: "cardThumbnail"
                    width: 54
                    height: 73
                    shared: true
                    url: card.bigLayout
                }
                ThemedText {
                    objectName: "cardTitle"
                    anchors.verticalCenter: parent.verticalCenter
                    textStyle: TextTheme.titleLarge
                    font.pixelSize: 30
                    color: "black"
                    text: card.title
                }
                ThemedText {
                    objectName: "cardArea"
                    anchors.verticalCenter: parent.verticalCenter
                    textStyle: TextTheme.titleLarge
                    font.pixelSize: 30
                    font.weight: Font.Medium
                    color: "black"
                    text: card.areaText
                }
            }

            Row {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 20
                // A price too wide for what the summary leaves is drawn smaller rather than cut.
                ThemedText {
                    objectName: "cardPrice"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, topRow.width - summary.width - 40 - 50 - 20)
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 12
                    elide: Text.ElideRight
                    textStyle: TextTheme.titleLarge
                    font.pixelSize: 30
                    color: "black"
                    text: card.priceText
                }
                Rectangle {
                    objectName: "cardToggle"
                    width: 50
                    height: 50
                    radius: 25
                    color: ColorsApp.scaffoldBackground
                    // The plus, 34 px, in both states.
                    Rectangle {
                        anchors.centerIn: parent
                        width: 24
                        height: 3
                        radius: 1.5
                        color: ColorsApp.accentColor
                    }
                    Rectangle {
                        anchors.centerIn: parent
                        width: 3
                        height: 24
                        radius: 1.5
                        color: ColorsApp.accentColor
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: card.expanded = !card.expanded
                    }
                }
            }
        }

        Rectangle {
            width: parent.width
            height: 1
            color: LightTheme.outline
            opacity: 0.4
        }

        Loader {
            objectName: "cardPlan"
            width: parent.width
            height: 600
            active: card.expanded || heightAnimation.running
            sourceComponent: ImageCustomWidget {
                shared: true
                // Qt 6.4's qmllint cannot follow the ids of this file into a component (there is no
                // ComponentBehavior pragma before 6.5); they resolve at run time.
                url: card.bigLayout // qmllint disable unqualified
            }
        }

        // Centred; where the texts are too long for the card, those longer than 170 px share
        // the cut and end in an ellipsis.
        RowLayout {
            objectName: "cardInformationRow"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(implicitWidth, parent.width)
            height: 30
            spacing: 30
            Repeater {
                model: card.informationRow
                delegate: Item {
                    required property var modelData
                    Layout.preferredWidth: modelData.divider ? 1 : label.implicitWidth
                    Layout.maximumWidth: Layout.preferredWidth
                    Layout.minimumWidth: Math.min(Layout.preferredWidth, 170)
                    Layout.fillWidth: true
                    Layout.preferredHeight: 30
                    Rectangle {
                        visible: parent.modelData.divider
                        anchors.fill: parent
                        color: LightTheme.outline
                    }
                    TextItemWidget {
                        id: label
                        visible: !parent.modelData.divider
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width
                        elide: Text.ElideRight
                        text: parent.modelData.text
                    }
                }
            }
        }

        Rectangle {
            objectName: "cardDetailsButton"
            width: parent.width
            height: 67
            color: ColorsApp.accentColor
            ThemedText {
                anchors.centerIn: parent
                textStyle: TextTheme.labelMedium
                color: "white"
                text: "Подробнее"
            }
            MouseArea {
                anchors.fill: parent
                onClicked: Navigation.push("ApartmentInfoRoute", card.ListView.view.model.routeArguments(card.index))
            }
        }
    }
}
