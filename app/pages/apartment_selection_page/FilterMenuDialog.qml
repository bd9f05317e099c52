import QtQuick
import QtQuick.Controls
import Marlowen

// The filter panel: a modal 900 x 730 box. Its content is built anew at every opening, which
// asks for the stored choices and the facets. However it closes (either button, or a tap
// outside), the list reloads with the current choices: a visitor is never left before the
// list's progress indicator.
Popup {
    id: dialog
    objectName: "filterMenuDialog"

    readonly property ApartmentInfoBloc holder: Blocs.apartmentInfoBloc
    readonly property FilterDataBloc facetLoader: Blocs.filterDataBloc

    function applyAndClose() {
        close()
    }

    // Before the panel goes: a field being typed in stores its text (it loses the focus),
    // then the reload is sent, then the panel closes.
    onAboutToHide: {
        contentItem.forceActiveFocus()
        if (holder)
            holder.filterApartmentInfo()
    }

    parent: Overlay.overlay
    // Centred; moved up while the on-screen keyboard is shown, so that the field being typed
    // and the Apply button stay above it.
    x: (parent.width - width) / 2
    y: KeyboardArea.shown ? KeyboardArea.topAbove(KeyboardArea.top, (parent.height - height) / 2, height) : (parent.height - height) / 2
    width: 900
    height: 730
    modal: true
    closePolicy: Popup.CloseOnPressOutside
    padding: 20
    enter: null
    exit: null

    background: RaisedSurface {
        objectName: "filterPanel"
    }

    contentItem: Loader {
        objectName: "filterPanelContent"
        active: dialog.visible
        sourceComponent: Column {
            spacing: 30

            Item {
                width: parent.width
                height: 32
                Item {
                    objectName: "filterCloseButton"
                    anchors.right: parent.right
                    width: 32
                    height: 32
                    Repeater {
                        model: [45, -45]
                        Rectangle {
                            required property int modelData
                            anchors.centerIn: parent
                            width: 28
                            height: 3
                            radius: 1.5
                            rotation: modelData
                            color: ColorsApp.accentColor
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        // Qt 6.4's qmllint cannot follow the ids of this file into a component (there is no
                        // ComponentBehavior pragma before 6.5); they resolve at run time.
                        onClicked: dialog.applyAndClose() // qmllint disable unqualified
                    }
                }
            }

            ThemedText {
                textStyle: TextTheme.displayLarge
                font.pixelSize: 36
                text: "Фильтр"
            }

            Loader {
                width: parent.width
                height: 420
                // Controls are made anew whenever the facets (re)arrive.
                // By the dialog's id: a bare name here would find this Loader's own `progress`.
                sourceComponent: dialog.facetLoader && dialog.facetLoader.loaded ? dialog.controlsComponent : dialog.progressComponent // qmllint disable unqualified
            }

            Rectangle {
                objectName: "filterApplyButton"
                width: 200
                height: 50
                color: ColorsApp.accentColor
                Text {
                    anchors.centerIn: parent
                    color: "white"
                    font.pixelSize: 18
                    text: "Применить"
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: dialog.applyAndClose() // qmllint disable unqualified
                }
            }

            Component.onCompleted: {
                if (dialog.holder) // qmllint disable unqualified
                    dialog.holder.filterUserDataLoad()
                if (dialog.facetLoader)
                    dialog.facetLoader.requestFilterData()
            }
        }
    }

    readonly property Component progressComponent: Component {
        Item {
            SelectionProgress {
                objectName: "filterProgress"
                anchors.centerIn: parent
            }
        }
    }

    readonly property Component controlsComponent: Component {
        Column {
            objectName: "filterControls"
            spacing: 20
            FilterSortListWidget {}
            FilterBuildingWidget {}
            FilterRoomWidget {}
            FilterPriceWidget {}
            FilterFloorWidget {}
        }
    }
}
