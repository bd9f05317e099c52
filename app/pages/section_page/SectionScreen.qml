import QtQuick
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

    AppBarWidget {
        anchors.left: parent.left
        anchors.right: parent.right
        title: screen.numberHome
        backdrop: plan
    }

    Item {
        id: sectionLayer
        objectName: "sectionLayer"
        anchors.fill: parent

        Repeater {
            model: screen.loader ? screen.loader.sections : []
            delegate: LightOverlayItem {}
        }
        Repeater {
            model: screen.loader ? screen.loader.sections : []
            delegate: ItemSectionInfo {}
        }
    }

    Component.onCompleted: if (loader) loader.queryLoadSection(homeId)
}
