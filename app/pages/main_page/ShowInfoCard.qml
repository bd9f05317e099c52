import QtQuick
import QtQuick.Layouts
import Marlowen

// The house card: title and metro, feature chips, lowest prices, and "Выбрать корпус".
RaisedSurface {
    id: card

    required property HouseRecord house

    objectName: "houseCard_" + house.recordId
    width: 674
    height: visible ? content.implicitHeight + 40 : 0

    ColumnLayout {
        id: content
        x: 20
        y: 20
        width: card.width - 40
        spacing: 20

        RowLayout {
            Layout.fillWidth: true
            ThemedText {
                Layout.alignment: Qt.AlignTop
                textStyle: TextTheme.displayMedium
                text: "Дом " + card.house.title
            }
            Item { Layout.fillWidth: true }
            MetroLines {
                Layout.alignment: Qt.AlignTop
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
