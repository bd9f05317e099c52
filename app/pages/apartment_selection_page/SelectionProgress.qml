import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Marlowen

// The circular progress indicator of the apartment screens and the filter panel, in the
// application's accent colour (the style would draw it in its own accent).
BusyIndicator {
    running: visible
    Material.accent: ColorsApp.accentColor
}
