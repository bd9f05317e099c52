#pragma once

#include <QColor>
#include <QRgb>

namespace marlowen {

// Material Design 3 colour science: the HCT colour space, tonal palettes and
// the "tonal spot" colour scheme generated from one seed colour.
//
// HCT: hue and chroma are the CAM16 correlates of an sRGB colour under the
// standard viewing conditions (D65 white, adapting luminance of a 50 L* grey
// at 200 lux, background L* 50, average surround, illuminant not discounted);
// tone is the CIE L* of the colour. Only sRGB colours are represented, so
// asking for more chroma than the gamut allows at a hue and tone gives the
// most chromatic colour that exists there.
//
// Output colours are always opaque; the alpha of input colours is ignored.

// CAM16 appearance correlates of an sRGB colour.
struct Cam16 {
    double hue{}; // degrees, [0, 360)
    double chroma{};
    double j{}; // lightness, 0..100
};

[[nodiscard]] Cam16 cam16FromRgb(QRgb rgb);

// CIE L* (D65) of an sRGB colour, 0..100.
[[nodiscard]] double lstarFromRgb(QRgb rgb);

// The sRGB colour with the given hue and tone and the chroma closest to the
// requested one: the exact chroma when it is in gamut, otherwise the highest
// chroma available at that hue and tone. Hue is taken modulo 360; tone is
// clamped to 0..100. Chroma <= 0 or tone at either end gives a grey.
// Every sRGB colour comes back unchanged from its own HCT coordinates.
//
// Above tone ~98.8 sRGB no longer reaches CAM16 chroma 0 (its white has
// chroma 2.87), so a low-chroma request at a hue away from white's gets the
// most chromatic colour of that hue and tone, like the reference solver of
// Material Color Utilities. Palette tones 99 and up are affected; the scheme
// uses none between 98 and 100.
[[nodiscard]] QRgb solveHct(double hue, double chroma, double tone);

// An sRGB colour with its HCT coordinates. The stored hue, chroma and tone are
// those of the colour actually produced, not of a request.
class Hct {
public:
    [[nodiscard]] static Hct fromRgb(QRgb rgb);
    [[nodiscard]] static Hct from(double hue, double chroma, double tone);

    [[nodiscard]] double hue() const noexcept { return hue_; }
    [[nodiscard]] double chroma() const noexcept { return chroma_; }
    [[nodiscard]] double tone() const noexcept { return tone_; }
    [[nodiscard]] QRgb toRgb() const noexcept { return rgb_; }

private:
    Hct() = default;

    double hue_{};
    double chroma_{};
    double tone_{};
    QRgb rgb_{0xFF000000};
};

// Colours of one hue and chroma at every tone: tone 0 is black, 100 white.
class TonalPalette {
public:
    TonalPalette(double hue, double chroma);

    [[nodiscard]] double hue() const noexcept { return hue_; }
    [[nodiscard]] double chroma() const noexcept { return chroma_; }
    [[nodiscard]] QRgb tone(double tone) const;

private:
    double hue_{};
    double chroma_{};
};

// The colour roles of a Material 3 scheme.
struct ColorScheme {
    QColor primary{};
    QColor onPrimary{};
    QColor primaryContainer{};
    QColor onPrimaryContainer{};
    QColor secondary{};
    QColor onSecondary{};
    QColor secondaryContainer{};
    QColor onSecondaryContainer{};
    QColor tertiary{};
    QColor onTertiary{};
    QColor tertiaryContainer{};
    QColor onTertiaryContainer{};
    QColor error{};
    QColor onError{};
    QColor errorContainer{};
    QColor onErrorContainer{};
    QColor background{};
    QColor onBackground{};
    QColor surface{};
    QColor onSurface{};
    QColor surfaceVariant{};
    QColor onSurfaceVariant{};
    QColor outline{};
    QColor outlineVariant{};
    QColor shadow{};
    QColor scrim{};
    QColor inverseSurface{};
    QColor onInverseSurface{};
    QColor inversePrimary{};
    QColor surfaceTint{};
};

// Tonal spot scheme (the default Material You scheme): palettes keyed on the
// seed's hue with primary chroma 36, secondary 16, tertiary at hue + 60 with
// chroma 24, neutral 6, neutral variant 8; error at hue 25, chroma 84.
//
// Roles use the tones of the Material 3 dynamic colour mapping as revised in
// 2023 (the one that introduced the surface container roles) at standard
// contrast: background and surface are neutral 98 in light and neutral 6 in
// dark (the 2021 baseline used 99 and 10). The contrast adjustments of the
// dynamic colour system move none of these tones at standard contrast, so each
// role is a fixed tone of its palette.
[[nodiscard]] ColorScheme tonalSpotScheme(QRgb seed, bool dark = false);

} // namespace marlowen
