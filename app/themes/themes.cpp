/*
 * Supplies the values behind the two QML theme singletons: text roles are assembled from literals
 * on each call, while the colour scheme is computed once and then shared.
 */
#include "themes/themes.h"

#include "themes/colors_app.h"

namespace marlowen {

namespace {
TextStyle style(QRgb color, int size, int weight)
{
    // fromRgba keeps the alpha byte; QColor's plain QRgb constructor ignores it, which would make
    // titleMedium opaque.
    return TextStyle{QColor::fromRgba(color), size, weight};
}

QRgb withAlpha(QRgb color, int alpha)
{
    return qRgba(qRed(color), qGreen(color), qBlue(color), alpha);
}
} // namespace

TextStyle TextTheme::displayLarge() { return style(0xFF000000, 58, 500); }
TextStyle TextTheme::displayMedium() { return style(ColorsApp::colorTitle, 42, 700); }
TextStyle TextTheme::titleLarge() { return style(0xFFFFFFFF, 52, 700); }
// 0xCC: 80 % opacity.
TextStyle TextTheme::titleMedium() { return style(withAlpha(ColorsApp::colorTitle, 0xCC), 18, 500); }
TextStyle TextTheme::titleSmall() { return style(0xFFFFFFFF, 20, 500); }
TextStyle TextTheme::labelLarge() { return style(0xFF000000, 16, 700); }
TextStyle TextTheme::labelMedium() { return style(0xFFFFFFFF, 22, 700); }
TextStyle TextTheme::labelSmall() { return style(0xFF000000, 20, 400); }

const ColorScheme& LightTheme::colorScheme()
{
    // Computed on the first call; later calls, from whichever property getter, return the same
    // object.
    static const ColorScheme scheme = tonalSpotScheme(ColorsApp::scaffoldBackground, false);
    return scheme;
}

} // namespace marlowen
