import QtQuick
import QtQuick.Controls
import Marlowen

// The master plan: the quarter's picture, the app bar, the lighting menu and one overlay and
// one info marker per house. Building the screen loads the houses.
Item {
    id: screen
    objectName: "MainScreen"

    readonly property LoadHouseBloc loader: Blocs.loadHouseBloc

    Image {
        id: plan
        objectName: "masterPlan"
        anchors.fill: parent
        source: "image://assets/assets/gen_plans/gp_1.png"
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
    }

    AppBarWidget {
        anchors.left: parent.left
        anchors.right: parent.right
        backdrop: plan
    }

    AnimatedMenu {
        anchors.right: parent.right
        anchors.rightMargin: 30
        y: 305
        backdrop: plan
    }

    // Overlays first, in list order, then the markers: every marker lies above every overlay.
    Item {
        id: houseLayer
        objectName: "houseLayer"
        anchors.fill: parent

        Repeater {
            model: screen.loader ? screen.loader.houses : []
            delegate: LightOverlayItem {}
        }
        MarkerLayout {
            id: markerLayout
            areaBottom: houseLayer.height
        }
        Repeater {
            model: screen.loader ? screen.loader.houses : []
            delegate: ItemInfo {
                // Qt 6.4's qmllint cannot follow the ids of this file into a component (there is no
                // ComponentBehavior pragma before 6.5); they resolve at run time.
                layout: markerLayout // qmllint disable unqualified
            }
        }
    }

    Connections {
        // The holder types' bases are templates, which the linter cannot see: it takes the holders
        // for non-objects, but each is a QObject.
        target: screen.loader // qmllint disable type
        function onHousesLoaded() { ScreenActions.housesLoaded() }
    }

    Component.onCompleted: if (loader) loader.queryLoadHouse()
    // Shown again when the screen above it goes (the section screen's back button): its content
    // is built anew, so it loads again and the model's lights follow.
    property bool covered: false
    StackView.onDeactivated: covered = true
    StackView.onActivating: {
        if (covered && loader)
            loader.queryLoadHouse()
        covered = false
    }
}
