import QtQuick
import Marlowen

// Nearby metro stations: name, metro sign, minutes.
Column {
    id: column
    property var lines: []
    spacing: 6

    Repeater {
        model: column.lines
        delegate: Row {
            required property var modelData
            spacing: 8
            ThemedText { anchors.verticalCenter: parent.verticalCenter; textStyle: TextTheme.labelSmall; text: modelData.title }
            Image {
                anchors.verticalCenter: parent.verticalCenter
                width: 12
                height: 18
                fillMode: Image.PreserveAspectFit
                source: "image://assets/assets/image/metro_icon.png"
            }
            ThemedText { anchors.verticalCenter: parent.verticalCenter; textStyle: TextTheme.labelSmall; text: modelData.time }
        }
    }
}
