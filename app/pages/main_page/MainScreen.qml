import QtQuick
import Marlowen

// The master plan: the quarter's plan picture over the whole screen.
Item {
    id: screen
    objectName: "MainScreen"

    Image {
        id: plan
        objectName: "masterPlan"
        anchors.fill: parent
        source: "image://assets/assets/gen_plans/gp_1.png"
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
    }
}
