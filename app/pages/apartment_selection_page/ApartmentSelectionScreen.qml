import QtQuick
import QtQuick.Layouts
import Marlowen

// Apartment search: header, the title row with the filter button, the count and one card per
// apartment of the loaded list; a progress indicator in every other state. Every build of the
// screen asks for all apartments.
Rectangle {
    id: screen
    objectName: "ApartmentSelectionScreen"
    color: ColorsApp.scaffoldBackground

    readonly property ApartmentInfoBloc holder: Blocs.apartmentInfoBloc
    readonly property bool loaded: holder !== null && holder.loaded

    Item {
        id: header
        width: parent.width
        height: 150

        Image {
            objectName: "selectionLogo"
            x: 32
            y: 10
            source: "image://assets/assets/image/logo.png"
            MouseArea {
                anchors.fill: parent
                onClicked: ScreenActions.openMenu()
            }
        }

        // The badge only decorates this header: the logo is the way to the menu here.
        Rectangle {
            objectName: "selectionMenuBadge"
            anchors.right: parent.right
            anchors.rightMargin: 28
            y: 23
            width: 70
            height: 70
            radius: 35
            color: ColorsApp.accentColor
            TintedImage {
                anchors.centerIn: parent
                source: "assets/image/menu.png"
                tint: "white"
            }
        }
    }

    Item {
        id: body
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 32
        anchors.rightMargin: 32

        SelectionProgress {
            objectName: "selectionProgress"
            anchors.centerIn: parent
            visible: !screen.loaded
        }

        ColumnLayout {
            anchors.fill: parent
            spacing: 0
            visible: screen.loaded

            Item { Layout.preferredHeight: 24 }
            RowLayout {
                Layout.fillWidth: true
                ThemedText {
                    objectName: "selectionTitle"
                    textStyle: TextTheme.titleLarge
                    color: "black"
                    text: "Подбор квартиры"
                }
                Item { Layout.fillWidth: true }
                Rectangle {
                    objectName: "openFilterButton"
                    Layout.preferredWidth: 260
                    Layout.preferredHeight: 67
                    color: ColorsApp.accentColor
                    Text {
                        anchors.centerIn: parent
                        text: "Открыть фильтр"
                        color: "white"
                        font.pixelSize: 22
                        font.bold: true
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: filterDialog.open()
                    }
                }
            }
            Item { Layout.preferredHeight: 24 }
            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 1
                color: LightTheme.outline
                opacity: 0.4
            }
            Item { Layout.preferredHeight: 24 }
            Row {
                Text {
                    text: "Найдено: "
                    font.pixelSize: 26
                    color: Qt.rgba(0, 0, 0, 0.5)
                }
                Text {
                    objectName: "foundCount"
                    text: screen.holder ? screen.holder.countText : ""
                    font.pixelSize: 26
                    color: "black"
                }
            }
            Item { Layout.preferredHeight: 24 }

            ListView {
                id: list
                objectName: "apartmentList"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                spacing: 24
                // A new list replaces the model, which starts again at the top.
                model: screen.loaded ? screen.holder.apartments : []
                delegate: ApartmentItem {
                    width: ListView.view.width
                }
            }
        }
    }

    FilterMenuDialog {
        id: filterDialog
    }

    Component.onCompleted: if (holder) holder.queryApartmentsInfo()
}
