import QtQuick
import Marlowen

// Nearby metro stations: name, metro sign, minutes. A name too long for `maximumWidth` ends
// in an ellipsis; the minutes always show.
Column {
    id: column
    property var lines: []
    property real maximumWidth: Infinity
    spacing: 6

    Repeater {
        model: column.lines
        delegate: Row {
            id: line
            required property var modelData
            spacing: 8
            ThemedText {
                anchors.verticalCenter: parent.verticalCenter
                // Qt 6.4's qmllint cannot follow the ids of this file into a component (there is no
                // ComponentBehavior pragma before 6.5); they resolve at run time.
                width: Math.min(implicitWidth, column.maximumWidth - icon.width - minutes.implicitWidth - 2 * line.spacing) // qmllint disable unqualified
                elide: Text.ElideRight
                textStyle: TextTheme.labelSmall
                text: line.modelData.title
            }
            Image {
                id: icon
                anchors.verticalCenter: parent.verticalCenter
                width: 12
                height: 18
                fillMode: Image.PreserveAspectFit
                source: "image://assets/assets/image/metro_icon.png"
            }
            ThemedText { id: minutes; anchors.verticalCenter: parent.verticalCenter; textStyle: TextTheme.labelSmall; text: line.modelData.time }
        }
    }
}
