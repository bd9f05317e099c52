import QtQuick
import Marlowen

// Text in one role of the application's text theme.
Text {
    property textStyle textStyle: TextTheme.labelSmall

    color: textStyle.color
    font.pixelSize: textStyle.size
    font.weight: textStyle.weight
}
