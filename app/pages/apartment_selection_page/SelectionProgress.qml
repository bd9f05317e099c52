import QtQuick
import QtQuick.Controls
import Marlowen

// The circular progress indicator of the apartment screens and the filter panel.
BusyIndicator {
    running: visible
    palette.dark: ColorsApp.accentColor
}
