import QtQuick
import Marlowen

// One price row of the house card: the label and "от <millions> млн".
Row {
    id: row
    required property string label
    required property string price

    spacing: 12
    ThemedText { textStyle: TextTheme.labelSmall; text: row.label; width: 150; elide: Text.ElideRight }
    ThemedText { textStyle: TextTheme.labelSmall; text: row.price; font.weight: Font.Medium }
}
