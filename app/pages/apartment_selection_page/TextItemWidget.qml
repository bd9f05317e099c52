import QtQuick
import Marlowen

// A short text of an information row: one line, medium label style at 18 px, black.
ThemedText {
    textStyle: TextTheme.labelMedium
    font.pixelSize: 18
    color: "black"
    maximumLineCount: 1
    elide: Text.ElideNone
}
