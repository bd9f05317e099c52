import QtQuick
import QtQuick.Layouts
import Marlowen

// Feature chips, three to a row with gaps of 8.
GridLayout {
    id: grid
    property var chips: []
    columns: 3
    columnSpacing: 8
    rowSpacing: 8

    Repeater {
        model: grid.chips
        delegate: ParameterCard {
            required property string modelData
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            Layout.preferredHeight: 42
            text: modelData
        }
    }
}
