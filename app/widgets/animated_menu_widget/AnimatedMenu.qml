import QtQuick
import Marlowen

// The lighting panel of the master plan: switches the model's residential, commercial and
// social light groups. Narrow (220) or wide (400); the arrow switches between the two.
Item {
    id: menu
    objectName: "animatedMenu"

    // What lies behind the panel; it shows through blurred.
    property Item backdrop
    // The menu's flags and width state (tests and the screen may read them).
    property alias logic: menuState
    // The panel is drawn under the lighting menu's holder, which never publishes.
    readonly property ShowMenuCubit holder: Blocs.showMenuCubit

    width: menuState.expanded ? 400 : 220
    height: 460
    Behavior on width {
        NumberAnimation { duration: 350; easing.type: Easing.Linear }
    }

    AnimatedMenuState {
        id: menuState
        writePortCommandCubit: Blocs.writePortCommandCubit
        colorLightCubit: Blocs.colorLightCubit
    }

    BackdropBlur {
        anchors.fill: parent
        source: menu.backdrop
        sigma: 60
        radius: 20
        visible: menu.backdrop !== null
    }

    RaisedSurface {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.2)
    }

    Column {
        anchors.fill: parent
        anchors.margins: 20
        spacing: 20

        Item {
            width: parent.width
            height: 60

            Text {
                objectName: "menuTitle"
                anchors.left: parent.left
                anchors.right: arrow.left
                anchors.rightMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                visible: menuState.expanded
                text: menuState.title
                color: TextTheme.labelMedium.color
                font.pixelSize: TextTheme.labelMedium.size
                font.weight: 600
                maximumLineCount: 1
                elide: Text.ElideRight
            }

            Rectangle {
                id: arrow
                objectName: "arrowButton"
                anchors.right: parent.right
                width: 60
                height: 60
                radius: 30
                color: Qt.rgba(1, 1, 1, 0.2)

                Image {
                    anchors.centerIn: parent
                    width: Math.min(implicitWidth, parent.width)
                    height: Math.min(implicitHeight, parent.height)
                    fillMode: Image.PreserveAspectFit
                    source: "image://assets/" + menuState.arrowAsset
                }

                MouseArea {
                    anchors.fill: parent
                    onClicked: menuState.toggleExpanded()
                }
            }
        }

        ItemMenu {
            objectName: "residentialItem"
            width: parent.width
            label: menuState.residentialLabel
            onTapped: menuState.tapResidential()
        }

        ItemMenu {
            objectName: "commercialItem"
            width: parent.width
            label: menuState.commercialLabel
            onTapped: menuState.tapCommercial()
        }

        ItemMenu {
            objectName: "socialItem"
            width: parent.width
            label: menuState.socialLabel
            onTapped: menuState.tapSocial()
        }
    }
}
