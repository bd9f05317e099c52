import QtQuick
import Marlowen

// One price row of the house card: the label and "от <millions> млн".
Row {
    id: row
    required property string label
    required property string price

    spacing: 12
    ThemedText { id: label; textStyle: TextTheme.labelSmall; text: row.label; width: 150; elide: Text.ElideRight }
    // A price too wide for its cell is drawn smaller rather than cut.
    ThemedText {
        width: Math.min(implicitWidth, row.width - label.width - row.spacing)
        textStyle: TextTheme.labelSmall
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: 10
        elide: Text.ElideRight
        text: row.price
        font.weight: Font.Medium
    }
}
