import QtQuick
import QtQuick.Layouts
import Marlowen

// The house card: title and metro, feature chips, lowest prices, and "Выбрать корпус".
RaisedSurface {
    id: card

    required property HouseRecord house

    objectName: "houseCard_" + house.recordId
    width: 674
    height: visible ? openHeight : 0
    // Its height when open, also while it is closed (the marker layout keeps room for it).
    readonly property real openHeight: content.implicitHeight + 40

    ColumnLayout {
        id: content
        x: 20
        y: 20
        width: card.width - 40
        spacing: 20

        // Long names share the row: the stations take at most half of it, the title the rest
        // (two lines at most); short ones keep their natural widths.
        RowLayout {
            id: titleRow
            Layout.fillWidth: true
            spacing: 20
            ThemedText {
                Layout.alignment: Qt.AlignTop
                Layout.preferredWidth: Math.min(implicitWidth, content.width - metro.width - titleRow.spacing)
                textStyle: TextTheme.displayMedium
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                text: "Дом " + card.house.title
            }
            Item { Layout.fillWidth: true }
            MetroLines {
                id: metro
                Layout.alignment: Qt.AlignTop
                maximumWidth: content.width / 2
                lines: card.house.metroLines
            }
        }

        ChipGrid {
            Layout.fillWidth: true
            chips: card.house.featureChips
            visible: chips.length > 0
        }

        GridLayout {
            Layout.fillWidth: true
            columns: 2
            columnSpacing: 8
            rowSpacing: 8
            visible: card.house.priceRows.length > 0
            Repeater {
                model: card.house.priceRows
                delegate: ApartmentPriceItem {
                    required property var modelData
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    label: modelData.label
                    price: modelData.price
                }
            }
        }

        Rectangle {
            objectName: "chooseSection_" + card.house.recordId
            Layout.fillWidth: true
            Layout.preferredHeight: 67
            radius: 12
            color: ColorsApp.accentColor
            ThemedText {
                anchors.centerIn: parent
                textStyle: TextTheme.labelMedium
                text: "Выбрать корпус"
            }
            MouseArea {
                anchors.fill: parent
                onClicked: ScreenActions.chooseSection(card.house.recordId, card.house.title)
            }
        }
    }
}
