#include "themes/material_color.h"

#include <QColor>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace marlowen {
namespace {

// Reference values are the expectations of Material Color Utilities' own test
// suites (the library that defines HCT and the Material 3 schemes); each table
// names the file it comes from.

std::string hex(QRgb rgb)
{
    char text[9]{};
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(rgb));
    return text;
}

double hueDistance(double a, double b)
{
    const double d = std::abs(a - b);
    return std::min(d, 360.0 - d);
}

bool onGamutBoundary(QRgb rgb)
{
    for (int channel : {qRed(rgb), qGreen(rgb), qBlue(rgb)}) {
        if (channel == 0 || channel == 255) {
            return true;
        }
    }
    return false;
}

// WCAG 2 contrast ratio, computed here from sRGB independently of the HCT code.
double contrastRatio(const QColor& a, const QColor& b)
{
    const auto luminance = [](const QColor& c) {
        const auto linear = [](int channel) {
            const double v = channel / 255.0;
            return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(c.red()) + 0.7152 * linear(c.green()) + 0.0722 * linear(c.blue());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

constexpr QRgb kBlue = 0xFF0000FF;

// ---------------------------------------------------------------------------
// CAM16 and HCT

TEST(Cam16Test, MatchesPublishedCorrelates)
{
    struct Case {
        QRgb rgb{};
        double hue{};
        double chroma{};
        double j{};
    };
    // cpp/cam/cam_test.cc
    const Case cases[]{
        {0xFFFF0000, 27.408, 113.357, 46.445},
        {0xFF00FF00, 142.139, 108.410, 79.331},
        {0xFF0000FF, 282.788, 87.230, 25.465},
        {0xFFFFFFFF, 209.492, 2.869, 100.0},
        {0xFF000000, 0.0, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(hex(c.rgb));
        const Cam16 cam = cam16FromRgb(c.rgb);
        EXPECT_NEAR(cam.hue, c.hue, 0.001);
        EXPECT_NEAR(cam.chroma, c.chroma, 0.001);
        EXPECT_NEAR(cam.j, c.j, 0.001);
    }
}

// The reference solver reproduces every sRGB colour exactly, so no tolerance.
TEST(HctTest, SolverReproducesColoursExactly)
{
    const QRgb colours[]{
        // primaries, secondaries, greys
        0xFFFF0000,
        0xFF00FF00,
        0xFF0000FF,
        0xFFFFFF00,
        0xFF00FFFF,
        0xFFFF00FF,
        0xFF000000,
        0xFF010101,
        0xFF777777,
        0xFF808080,
        0xFFFEFEFE,
        0xFFFFFFFF,
        // the app's colours
        0xFF00B351,
        0xFFFE4815,
        0xFFF6F8FC,
        0xFF1D7029,
        0xFF21242D,
        // cpp/cam/hct_solver_test.cc
        0xFFFE0315,
        0xFF15FE03,
        0xFF0315FE,
    };
    for (QRgb rgb : colours) {
        const Hct hct = Hct::fromRgb(rgb);
        EXPECT_EQ(hex(solveHct(hct.hue(), hct.chroma(), hct.tone())), hex(rgb));
    }

    // Every fifth level of each channel, both ends included.
    int total = 0;
    int mismatches = 0;
    std::string firstMismatch;
    for (int r = 0; r <= 255; r += 5) {
        for (int g = 0; g <= 255; g += 5) {
            for (int b = 0; b <= 255; b += 5) {
                const QRgb rgb = qRgb(r, g, b);
                const Hct hct = Hct::fromRgb(rgb);
                const QRgb back = solveHct(hct.hue(), hct.chroma(), hct.tone());
                ++total;
                if (back != rgb && mismatches++ == 0) {
                    firstMismatch = hex(rgb) + " -> " + hex(back);
                }
            }
        }
    }
    EXPECT_EQ(mismatches, 0) << "of " << total << " colours, first " << firstMismatch;
}

TEST(HctTest, HoldsTheColourProducedNotTheRequest)
{
    // Chroma 200 exists nowhere in sRGB.
    const Hct hct = Hct::from(120.0, 200.0, 50.0);
    const Hct actual = Hct::fromRgb(hct.toRgb());
    EXPECT_LT(hct.chroma(), 200.0);
    EXPECT_DOUBLE_EQ(hct.hue(), actual.hue());
    EXPECT_DOUBLE_EQ(hct.chroma(), actual.chroma());
    EXPECT_DOUBLE_EQ(hct.tone(), actual.tone());

    // Alpha plays no part.
    const Hct translucent = Hct::fromRgb(qRgba(200, 40, 90, 0x40));
    EXPECT_EQ(hex(translucent.toRgb()), hex(qRgb(200, 40, 90)));
    EXPECT_DOUBLE_EQ(translucent.chroma(), Hct::fromRgb(qRgb(200, 40, 90)).chroma());
}

// Across the whole range: tone is met, hue is kept, chroma is never added
// beyond what 8-bit rounding and the greys themselves carry, and chroma is
// only given up on the surface of the sRGB cube (where no more exists).
//
// sRGB greys are not neutral in CAM16 (white has chroma 2.87), so a request
// below a grey's chroma is measured against the grey. Near black one 8-bit
// step moves chroma by up to ~3, elsewhere by about 1. Above tone ~98.8 the
// sRGB colours no longer surround the CAM16 neutral axis and a low-chroma
// request gets the most chromatic colour at its hue, as in the reference
// solver, so the chroma bound stops at 98.
TEST(HctSolverTest, MeetsToneKeepsHueAndNeverAddsChroma)
{
    const double chromas[]{0, 4, 8, 16, 24, 36, 48, 64, 84, 100, 150};
    for (int tone = 0; tone <= 100; ++tone) {
        const double greyChroma = Hct::fromRgb(solveHct(0.0, 0.0, tone)).chroma();
        const double rounding = tone < 5 ? 3.0 : 1.5;
        for (int hue = 0; hue < 360; hue += 5) {
            for (double chroma : chromas) {
                const QRgb rgb = solveHct(hue, chroma, tone);
                const Hct got = Hct::fromRgb(rgb);
                const auto where = [&] {
                    return "hue " + std::to_string(hue) + " chroma " + std::to_string(chroma)
                        + " tone " + std::to_string(tone) + " -> " + hex(rgb);
                };
                EXPECT_NEAR(got.tone(), tone, 0.5) << where();
                if (tone <= 98) {
                    EXPECT_LE(got.chroma(), std::max(chroma, greyChroma) + rounding) << where();
                }
                if (got.chroma() < chroma - 2.5) {
                    EXPECT_TRUE(onGamutBoundary(rgb)) << where() << " chroma " << got.chroma();
                }
                if (chroma >= 16 && tone >= 10 && tone <= 90) {
                    EXPECT_LE(hueDistance(got.hue(), hue), 4.0) << where() << " hue " << got.hue();
                }
            }
        }
    }
}

TEST(HctSolverTest, NormalisesHueAndTone)
{
    const QRgb base = solveHct(300.0, 30.0, 50.0);
    EXPECT_EQ(hex(solveHct(-60.0, 30.0, 50.0)), hex(base));
    EXPECT_EQ(hex(solveHct(660.0, 30.0, 50.0)), hex(base));
    EXPECT_EQ(hex(solveHct(300.0, 30.0, 120.0)), hex(0xFFFFFFFF));
    EXPECT_EQ(hex(solveHct(300.0, 30.0, -5.0)), hex(0xFF000000));
    EXPECT_EQ(hex(solveHct(300.0, -10.0, 50.0)), hex(solveHct(0.0, 0.0, 50.0)));
}

// ---------------------------------------------------------------------------
// Tonal palettes

TEST(TonalPaletteTest, MatchesPublishedTones)
{
    const Hct blue = Hct::fromRgb(kBlue);
    struct Case {
        double chroma{};
        double tone{};
        QRgb expected{};
    };
    const Case cases[]{
        // cpp/palettes/tones_test.cc and dart/test/palettes_test.dart: the
        // palette of pure blue's own hue and chroma.
        {blue.chroma(), 0, 0xFF000000},
        {blue.chroma(), 3, 0xFF00003C},
        {blue.chroma(), 10, 0xFF00006E},
        {blue.chroma(), 20, 0xFF0001AC},
        {blue.chroma(), 30, 0xFF0000EF},
        {blue.chroma(), 40, 0xFF343DFF},
        {blue.chroma(), 50, 0xFF5A64FF},
        {blue.chroma(), 60, 0xFF7C84FF},
        {blue.chroma(), 70, 0xFF9DA3FF},
        {blue.chroma(), 80, 0xFFBEC2FF},
        {blue.chroma(), 90, 0xFFE0E0FF},
        {blue.chroma(), 95, 0xFFF1EFFF},
        {blue.chroma(), 99, 0xFFFFFBFF},
        {blue.chroma(), 100, 0xFFFFFFFF},
        // dart/test/palettes_test.dart, CorePalette.of(blue).secondary: blue's
        // hue at chroma 16.
        {16, 10, 0xFF191A2C},
        {16, 20, 0xFF2E2F42},
        {16, 30, 0xFF444559},
        {16, 40, 0xFF5C5D72},
        {16, 50, 0xFF75758B},
        {16, 60, 0xFF8F8FA6},
        {16, 70, 0xFFA9A9C1},
        {16, 80, 0xFFC5C4DD},
        {16, 90, 0xFFE1E0F9},
        {16, 95, 0xFFF1EFFF},
    };
    for (const Case& c : cases) {
        const TonalPalette palette{blue.hue(), c.chroma};
        EXPECT_EQ(hex(palette.tone(c.tone)), hex(c.expected))
            << "chroma " << c.chroma << " tone " << c.tone;
    }
}

// cpp/scheme/scheme_tonal_spot_test.cc, KeyColors, seed pure blue. There the
// key colour of a palette is its tone 50 when that colour's chroma rounds to
// the palette's (the first assertion confirms it does for each palette), and
// the key colour role reads the palette again at the tone that colour
// actually has (49.94 rather than 50 for the primary).
TEST(TonalPaletteTest, TonalSpotPalettesMatchPublishedKeyColours)
{
    const double hue = Hct::fromRgb(kBlue).hue();
    struct Case {
        const char* name{};
        double hue{};
        double chroma{};
        QRgb keyColour{};
    };
    const Case cases[]{
        {"primary", hue, 36, 0xFF6E72AC},
        {"secondary", hue, 16, 0xFF75758B},
        {"tertiary", hue + 60, 24, 0xFF936B84},
        {"neutral", hue, 6, 0xFF77767D},
        {"neutral variant", hue, 8, 0xFF777680},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TonalPalette palette{c.hue, c.chroma};
        const Hct t50 = Hct::fromRgb(palette.tone(50));
        ASSERT_EQ(std::round(t50.chroma()), c.chroma);
        EXPECT_EQ(hex(palette.tone(t50.tone())), hex(c.keyColour));
    }
}

// ---------------------------------------------------------------------------
// Tonal spot scheme

struct RoleCase {
    const char* role{};
    QColor ColorScheme::*field{};
    QRgb expected{};
};

void expectRoles(const ColorScheme& scheme, const std::vector<RoleCase>& cases)
{
    for (const RoleCase& c : cases) {
        EXPECT_EQ(hex((scheme.*c.field).rgba()), hex(c.expected)) << c.role;
    }
}

// Seed pure blue at standard contrast. Roles listed first are published
// directly (cpp/scheme/scheme_tonal_spot_test.cc); the others are the same
// palette tone published elsewhere: the light primary's P80 is the dark
// primary, S tones come from the chroma-16 palette above, error tones from
// cpp/scheme/scheme_test.cc (same hue-25/chroma-84 error palette), outline is
// the NV50 key colour.
TEST(TonalSpotSchemeTest, LightSchemeOfBlueMatchesReference)
{
    expectRoles(tonalSpotScheme(kBlue),
                {
                    {"primary", &ColorScheme::primary, 0xFF555992},
                    {"primaryContainer", &ColorScheme::primaryContainer, 0xFFE0E0FF},
                    {"onPrimaryContainer", &ColorScheme::onPrimaryContainer, 0xFF11144B},
                    {"onSecondary", &ColorScheme::onSecondary, 0xFFFFFFFF},
                    {"onTertiary", &ColorScheme::onTertiary, 0xFFFFFFFF},
                    {"onError", &ColorScheme::onError, 0xFFFFFFFF},
                    {"surface", &ColorScheme::surface, 0xFFFBF8FF},
                    {"onSurface", &ColorScheme::onSurface, 0xFF1B1B21},

                    {"onPrimary", &ColorScheme::onPrimary, 0xFFFFFFFF},
                    {"secondary", &ColorScheme::secondary, 0xFF5C5D72},
                    {"secondaryContainer", &ColorScheme::secondaryContainer, 0xFFE1E0F9},
                    {"onSecondaryContainer", &ColorScheme::onSecondaryContainer, 0xFF191A2C},
                    {"tertiaryContainer", &ColorScheme::tertiaryContainer, 0xFFFFD8EE},
                    {"error", &ColorScheme::error, 0xFFBA1A1A},
                    {"errorContainer", &ColorScheme::errorContainer, 0xFFFFDAD6},
                    {"onErrorContainer", &ColorScheme::onErrorContainer, 0xFF410002},
                    {"background", &ColorScheme::background, 0xFFFBF8FF},
                    {"onBackground", &ColorScheme::onBackground, 0xFF1B1B21},
                    {"outline", &ColorScheme::outline, 0xFF777680},
                    {"shadow", &ColorScheme::shadow, 0xFF000000},
                    {"scrim", &ColorScheme::scrim, 0xFF000000},
                    {"inversePrimary", &ColorScheme::inversePrimary, 0xFFBEC2FF},
                    {"surfaceTint", &ColorScheme::surfaceTint, 0xFF555992},
                });
}

TEST(TonalSpotSchemeTest, DarkSchemeOfBlueMatchesReference)
{
    expectRoles(tonalSpotScheme(kBlue, true),
                {
                    {"primary", &ColorScheme::primary, 0xFFBEC2FF},
                    {"primaryContainer", &ColorScheme::primaryContainer, 0xFF3E4278},
                    {"onPrimaryContainer", &ColorScheme::onPrimaryContainer, 0xFFE0E0FF},
                    {"onSecondary", &ColorScheme::onSecondary, 0xFF2E2F42},
                    {"onTertiary", &ColorScheme::onTertiary, 0xFF46263B},
                    {"onTertiaryContainer", &ColorScheme::onTertiaryContainer, 0xFFFFD8EE},
                    {"onError", &ColorScheme::onError, 0xFF690005},
                    {"surface", &ColorScheme::surface, 0xFF131318},
                    {"onSurface", &ColorScheme::onSurface, 0xFFE4E1E9},

                    {"secondary", &ColorScheme::secondary, 0xFFC5C4DD},
                    {"secondaryContainer", &ColorScheme::secondaryContainer, 0xFF444559},
                    {"onSecondaryContainer", &ColorScheme::onSecondaryContainer, 0xFFE1E0F9},
                    {"error", &ColorScheme::error, 0xFFFFB4AB},
                    {"errorContainer", &ColorScheme::errorContainer, 0xFF93000A},
                    {"onErrorContainer", &ColorScheme::onErrorContainer, 0xFFFFDAD6},
                    {"background", &ColorScheme::background, 0xFF131318},
                    {"onBackground", &ColorScheme::onBackground, 0xFFE4E1E9},
                    {"inverseSurface", &ColorScheme::inverseSurface, 0xFFE4E1E9},
                    {"shadow", &ColorScheme::shadow, 0xFF000000},
                    {"scrim", &ColorScheme::scrim, 0xFF000000},
                    {"inversePrimary", &ColorScheme::inversePrimary, 0xFF555992},
                    {"surfaceTint", &ColorScheme::surfaceTint, 0xFFBEC2FF},
                });
}

// The Material 3 role mapping (2023 revision, standard contrast), checked on
// the app's own seed by measuring each role's L*. Several of these roles have
// no published colour to compare with.
TEST(TonalSpotSchemeTest, RolesSitAtTheirMappedTones)
{
    struct Case {
        const char* role{};
        QColor ColorScheme::*field{};
        double light{};
        double dark{};
    };
    const Case cases[]{
        {"primary", &ColorScheme::primary, 40, 80},
        {"onPrimary", &ColorScheme::onPrimary, 100, 20},
        {"primaryContainer", &ColorScheme::primaryContainer, 90, 30},
        {"onPrimaryContainer", &ColorScheme::onPrimaryContainer, 10, 90},
        {"secondary", &ColorScheme::secondary, 40, 80},
        {"onSecondary", &ColorScheme::onSecondary, 100, 20},
        {"secondaryContainer", &ColorScheme::secondaryContainer, 90, 30},
        {"onSecondaryContainer", &ColorScheme::onSecondaryContainer, 10, 90},
        {"tertiary", &ColorScheme::tertiary, 40, 80},
        {"onTertiary", &ColorScheme::onTertiary, 100, 20},
        {"tertiaryContainer", &ColorScheme::tertiaryContainer, 90, 30},
        {"onTertiaryContainer", &ColorScheme::onTertiaryContainer, 10, 90},
        {"error", &ColorScheme::error, 40, 80},
        {"onError", &ColorScheme::onError, 100, 20},
        {"errorContainer", &ColorScheme::errorContainer, 90, 30},
        {"onErrorContainer", &ColorScheme::onErrorContainer, 10, 90},
        {"background", &ColorScheme::background, 98, 6},
        {"onBackground", &ColorScheme::onBackground, 10, 90},
        {"surface", &ColorScheme::surface, 98, 6},
        {"onSurface", &ColorScheme::onSurface, 10, 90},
        {"surfaceVariant", &ColorScheme::surfaceVariant, 90, 30},
        {"onSurfaceVariant", &ColorScheme::onSurfaceVariant, 30, 80},
        {"outline", &ColorScheme::outline, 50, 60},
        {"outlineVariant", &ColorScheme::outlineVariant, 80, 30},
        {"shadow", &ColorScheme::shadow, 0, 0},
        {"scrim", &ColorScheme::scrim, 0, 0},
        {"inverseSurface", &ColorScheme::inverseSurface, 20, 90},
        {"onInverseSurface", &ColorScheme::onInverseSurface, 95, 20},
        {"inversePrimary", &ColorScheme::inversePrimary, 80, 40},
        {"surfaceTint", &ColorScheme::surfaceTint, 40, 80},
    };
    const ColorScheme light = tonalSpotScheme(0xFFF6F8FC);
    const ColorScheme dark = tonalSpotScheme(0xFFF6F8FC, true);
    for (const Case& c : cases) {
        EXPECT_NEAR(lstarFromRgb((light.*c.field).rgb()), c.light, 0.5) << c.role << " light";
        EXPECT_NEAR(lstarFromRgb((dark.*c.field).rgb()), c.dark, 0.5) << c.role << " dark";
    }
}

// Every content/container pair must stay readable (WCAG AA, 4.5:1) and
// outlines visible against the surface (3:1), whatever the seed; a role taken
// from the wrong tone breaks one of these.
TEST(TonalSpotSchemeTest, PairsKeepTheirContrast)
{
    struct Pair {
        const char* name{};
        QColor ColorScheme::*foreground{};
        QColor ColorScheme::*background{};
        double minimum{};
    };
    const Pair pairs[]{
        {"onPrimary", &ColorScheme::onPrimary, &ColorScheme::primary, 4.5},
        {"onPrimaryContainer", &ColorScheme::onPrimaryContainer, &ColorScheme::primaryContainer, 4.5},
        {"onSecondary", &ColorScheme::onSecondary, &ColorScheme::secondary, 4.5},
        {"onSecondaryContainer", &ColorScheme::onSecondaryContainer, &ColorScheme::secondaryContainer, 4.5},
        {"onTertiary", &ColorScheme::onTertiary, &ColorScheme::tertiary, 4.5},
        {"onTertiaryContainer", &ColorScheme::onTertiaryContainer, &ColorScheme::tertiaryContainer, 4.5},
        {"onError", &ColorScheme::onError, &ColorScheme::error, 4.5},
        {"onErrorContainer", &ColorScheme::onErrorContainer, &ColorScheme::errorContainer, 4.5},
        {"onBackground", &ColorScheme::onBackground, &ColorScheme::background, 4.5},
        {"onSurface", &ColorScheme::onSurface, &ColorScheme::surface, 4.5},
        {"onSurfaceVariant", &ColorScheme::onSurfaceVariant, &ColorScheme::surfaceVariant, 4.5},
        {"onInverseSurface", &ColorScheme::onInverseSurface, &ColorScheme::inverseSurface, 4.5},
        {"inversePrimary", &ColorScheme::inversePrimary, &ColorScheme::inverseSurface, 4.5},
        {"primary on surface", &ColorScheme::primary, &ColorScheme::surface, 4.5},
        {"outline", &ColorScheme::outline, &ColorScheme::surface, 3.0},
    };
    const QRgb seeds[]{0xFFF6F8FC, 0xFF00B351, 0xFFFE4815, 0xFF1D7029, 0xFF21242D,
                       0xFFFFFF00, 0xFF6750A4, kBlue};
    for (QRgb seed : seeds) {
        for (bool dark : {false, true}) {
            const ColorScheme scheme = tonalSpotScheme(seed, dark);
            for (const Pair& p : pairs) {
                EXPECT_GE(contrastRatio(scheme.*p.foreground, scheme.*p.background), p.minimum)
                    << p.name << ", seed " << hex(seed) << (dark ? " dark" : " light");
            }
        }
    }
}

} // namespace
} // namespace marlowen
