import QtQuick
import QtQuick.Controls
import Marlowen

// One house: its plan, the app bar with the house's title and the back button, and one
// overlay and one info marker per section. Building the screen loads the sections.
Item {
    id: screen
    objectName: "SectionScreen"

    required property int homeId
    required property string numberHome

    readonly property LoadSectionBloc loader: Blocs.loadSectionBloc

    Image {
        id: plan
        objectName: "housePlan"
        anchors.fill: parent
        source: "image://assets/assets/gen_plans/gp_" + screen.homeId + ".png"
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
    }

    Item {
        id: sectionLayer
        objectName: "sectionLayer"
        anchors.fill: parent

        Repeater {
            model: screen.loader ? screen.loader.sections : []
            delegate: LightOverlayItem {}
        }
        // Between the two: above the overlays, which reach up under the title on some houses,
        // and below the markers and their cards. It takes touches only on its buttons.
        AppBarWidget {
            width: sectionLayer.width
            title: screen.numberHome
            backdrop: plan
        }
        MarkerLayout {
            id: markerLayout
            areaBottom: sectionLayer.height
        }
        Repeater {
            model: screen.loader ? screen.loader.sections : []
            delegate: ItemSectionInfo {
                // Qt 6.4's qmllint cannot follow the ids of this file into a component (there is no
                // ComponentBehavior pragma before 6.5); they resolve at run time.
                layout: markerLayout // qmllint disable unqualified
            }
        }
    }

    Component.onCompleted: if (loader) loader.queryLoadSection(homeId)
    // Shown again when the screen above it goes: its content is built anew, so it loads again.
    property bool covered: false
    StackView.onDeactivated: covered = true
    StackView.onActivating: {
        if (covered && loader)
            loader.queryLoadSection(homeId)
        covered = false
    }
}
