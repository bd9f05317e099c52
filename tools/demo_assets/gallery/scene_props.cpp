/*
 * Paints the parts of a gallery picture that are drawn in 2D: sky, skyline, trees, people, street
 * furniture, plants and water jets, plus a closing bloom and vignette. Sprite painters take
 * metres, scale them by the context's pixels per metre and pass most colours through its haze. The
 * add functions wrap these painters in callbacks for the scene, and several also lay a ground
 * shadow. Painters that vary their result start a local generator from the seed, so the number and
 * order of draws fix the look, and an extra draw shifts whatever is drawn after it.
 */
#include "demo_assets/gallery/scene_props.h"

#include "demo_assets/image_effects.h"
#include "demo_assets/random_source.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <vector>

namespace marlowen::demo {

namespace {

// The alpha of `sun` sets the strength at the core of the glow, and the alpha of `cloud` is the
// upper limit for a single puff.
struct SkyColours {
    QColor zenith;
    QColor middle;
    QColor horizon;
    QColor sun;
    double sunHeight; // above the horizon, as a fraction of the picture height
    // Fraction of the picture width. The glow reaches 2.4 times as far, so 0.10 on a 1600 wide
    // picture gives a radius of 384 pixels.
    double sunSize;
    // Zero skips the whole cloud layer, as for mist.
    int clouds;
    QColor cloud;
};

[[nodiscard]] SkyColours skyColours(SkyStyle style)
{
    switch (style) {
    case SkyStyle::Day:
        return {{0x5E, 0x8F, 0xC8}, {0x9A, 0xC1, 0xE3}, {0xE2, 0xEC, 0xF2}, {255, 252, 236, 150}, 0.55, 0.10, 9, {255, 255, 255, 190}};
    case SkyStyle::Golden:
        return {{0x6A, 0x86, 0xB4}, {0xC6, 0xB9, 0xB0}, {0xF7, 0xCF, 0x98}, {255, 226, 170, 210}, 0.12, 0.16, 7, {255, 236, 214, 170}};
    case SkyStyle::Dusk:
        return {{0x1D, 0x2B, 0x52}, {0x6B, 0x59, 0x86}, {0xF2, 0x9E, 0x6E}, {255, 190, 130, 160}, 0.02, 0.2, 6, {0xE7, 0x9A, 0x8E, 120}};
    case SkyStyle::Night:
        return {{0x08, 0x10, 0x26}, {0x14, 0x22, 0x44}, {0x3A, 0x4A, 0x70}, {220, 226, 255, 90}, 0.5, 0.04, 3, {0x50, 0x5E, 0x84, 70}};
    case SkyStyle::Mist:
        return {{0xB7, 0xC4, 0xD2}, {0xD9, 0xDE, 0xE3}, {0xF1, 0xED, 0xE6}, {255, 246, 226, 170}, 0.22, 0.2, 0, {255, 255, 255, 0}};
    case SkyStyle::Overcast:
        return {{0x8C, 0x98, 0xA6}, {0xB4, 0xBD, 0xC6}, {0xDA, 0xDE, 0xE1}, {255, 255, 255, 40}, 0.5, 0.3, 14, {0xEE, 0xF0, 0xF2, 150}};
    }
    return {};
}

// Crown centre and silhouette points of a leafy tree, in metres around the crown centre.
struct Blob {
    double x{0};
    // Positive is up, so painters subtract it from the screen y.
    double y{0};
    double r{0};
};

// The square root spreads the centres evenly over the disc; a plain uniform distance would crowd
// the middle. Centres stay within 0.62 of the crown radii, and circles of up to 0.575 of the
// smaller radius carry the outline to the rim and a little past it. Using the smaller radius keeps
// a narrow crown narrow.
[[nodiscard]] std::vector<Blob> crownBlobs(RandomSource& rng, double rx, double ry, int count)
{
    std::vector<Blob> blobs;
    for (int i = 0; i < count; ++i) {
        const double a{rng.range(0, 2 * M_PI)};
        const double d{std::sqrt(rng.unit()) * 0.62};
        blobs.push_back({std::cos(a) * d * rx, std::sin(a) * d * ry, rng.range(0.32, 0.5) * std::min(rx, ry) * 1.15});
    }
    return blobs;
}

} // namespace

// Layers go on from far to near: gradient, sun glow, stars and moon, clouds, then mist, each
// blended over the last. Stars and clouds share one generator, so changing the number of stars
// also moves the clouds of that style.
void paintSky(QPainter& painter, QSize size, double horizonY, SkyStyle style, std::uint64_t seed, double sunX)
{
    const SkyColours c{skyColours(style)};
    const double h{static_cast<double>(size.height())};
    const double w{static_cast<double>(size.width())};
    // A camera looking steeply down or up can put the horizon far outside the picture. The lower
    // limit keeps it above zero, which the star and cloud ranges and the division by `horizon`
    // below rely on.
    const double horizon{std::clamp(horizonY, h * 0.05, h * 1.6)};
    // The ramp is at least one picture height long. With h = 900 and a horizon at 540 it starts at
    // -360, so the top edge is already 0.4 of the way down; with a horizon at 1200 it starts at 0.
    QLinearGradient gradient{QPointF{0, std::min(0.0, horizon - h)}, QPointF{0, horizon}};
    gradient.setColorAt(0, c.zenith);
    gradient.setColorAt(0.62, c.middle);
    gradient.setColorAt(1, c.horizon);
    painter.fillRect(QRectF{0, 0, w, h}, gradient);
    // Below the horizon the sky colour carries on, for anything not covered by the ground.
    painter.fillRect(QRectF{0, horizon, w, h}, c.horizon);

    const QPointF sun{w * sunX, horizon - h * c.sunHeight};
    QRadialGradient glow{sun, w * c.sunSize * 2.4};
    QColor core{c.sun};
    glow.setColorAt(0, core);
    // Dropping to a third of the alpha at a quarter of the radius gives a tight core with a wide,
    // faint halo; day goes from 150 to 50. The last stop keeps the sun's hue and fades only the
    // alpha.
    core.setAlpha(core.alpha() / 3);
    glow.setColorAt(0.25, core);
    glow.setColorAt(1, QColor{c.sun.red(), c.sun.green(), c.sun.blue(), 0});
    const double reach{w * c.sunSize * 2.4};
    // The glow has faded to nothing at `reach`, so the edges of this square do not show.
    painter.fillRect(QRectF{sun.x() - reach, sun.y() - reach, 2 * reach, 2 * reach}.intersected(QRectF{0, 0, w, h}), glow);

    RandomSource rng{seed};
    if (style == SkyStyle::Night || style == SkyStyle::Dusk) {
        painter.setPen(Qt::NoPen);
        for (int i = 0; i < (style == SkyStyle::Night ? 260 : 60); ++i) {
            const QPointF star{rng.range(0, w), rng.range(0, horizon * 0.75)};
            const int alpha{rng.between(40, style == SkyStyle::Night ? 220 : 120)};
            painter.setBrush(QColor{255, 255, 240, alpha});
            // Sizes are tuned for a 1600 wide picture and grow with the width, so stars look alike
            // at any resolution.
            const double r{rng.range(0.4, 1.3) * w / 1600};
            painter.drawEllipse(star, r, r);
        }
        if (style == SkyStyle::Night) {
            // The moon shares the sun's x, but its height depends on the horizon alone: a horizon
            // at 500 puts it at 140.
            const QPointF moon{w * sunX, horizon * 0.28};
            paintGlow(painter, moon, w * 0.06, QColor{220, 230, 255, 70});
            painter.setBrush(QColor{0xF4, 0xF1, 0xE4});
            painter.drawEllipse(moon, w * 0.012, w * 0.012);
        }
    }
    if (c.clouds > 0) {
        // Clouds are soft: drawn and blurred at a quarter of the size.
        QImage layer{transparentCanvas(size / 4)};
        {
            // The inner scope ends this painter before blurImage changes the pixels it was drawing
            // on.
            QPainter lp{&layer};
            lp.setRenderHint(QPainter::Antialiasing);
            // Lets the loop below work in full picture coordinates although the layer is a quarter
            // of the size.
            lp.scale(0.25, 0.25);
            lp.setPen(Qt::NoPen);
            for (int i = 0; i < c.clouds; ++i) {
                const double cx{rng.range(-0.1, 1.1) * w};
                const double cy{rng.range(0.12, 0.75) * horizon};
                // Clouds widen towards the horizon: the factor runs from 0.62 for the highest to
                // 1.25 for the lowest.
                const double span{rng.range(0.08, 0.22) * w * (0.5 + cy / horizon)};
                for (int j = 0; j < 14; ++j) {
                    const double dx{rng.range(-0.5, 0.5) * span};
                    // Screen y grows downwards, so most puffs pile up above the cloud's centre and
                    // the underside stays fairly flat.
                    const double dy{rng.range(-0.12, 0.05) * span};
                    const double r{rng.range(0.08, 0.2) * span};
                    QColor puff{c.cloud};
                    puff.setAlpha(static_cast<int>(c.cloud.alpha() * rng.range(0.5, 1.0)));
                    lp.setBrush(puff);
                    lp.drawEllipse(QPointF{cx + dx, cy + dy}, r * 1.8, r * 0.7);
                }
            }
        }
        // Grows with the picture, as integer steps: 1600 gives 2, 3200 gives 5, and smaller
        // pictures stay at 2.
        blurImage(layer, std::max(2, size.width() / 640));
        painter.save();
        // The layer is enlarged four times, which would show as blocks without smooth scaling.
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF{QPointF{0, 0}, size}, layer);
        painter.restore();
    }
    if (style == SkyStyle::Mist) {
        // With h = 900 and a horizon at 540 the fog thickens from y = 270 to y = 630. Below that
        // the gradient holds its last colour, so the rest of the picture stays at full fog.
        QLinearGradient fog{QPointF{0, horizon - h * 0.3}, QPointF{0, horizon + h * 0.1}};
        fog.setColorAt(0, QColor{255, 255, 255, 0});
        fog.setColorAt(1, QColor{250, 247, 240, 160});
        painter.fillRect(QRectF{0, 0, w, h}, fog);
    }
}

// Draws two rows of blocks standing on the horizon. The back row is lighter and up to 1.2 times
// maxHeight, the front row is painted over it and reaches 0.8 times, so the back row shows between
// and above the front one.
void paintSkyline(QPainter& painter, QSize size, double horizonY, const QColor& colour, std::uint64_t seed,
                  double maxHeight, bool litWindows)
{
    RandomSource rng{seed};
    const double w{static_cast<double>(size.width())};
    painter.save();
    painter.setPen(Qt::NoPen);
    for (int layer = 0; layer < 2; ++layer) {
        QColor c{layer == 0 ? colour.lighter(108) : colour};
        // Starting up to 40 pixels outside the picture keeps a building edge from lining up with
        // the left border.
        double x{-rng.range(0, 40)};
        while (x < w) {
            const double width{rng.range(0.015, 0.05) * w};
            const double height{rng.range(0.15, 1.0) * maxHeight * (layer == 0 ? 1.2 : 0.8)};
            painter.setBrush(c);
            // The two extra pixels reach below the horizon, so no sky shows through where the
            // ground begins.
            painter.drawRect(QRectF{x, horizonY - height, width, height + 2});
            if (litWindows && height > 6) {
                painter.setBrush(QColor{255, 214, 150, 120});
                for (double wy = horizonY - height + 3; wy < horizonY - 2; wy += 4 * w / 1600) {
                    for (double wx = x + 2; wx < x + width - 2; wx += 4 * w / 1600) {
                        // Each cell of the window grid costs a draw, so switching litWindows on
                        // also changes the buildings that follow.
                        if (rng.chance(0.18)) {
                            painter.drawRect(QRectF{wx, wy, 1.4 * w / 1600, 1.6 * w / 1600});
                        }
                    }
                }
            }
            x += width + rng.range(0, 0.02) * w;
        }
    }
    painter.restore();
}

// The alpha of `colour` sets the strength: 150 at the centre falls to 50 at 35% of the radius and
// to 0 at the rim. Pen and brush are restored, so callers can add a glow in the middle of their
// own drawing.
void paintGlow(QPainter& painter, QPointF centre, double radius, const QColor& colour)
{
    QRadialGradient glow{centre, radius};
    glow.setColorAt(0, colour);
    QColor mid{colour};
    mid.setAlpha(colour.alpha() / 3);
    glow.setColorAt(0.35, mid);
    glow.setColorAt(1, QColor{colour.red(), colour.green(), colour.blue(), 0});
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawEllipse(centre, radius, radius);
    painter.restore();
}

// Paints from back to front: trunk, dark crown outline, limbs, lit leaf clusters, then blossom or
// willow strands. Tiny trees and conifers return early and skip the leafy crown.
void paintTree(QPainter& painter, const SpriteContext& ctx, const TreeLook& look)
{
    RandomSource rng{look.seed};
    const double m{ctx.pxPerMetre};
    // Shortens heights when the camera looks down: a pitch of -60 degrees gives 0.5. The floor of
    // 0.35 keeps a tree seen from straight above from collapsing to a line.
    const double v{std::clamp(std::cos(ctx.pitch * M_PI / 180), 0.35, 1.0)};
    const QPointF base{ctx.base};
    const double side{ctx.lightFromLeft >= 0 ? -1.0 : 1.0}; // direction towards the light on screen
    painter.setPen(Qt::NoPen);
    // Under 1.2 pixels of crown radius no detail would survive, so the tree becomes a single dot
    // at crown height.
    if (look.crownRadius * m < 1.2) {
        painter.setBrush(ctx.seen(look.foliage));
        painter.drawEllipse(base - QPointF{0, (look.height - look.crownRadius) * m * v}, look.crownRadius * m,
                            look.crownRadius * m);
        return;
    }
    // Takes metres to the right of and above the foot of the tree; z is subtracted because screen
    // y grows downwards.
    auto screen = [&](double x, double z) { return QPointF{base.x() + x * m, base.y() - z * m * v}; };

    const QColor bark{look.kind == TreeKind::Birch ? QColor{0xE6, 0xE1, 0xD6} : QColor{0x5A, 0x47, 0x38}};
    // The trunk runs up into the crown so that no gap opens between them. For height 10 and radius
    // 3 it ends at 7.3, just above the centre of a round crown at 7.15, and at 5.2 for a conifer.
    const double trunkTop{look.height - look.crownRadius * (look.kind == TreeKind::Conifer ? 1.6 : 0.9)};
    // This is half the width at the ground, as the outline runs from -trunkWidth to +trunkWidth: a
    // 10 metre tree gets 0.22, so 0.44 across.
    const double trunkWidth{std::max(0.12, look.height * 0.022)};
    QPolygonF trunk{{screen(-trunkWidth, 0), screen(trunkWidth, 0), screen(trunkWidth * 0.55, trunkTop),
                     screen(-trunkWidth * 0.55, trunkTop)}};
    painter.setBrush(ctx.seen(bark));
    painter.drawPolygon(trunk);
    painter.setBrush(ctx.seen(bark.darker(150)));
    // Darkens the half of the trunk that faces away from the light.
    const QPolygonF shadeSide{{screen(side * -trunkWidth, 0), screen(0, 0), screen(0, trunkTop),
                               screen(side * -trunkWidth * 0.55, trunkTop)}};
    painter.drawPolygon(shadeSide);
    if (look.kind == TreeKind::Birch) {
        painter.setBrush(ctx.seen(QColor{0x2E, 0x2A, 0x26}));
        // Only birches draw numbers here, so a birch gets a different crown from another leafy
        // kind with the same seed.
        for (int i = 0; i < 6; ++i) {
            const double z{rng.range(0.3, trunkTop)};
            painter.drawRect(QRectF{screen(-trunkWidth * 0.8, z), QSizeF{trunkWidth * m * rng.range(0.5, 1.2), 0.06 * m}});
        }
    }

    // Haze goes in once, here. The later mixes blend these finished shades and must not be passed
    // through seen() again.
    const QColor dark{ctx.seen(look.foliage.darker(150))};
    const QColor mid{ctx.seen(look.foliage)};
    const QColor light{ctx.seen(look.foliage.lighter(128))};
    const QColor bright{ctx.seen(look.foliage.lighter(150))};

    if (look.kind == TreeKind::Conifer) {
        const int tiers{6};
        for (int i = 0; i < tiers; ++i) {
            const double t{static_cast<double>(i) / tiers};
            // Tiers climb and shrink, each starting well below the tip of the one before so that
            // they overlap. For height 10 and trunkTop 5.2 the first spans 2.6 to about 7.3 at
            // full radius, the last about 7.8 to 9.6 at a third of it.
            const double bottom{trunkTop * 0.5 + (look.height - trunkTop * 0.5) * t * 0.85};
            const double top{bottom + (look.height - bottom) * 0.55 + 0.6};
            const double half{look.crownRadius * (1.0 - t * 0.8)};
            const QPolygonF tier{{screen(-half, bottom), screen(half, bottom), screen(0, std::min(top, look.height))}};
            painter.setBrush(dark);
            painter.drawPolygon(tier);
            // Covers the side towards the light but stops just short of the middle, leaving the
            // rest of the dark tier as shade.
            const QPolygonF lit{{screen(side * half, bottom), screen(side * half * 0.1, bottom),
                                 screen(0, std::min(top, look.height))}};
            painter.setBrush(mid);
            painter.drawPolygon(lit);
        }
        return;
    }

    double rx{look.crownRadius};
    double ry{look.crownRadius * 0.95};
    if (look.kind == TreeKind::Columnar) {
        rx = look.crownRadius * 0.55;
        ry = look.crownRadius * 1.5;
    }
    // Hangs the crown from the top of the tree, so a taller crown reaches further down instead of
    // raising the tree.
    const double cz{look.height - ry};
    const QPointF centre{screen(0, cz)};
    // A crown is roughly round and looks much the same from above, so it is flattened less than
    // the trunk.
    const double squash{std::max(v, 0.8)};
    auto toScreen = [&](double x, double y) { return QPointF{centre.x() + x * m, centre.y() - y * m * squash}; };

    // The crown's silhouette in its shadow colour, then leaf clusters shaded by how much they face
    // the light, lit ones last so they sit on top.
    const auto blobs{crownBlobs(rng, rx, ry, look.crownRadius * m < 6 ? 7 : 14)};
    painter.setBrush(dark);
    for (const auto& b : blobs) {
        painter.drawEllipse(toScreen(b.x, b.y), b.r * m, b.r * m);
    }
    // A few limbs show through the lower crown.
    if (look.crownRadius * m > 14) {
        painter.setPen(QPen{ctx.seen(bark.darker(130)), std::max(1.0, trunkWidth * m * 0.6), Qt::SolidLine, Qt::RoundCap});
        for (int i = 0; i < 3; ++i) {
            const double x{rng.range(-0.5, 0.5) * rx};
            painter.drawLine(screen(0, trunkTop), toScreen(x, rng.range(-0.35, 0.1) * ry));
        }
        painter.setPen(Qt::NoPen);
    }
    struct Cluster {
        double x, y, r, light;
    };
    // About one cluster for each 2.2 pixels of radius: 44 pixels give 20. The limits keep small
    // crowns from looking bare and large ones from costing too much.
    const int count{std::clamp(static_cast<int>(look.crownRadius * m / 2.2), 10, 150)};
    std::vector<Cluster> clusters;
    // Points away from the light in x, which is why `facing` negates it and the highlight below
    // subtracts it. Together with ly it has a length of about 1.
    const double lx{-side * 0.55};
    const double ly{0.83};
    for (int i = 0; i < count; ++i) {
        const double a{rng.range(0, 2 * M_PI)};
        const double d{std::sqrt(rng.unit()) * 0.92};
        // Still on a unit disc, so `facing` does not depend on the crown's shape; rx and ry come
        // in when the cluster is stored.
        const double x{std::cos(a) * d};
        const double y{std::sin(a) * d};
        // Clusters near the rim facing the light get the most of it.
        const double facing{(x * -lx + y * ly)};
        // A cluster in the middle gets about 0.45, one at the rim towards the light about 0.95,
        // and one at the opposite rim is clamped to 0. The random part breaks up the smooth bands.
        const double light{std::clamp(0.45 + 0.55 * facing + rng.range(-0.15, 0.15), 0.0, 1.0)};
        clusters.push_back({x * rx, y * ry, rng.range(0.1, 0.2) * look.crownRadius, light});
    }
    std::sort(clusters.begin(), clusters.end(), [](const Cluster& a, const Cluster& b) { return a.light < b.light; });
    for (const auto& c : clusters) {
        // Two ramps meet at the middle shade: 0.25 is halfway from dark to mid, 0.75 halfway from
        // mid to light.
        const QColor colour{c.light < 0.5 ? mix(dark, mid, c.light * 2) : mix(mid, light, (c.light - 0.5) * 2)};
        painter.setBrush(colour);
        painter.drawEllipse(toScreen(c.x, c.y), c.r * m, c.r * m * 0.9);
        // Highlights need a crown over 20 pixels in radius; on smaller ones they would only be
        // specks.
        if (c.light > 0.8 && look.crownRadius * m > 20) {
            painter.setBrush(mix(light, bright, 0.6));
            painter.drawEllipse(toScreen(c.x - lx * c.r * 0.25, c.y + ly * c.r * 0.25), c.r * m * 0.45, c.r * m * 0.4);
        }
    }
    if (look.kind == TreeKind::Blossom) {
        for (int i = 0; i < 60; ++i) {
            const double a{rng.range(0, 2 * M_PI)};
            const double d{std::sqrt(rng.unit()) * 0.85};
            // Petal colours are raw, unlike the shades above, so they need the haze here.
            painter.setBrush(ctx.seen(rng.chance(0.5) ? QColor{0xF6, 0xE1, 0xE8} : QColor{0xFF, 0xF6, 0xF8}));
            const double r{m * rx * rng.range(0.03, 0.07)};
            painter.drawEllipse(QPointF{centre.x() + std::cos(a) * d * rx * m, centre.y() - std::sin(a) * d * ry * m * std::max(v, 0.8)}, r, r);
        }
    }
    if (look.kind == TreeKind::Willow) {
        painter.setPen(QPen{mid, std::max(0.8, 0.05 * m), Qt::SolidLine, Qt::RoundCap});
        for (int i = 0; i < 30; ++i) {
            const double x{rng.range(-rx, rx)};
            const double top{cz + rng.range(-0.2, 0.5) * ry};
            const double length{rng.range(0.8, 1.6) * ry};
            // Strands flare out by 8% and end at least 0.4 metres above the ground, however long
            // they were drawn.
            painter.drawLine(screen(x, top), screen(x * 1.08, std::max(0.4, top - length)));
        }
        painter.setPen(Qt::NoPen);
    }
}

// Paints the same nine blobs three times, dark to light. Each pass is smaller and shifted further
// up and towards the light, which leaves a dark rim on the shaded side.
void paintShrub(QPainter& painter, const SpriteContext& ctx, double radius, const QColor& foliage, std::uint64_t seed)
{
    RandomSource rng{seed};
    const double m{ctx.pxPerMetre};
    const double v{std::clamp(std::cos(ctx.pitch * M_PI / 180), 0.35, 1.0)};
    const double side{ctx.lightFromLeft >= 0 ? -1.0 : 1.0};
    painter.setPen(Qt::NoPen);
    const QPointF c{ctx.base.x(), ctx.base.y() - radius * 0.6 * m * v};
    const QColor dark{ctx.seen(foliage.darker(145))};
    const QColor mid{ctx.seen(foliage)};
    const QColor light{ctx.seen(foliage.lighter(130))};
    std::vector<Blob> blobs;
    for (int i = 0; i < 9; ++i) {
        // Braces evaluate their entries from left to right, so the three draws have a fixed order.
        // Ordinary function arguments would not promise that.
        blobs.push_back({rng.range(-0.7, 0.7) * radius, rng.range(-0.2, 0.35) * radius, rng.range(0.35, 0.55) * radius});
    }
    painter.setBrush(dark);
    for (const auto& b : blobs) {
        painter.drawEllipse(QPointF{c.x() + b.x * m, c.y() - b.y * m}, b.r * m, b.r * m * 0.85);
    }
    painter.setBrush(mid);
    for (const auto& b : blobs) {
        painter.drawEllipse(QPointF{c.x() + (b.x + side * 0.1 * radius) * m, c.y() - (b.y + 0.1 * radius) * m},
                            b.r * m * 0.72, b.r * m * 0.6);
    }
    painter.setBrush(light);
    for (const auto& b : blobs) {
        // Only blobs above the shrub's centre catch the brightest light.
        if (b.y > 0) {
            painter.drawEllipse(QPointF{c.x() + (b.x + side * 0.18 * radius) * m, c.y() - (b.y + 0.2 * radius) * m},
                                b.r * m * 0.35, b.r * m * 0.3);
        }
    }
}

// Every length is a fraction of the figure's height in pixels, measured up from the feet, so one
// set of proportions serves adults and children. Parts are painted from legs to hair, later ones
// covering the joints of earlier ones.
void paintPerson(QPainter& painter, const SpriteContext& ctx, std::uint64_t seed, bool seated, bool child)
{
    RandomSource rng{seed};
    static const QColor tops[]{{0x2F, 0x3E, 0x5C}, {0xEE, 0xEB, 0xE4}, {0xC9, 0xB8, 0x98}, {0xA3, 0x4A, 0x3F}, {0x3F, 0x7C, 0x7A}, {0x6B, 0x6E, 0x73}, {0xD1, 0xA2, 0x3F}, {0x8C, 0x5A, 0x7A}, {0x24, 0x26, 0x2A}};
    static const QColor bottoms[]{{0x3B, 0x4E, 0x6E}, {0x2A, 0x2C, 0x30}, {0xC8, 0xBC, 0xA6}, {0x55, 0x5B, 0x62}, {0x1F, 0x2A, 0x3C}};
    static const QColor skins[]{{0xF1, 0xCB, 0xAA}, {0xD9, 0xA8, 0x84}, {0xA8, 0x76, 0x55}, {0x6E, 0x4B, 0x36}};
    static const QColor hairs[]{{0x2A, 0x20, 0x1A}, {0x5A, 0x3D, 0x28}, {0xB8, 0x94, 0x5E}, {0x8A, 0x86, 0x80}};
    // Some 15% of the figures not asked for as children come out child-sized too. For a child the
    // draw is skipped, so the same seed gives different clothes than for an adult.
    const double stature{child || rng.chance(0.15) ? 0.62 : 1.0};
    // Adults come out between 1.60 and 1.84 metres before scaling to pixels.
    const double h{1.72 * rng.range(0.93, 1.07) * stature * ctx.pxPerMetre};
    // The upper bounds are the last index of each table, so they have to change along with the
    // tables.
    const QColor top{ctx.seen(tops[rng.between(0, 8)])};
    const QColor bottom{ctx.seen(bottoms[rng.between(0, 4)])};
    const QColor skin{ctx.seen(skins[rng.between(0, 3)])};
    const QColor hair{ctx.seen(hairs[rng.between(0, 3)])};
    const QPointF f{ctx.base};
    painter.setPen(Qt::NoPen);
    // Below 5 pixels limbs would blur together, so a bar in the shirt colour stands for the whole
    // person.
    if (h < 5) {
        painter.setBrush(top);
        painter.drawRoundedRect(QRectF{f.x() - h * 0.12, f.y() - h, h * 0.24, h}, h * 0.1, h * 0.1);
        return;
    }
    const double stride{seated ? 0.0 : rng.range(-0.14, 0.14)};
    const double hip{seated ? 0.32 : 0.5};
    const double legW{h * 0.055};
    painter.setPen(QPen{bottom, legW * 1.6, Qt::SolidLine, Qt::RoundCap});
    if (seated) {
        // The thigh runs level to the right and the shin drops from the knee, so seated figures
        // face right whatever the seed.
        painter.drawLine(QPointF{f.x() - h * 0.05, f.y() - h * hip}, QPointF{f.x() + h * 0.12, f.y() - h * hip});
        painter.drawLine(QPointF{f.x() + h * 0.12, f.y() - h * hip}, QPointF{f.x() + h * 0.12, f.y() - h * 0.02});
    } else {
        // The feet move in opposite directions by the stride; at 0.1 the left foot lands at +0.07
        // and the right at -0.07, so the legs cross.
        painter.drawLine(QPointF{f.x() - h * 0.03, f.y() - h * hip}, QPointF{f.x() - h * 0.03 + stride * h, f.y() - h * 0.02});
        painter.drawLine(QPointF{f.x() + h * 0.03, f.y() - h * hip}, QPointF{f.x() + h * 0.03 - stride * h, f.y() - h * 0.02});
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(ctx.seen(QColor{0x2A, 0x26, 0x22}));
    if (!seated) {
        painter.drawEllipse(QPointF{f.x() - h * 0.03 + stride * h, f.y() - h * 0.015}, h * 0.045, h * 0.02);
        painter.drawEllipse(QPointF{f.x() + h * 0.03 - stride * h, f.y() - h * 0.015}, h * 0.045, h * 0.02);
    }
    // Everything above hangs from the hip: shoulders sit at 0.81 for a standing figure and 0.63
    // for a seated one, and the head follows.
    const double shoulder{hip + 0.31};
    QPainterPath torso;
    torso.moveTo(f.x() - h * 0.1, f.y() - h * (hip - 0.02));
    torso.lineTo(f.x() + h * 0.1, f.y() - h * (hip - 0.02));
    torso.lineTo(f.x() + h * 0.125, f.y() - h * shoulder);
    torso.quadTo(f.x(), f.y() - h * (shoulder + 0.03), f.x() - h * 0.125, f.y() - h * shoulder);
    torso.closeSubpath();
    painter.setBrush(top);
    painter.drawPath(torso);
    painter.setBrush(top.darker(125));
    // A darker strip on the side of the torso that faces away from the light.
    painter.drawRect(QRectF{f.x() + (ctx.lightFromLeft >= 0 ? 0.02 : -0.1) * h, f.y() - h * shoulder, h * 0.08,
                            h * (shoulder - hip + 0.02)});
    painter.setPen(QPen{top, legW * 1.3, Qt::SolidLine, Qt::RoundCap});
    // Arms swing against the legs on their own side: a left foot at +0.10 goes with a left hand at
    // -0.08.
    const double swing{-stride * 0.8};
    painter.drawLine(QPointF{f.x() - h * 0.115, f.y() - h * (shoulder - 0.02)},
                     QPointF{f.x() - h * 0.13 + swing * h, f.y() - h * (hip - 0.02)});
    painter.drawLine(QPointF{f.x() + h * 0.115, f.y() - h * (shoulder - 0.02)},
                     QPointF{f.x() + h * 0.13 - swing * h, f.y() - h * (hip - 0.02)});
    painter.setPen(Qt::NoPen);
    painter.setBrush(skin);
    painter.drawEllipse(QPointF{f.x(), f.y() - h * (shoulder + 0.09)}, h * 0.062, h * 0.075);
    painter.setBrush(hair);
    // Qt counts these angles in sixteenths of a degree, counter-clockwise from the right, so this
    // half turn covers the top of the head.
    painter.drawChord(QRectF{f.x() - h * 0.065, f.y() - h * (shoulder + 0.17), h * 0.13, h * 0.13}, 0, 180 * 16);
    // The bag hangs by the right hand, so its position follows the swing of that arm.
    if (rng.chance(0.3) && !seated) {
        painter.setBrush(ctx.seen(QColor{0x6B, 0x4A, 0x32}));
        painter.drawRoundedRect(QRectF{f.x() + h * 0.11 - swing * h, f.y() - h * (hip + 0.05), h * 0.09, h * 0.12}, 2, 2);
    }
}

// The post goes through the haze, but the light does not, so a lit lamp keeps its brightness at a
// distance. The bulb is painted after the glow to stay crisp.
void paintLamp(QPainter& painter, const SpriteContext& ctx, double height, bool lit)
{
    const double m{ctx.pxPerMetre};
    const QPointF b{ctx.base};
    const QPointF top{b.x(), b.y() - height * m};
    painter.setPen(QPen{ctx.seen(QColor{0x3A, 0x3F, 0x45}), std::max(0.8, 0.09 * m)});
    painter.drawLine(b, top);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ctx.seen(QColor{0x3A, 0x3F, 0x45}));
    painter.drawRoundedRect(QRectF{top.x() - 0.22 * m, top.y() - 0.12 * m, 0.44 * m, 0.2 * m}, 0.06 * m, 0.06 * m);
    if (lit) {
        paintGlow(painter, top + QPointF{0, 0.1 * m}, 2.2 * m, QColor{255, 214, 150, 150});
        painter.setBrush(QColor{255, 244, 220});
        painter.drawEllipse(top + QPointF{0, 0.08 * m}, 0.16 * m, 0.08 * m);
    }
}

void paintGrassClump(QPainter& painter, const SpriteContext& ctx, double height, const QColor& colour,
                     std::uint64_t seed, bool plumes)
{
    RandomSource rng{seed};
    const double m{ctx.pxPerMetre};
    const QPointF b{ctx.base};
    // Nearer clumps get more blades: a clump 30 pixels tall has 20, within limits of 6 and 40.
    const int blades{std::clamp(static_cast<int>(height * m / 1.5), 6, 40)};
    for (int i = 0; i < blades; ++i) {
        const double lean{rng.range(-0.45, 0.45)};
        const double h{height * rng.range(0.6, 1.0)};
        const QPointF root{b.x() + rng.range(-0.12, 0.12) * height * m, b.y()};
        const QPointF tip{root.x() + lean * h * m, b.y() - h * m};
        // The control point sits at 60% of the height but only 20% of the lean, so a blade rises
        // almost straight and then bows over.
        const QPointF bend{root.x() + lean * h * m * 0.2, b.y() - h * m * 0.6};
        QPainterPath blade{root};
        blade.quadTo(bend, tip);
        const QColor c{ctx.seen(mix(colour.darker(130), colour.lighter(125), rng.unit()))};
        painter.setPen(QPen{c, std::max(0.7, 0.018 * m * height), Qt::SolidLine, Qt::RoundCap});
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(blade);
        // The plume clears the pen; the next blade sets its own again.
        if (plumes && rng.chance(0.35)) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(ctx.seen(QColor{0xE8, 0xDC, 0xB8, 220}));
            painter.drawEllipse(tip, 0.03 * m * height, 0.09 * m * height);
        }
    }
    // The last blade may have left its stroke pen active, which would outline shapes painted next.
    painter.setPen(Qt::NoPen);
}

void paintRock(QPainter& painter, const SpriteContext& ctx, double size, std::uint64_t seed)
{
    RandomSource rng{seed};
    const double m{ctx.pxPerMetre};
    const QPointF b{ctx.base};
    QList<QPointF> points;
    const int corners{9};
    for (int i = 0; i < corners; ++i) {
        // Angles run from pi to 2 pi, where the sine is negative, so the points form an arch above
        // the base line. Uneven radii make it ragged and the factor 0.75 below makes it squat.
        const double a{M_PI + i * M_PI / (corners - 1)};
        const double r{size * rng.range(0.75, 1.05)};
        points.push_back({b.x() + std::cos(a) * r * m, b.y() + std::sin(a) * r * m * 0.75});
    }
    points.push_back({b.x() + size * m, b.y()});
    QPainterPath stone{points.front()};
    for (const auto& p : points) {
        stone.lineTo(p);
    }
    stone.closeSubpath();
    const QColor base{mix(QColor{0x8E, 0x8A, 0x84}, QColor{0xB5, 0xAE, 0xA2}, rng.unit())};
    // The gradient slants with the light: at 0.5 and a 40 pixel rock it runs from 20 pixels left
    // at the top to 20 pixels right at the base. A negative value swaps the sides.
    QLinearGradient shade{QPointF{b.x() - size * m * ctx.lightFromLeft, b.y() - size * m},
                          QPointF{b.x() + size * m * ctx.lightFromLeft, b.y()}};
    shade.setColorAt(0, ctx.seen(base.lighter(125)));
    shade.setColorAt(1, ctx.seen(base.darker(135)));
    painter.setPen(Qt::NoPen);
    painter.setBrush(shade);
    painter.drawPath(smoothClosedPath(points));
}

// Offsets are in metres from the point on the ground between the wheels, and `dir` mirrors them
// for a rider heading left. Minimum pen widths keep thin tubes visible in the distance.
void paintCyclist(QPainter& painter, const SpriteContext& ctx, std::uint64_t seed, bool facingRight)
{
    RandomSource rng{seed};
    const double m{ctx.pxPerMetre};
    const QPointF b{ctx.base};
    const double dir{facingRight ? 1.0 : -1.0};
    const double wheel{0.34 * m};
    // Lifting the hubs by one wheel radius rests both tyres on the ground line.
    const QPointF rear{b.x() - dir * 0.5 * m, b.y() - wheel};
    const QPointF front{b.x() + dir * 0.55 * m, b.y() - wheel};
    const QColor frame{ctx.seen(rng.chance(0.5) ? QColor{0x2F, 0x6F, 0x8F} : QColor{0xB0, 0x3A, 0x34})};
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen{ctx.seen(QColor{0x22, 0x22, 0x24}), std::max(0.8, 0.04 * m)});
    painter.drawEllipse(rear, wheel, wheel);
    painter.drawEllipse(front, wheel, wheel);
    const QPointF seat{b.x() - dir * 0.2 * m, b.y() - 0.95 * m};
    const QPointF bars{b.x() + dir * 0.42 * m, b.y() - 1.05 * m};
    const QPointF crank{b.x(), b.y() - wheel};
    painter.setPen(QPen{frame, std::max(0.8, 0.05 * m), Qt::SolidLine, Qt::RoundCap});
    // Closes the rear triangle of the frame; the next line joins crank, handlebars and front hub.
    painter.drawPolyline(QPolygonF{{rear, crank, seat, rear}});
    painter.drawPolyline(QPolygonF{{crank, bars, front}});
    painter.drawLine(seat, bars);
    // The rider.
    static const QColor jackets[]{{0xE0, 0x7A, 0x3E}, {0x3B, 0x5B, 0x8C}, {0xEE, 0xEB, 0xE4}, {0x4E, 0x7D, 0x5B}};
    const QColor jacket{ctx.seen(jackets[rng.between(0, 3)])};
    const QPointF hip{seat + QPointF{0, -0.05 * m}};
    const QPointF shoulder{hip + QPointF{dir * 0.28 * m, -0.55 * m}};
    painter.setPen(QPen{ctx.seen(QColor{0x2C, 0x30, 0x38}), std::max(1.0, 0.11 * m), Qt::SolidLine, Qt::RoundCap});
    painter.drawLine(hip, crank + QPointF{dir * 0.12 * m, 0.05 * m});
    painter.setPen(QPen{jacket, std::max(1.2, 0.2 * m), Qt::SolidLine, Qt::RoundCap});
    painter.drawLine(hip, shoulder);
    painter.setPen(QPen{jacket, std::max(0.8, 0.08 * m), Qt::SolidLine, Qt::RoundCap});
    painter.drawLine(shoulder, bars);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ctx.seen(QColor{0xD9, 0xA8, 0x84}));
    painter.drawEllipse(shoulder + QPointF{dir * 0.05 * m, -0.17 * m}, 0.1 * m, 0.11 * m);
    painter.setBrush(ctx.seen(QColor{0x30, 0x34, 0x3A}));
    painter.drawChord(QRectF{shoulder.x() + dir * 0.05 * m - 0.12 * m, shoulder.y() - 0.33 * m, 0.24 * m, 0.2 * m}, 0, 180 * 16);
}

// The arcing jets go first and the central jet with its spray over them. With zero jets only the
// centre is drawn.
void paintFountain(QPainter& painter, const SpriteContext& ctx, double height, double spread, int jets,
                   std::uint64_t seed)
{
    RandomSource rng{seed};
    const double m{ctx.pxPerMetre};
    const QPointF b{ctx.base};
    const double v{std::clamp(std::cos(ctx.pitch * M_PI / 180), 0.35, 1.0)};
    painter.setBrush(Qt::NoBrush);
    for (int i = 0; i < jets; ++i) {
        const double a{i * 2 * M_PI / jets + rng.range(-0.1, 0.1)};
        const double reach{spread * rng.range(0.8, 1.0)};
        // The landing points form a circle on the ground, flattened to 0.35 to look like one seen
        // at a slant.
        const QPointF end{b.x() + std::cos(a) * reach * m, b.y() + std::sin(a) * reach * m * 0.35};
        const QPointF top{(b.x() + end.x()) / 2, b.y() - height * m * v * rng.range(0.85, 1.0)};
        QPainterPath arc{b};
        // A quadratic curve rises only half as high as its control point. The control therefore
        // sits at 1.75 to 1.9 times the jet height, which puts the crest near 0.9 of it.
        arc.quadTo(QPointF{top.x(), top.y() - height * m * v * 0.9}, end);
        // Three strokes, each narrower and more opaque (alpha 40, 90, 140), build a bright core
        // with a soft edge.
        for (int layer = 0; layer < 3; ++layer) {
            painter.setPen(QPen{QColor{255, 255, 255, 40 + layer * 50}, std::max(0.6, (0.12 - layer * 0.035) * m),
                                Qt::SolidLine, Qt::RoundCap});
            painter.drawPath(arc);
        }
        paintGlow(painter, end, 0.35 * m, QColor{255, 255, 255, 110});
    }
    // The central jet and its spray.
    for (int layer = 0; layer < 3; ++layer) {
        painter.setPen(QPen{QColor{255, 255, 255, 60 + layer * 60}, std::max(0.8, (0.22 - layer * 0.06) * m),
                            Qt::SolidLine, Qt::RoundCap});
        painter.drawLine(b, QPointF{b.x(), b.y() - height * 1.4 * m * v});
    }
    paintGlow(painter, QPointF{b.x(), b.y() - height * 1.4 * m * v}, 0.8 * m, QColor{255, 255, 255, 120});
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 120; ++i) {
        const double t{rng.unit()};
        // `t` widens the spray while lowering its ceiling: at 0 a drop is on the axis and up to
        // 1.3 times the height, at 1 it can be at full spread but only up to 0.52. The result is a
        // cone.
        const QPointF p{b.x() + rng.range(-spread, spread) * m * t, b.y() - rng.range(0, height * 1.3) * m * v * (1 - t * 0.6)};
        painter.setBrush(QColor{255, 255, 255, rng.between(60, 200)});
        const double r{rng.range(0.015, 0.04) * m};
        painter.drawEllipse(p, r, r);
    }
}

void paintBollard(QPainter& painter, const SpriteContext& ctx, bool lit)
{
    const double m{ctx.pxPerMetre};
    const QPointF b{ctx.base};
    painter.setPen(Qt::NoPen);
    painter.setBrush(ctx.seen(QColor{0x3A, 0x3D, 0x42}));
    painter.drawRoundedRect(QRectF{b.x() - 0.07 * m, b.y() - 0.8 * m, 0.14 * m, 0.8 * m}, 0.03 * m, 0.03 * m);
    if (lit) {
        paintGlow(painter, QPointF{b.x(), b.y() - 0.7 * m}, 0.9 * m, QColor{255, 210, 150, 170});
        // This second, fainter glow is the pool of light on the ground around the post.
        paintGlow(painter, QPointF{b.x(), b.y()}, 1.3 * m, QColor{255, 200, 140, 60});
        painter.setBrush(QColor{255, 240, 210});
        painter.drawRect(QRectF{b.x() - 0.07 * m, b.y() - 0.74 * m, 0.14 * m, 0.06 * m});
    }
}

void paintFlowers(QPainter& painter, const SpriteContext& ctx, double radius, const QColor& bloom, std::uint64_t seed)
{
    RandomSource rng{seed};
    const double m{ctx.pxPerMetre};
    const QPointF b{ctx.base};
    painter.setPen(Qt::NoPen);
    painter.setBrush(ctx.seen(QColor{0x4E, 0x7A, 0x3C}));
    painter.drawEllipse(QPointF{b.x(), b.y() - radius * 0.3 * m}, radius * m, radius * 0.45 * m);
    for (int i = 0; i < 26; ++i) {
        // Blooms reach 0.8 of the radius above the foot while the green mound ends at 0.75, so a
        // few stand out over its edge.
        const QPointF p{b.x() + rng.range(-0.9, 0.9) * radius * m, b.y() - rng.range(0.3, 0.8) * radius * m};
        painter.setBrush(ctx.seen(mix(bloom, bloom.lighter(135), rng.unit())));
        const double r{rng.range(0.05, 0.09) * m};
        painter.drawEllipse(p, r, r * 0.8);
    }
}

void addGrassClump(Scene& scene, Vec3 at, double height, const QColor& colour, std::uint64_t seed, bool plumes)
{
    // The scene keeps the callback and paints later, so the colour is captured as a copy; the
    // caller's reference may be gone by then.
    scene.addSprite(at, [height, colour, seed, plumes](QPainter& p, const SpriteContext& c) {
        paintGrassClump(p, c, height, colour, seed, plumes);
    });
}

void addRock(Scene& scene, Vec3 at, double size, std::uint64_t seed)
{
    scene.addSprite(at, [size, seed](QPainter& p, const SpriteContext& c) { paintRock(p, c, size, seed); });
    // The offset scales with the rock but does not follow the scene's sun, unlike the shadows of
    // trees and people.
    scene.addShadowEllipse(at + Vec3{0.15 * size, 0.1 * size, 0}, size * 1.05, size * 0.6);
}

void addCyclist(Scene& scene, Vec3 at, std::uint64_t seed, bool facingRight)
{
    scene.addSprite(at, [seed, facingRight](QPainter& p, const SpriteContext& c) { paintCyclist(p, c, seed, facingRight); });
    scene.addShadowEllipse(at + Vec3{0.3, 0.2, 0}, 0.9, 0.3);
}

void addBollard(Scene& scene, Vec3 at, bool lit)
{
    scene.addSprite(at, [lit](QPainter& p, const SpriteContext& c) { paintBollard(p, c, lit); });
}

void addFlowers(Scene& scene, Vec3 at, double radius, const QColor& bloom, std::uint64_t seed)
{
    scene.addSprite(at, [radius, bloom, seed](QPainter& p, const SpriteContext& c) { paintFlowers(p, c, radius, bloom, seed); });
}

void addTree(Scene& scene, Vec3 at, const TreeLook& look)
{
    scene.addSprite(at, [look](QPainter& p, const SpriteContext& c) { paintTree(p, c, look); });
    const Vec3 sun{scene.lighting().sun};
    const double h{look.height - look.crownRadius};
    // Follows the sunlight from the middle of the crown down to the ground. With the default sun
    // and h = 7 the factor is 10, so the shadow lands 4.5 metres east and 5.5 north. This needs a
    // sun with z below 0.
    const Vec3 centre{at + Vec3{sun.x, sun.y, 0} * (h / -sun.z)};
    scene.addShadowEllipse(centre, look.crownRadius * 0.95, look.crownRadius * 0.95);
    // A strip 0.3 metres wide for the trunk ties the crown's shadow to the foot of the tree. It
    // may overlap the ellipse, since the scene does not darken shadows twice.
    scene.addShadow({at + Vec3{-0.15, 0, 0}, at + Vec3{0.15, 0, 0}, centre + Vec3{0.15, 0, 0}, centre + Vec3{-0.15, 0, 0}});
}

void addPerson(Scene& scene, Vec3 at, std::uint64_t seed, bool seated)
{
    scene.addSprite(at, [seed, seated](QPainter& p, const SpriteContext& c) { paintPerson(p, c, seed, seated); });
    const Vec3 sun{scene.lighting().sun};
    // Same projection as for trees, with a fixed height of 1.6 metres: the default sun moves the
    // head's shadow by about 1.03 and 1.26 metres. Seated people use the same height.
    const Vec3 head{at + Vec3{sun.x, sun.y, 0} * (1.6 / -sun.z)};
    scene.addShadow({at + Vec3{-0.18, 0, 0}, at + Vec3{0.18, 0, 0}, head + Vec3{0.15, 0, 0}, head + Vec3{-0.15, 0, 0}});
}

void addChild(Scene& scene, Vec3 at, std::uint64_t seed)
{
    // The last argument forces the smaller stature, which otherwise comes up only by chance.
    scene.addSprite(at, [seed](QPainter& p, const SpriteContext& c) { paintPerson(p, c, seed, false, true); });
    scene.addShadowEllipse(at + Vec3{0.25, 0.15, 0}, 0.35, 0.2);
}

void addLamp(Scene& scene, Vec3 at, double height, bool lit)
{
    scene.addSprite(at, [height, lit](QPainter& p, const SpriteContext& c) { paintLamp(p, c, height, lit); });
}

void addShrub(Scene& scene, Vec3 at, double radius, const QColor& foliage, std::uint64_t seed)
{
    scene.addSprite(at, [radius, foliage, seed](QPainter& p, const SpriteContext& c) {
        paintShrub(p, c, radius, foliage, seed);
    });
    scene.addShadowEllipse(at + Vec3{0.3, 0.2, 0}, radius * 0.9, radius * 0.7);
}

// Works on a finished picture. Bloom comes before the vignette so that the added light is darkened
// towards the corners as well; a strength of zero or less skips its step.
void finishPicture(QImage& image, double vignette, double bloom)
{
    if (bloom > 0) {
        // A quarter of the size makes the blur cheaper and wider. The conversion guarantees 32
        // bits per pixel, which the cast to QRgb below depends on.
        QImage bright{image.scaled(image.width() / 4, image.height() / 4, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                          .convertToFormat(QImage::Format_ARGB32_Premultiplied)};
        for (int y = 0; y < bright.height(); ++y) {
            auto* row{reinterpret_cast<QRgb*>(bright.scanLine(y))};
            for (int x = 0; x < bright.width(); ++x) {
                const int luma{qGray(row[x])};
                // Keeps only the brightest parts: a grey value of 170 or less gives 0, 212 about a
                // half and 255 all of it. What is dropped turns black and adds nothing in the Plus
                // mode below.
                const double keep{std::clamp((luma - 170) / 85.0, 0.0, 1.0)};
                row[x] = qRgba(static_cast<int>(qRed(row[x]) * keep), static_cast<int>(qGreen(row[x]) * keep),
                               static_cast<int>(qBlue(row[x]) * keep), 255);
            }
        }
        blurImage(bright, 10);
        QPainter p{&image};
        p.setCompositionMode(QPainter::CompositionMode_Plus);
        p.setOpacity(bloom);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(image.rect(), bright);
    }
    if (vignette > 0) {
        QPainter p{&image};
        const QPointF c{image.width() / 2.0, image.height() / 2.0};
        // On a 1600 by 900 picture the radius is 1200, so darkening starts 660 pixels from the
        // centre. A corner, about 918 pixels out, gets a little under half of the full strength.
        QRadialGradient g{c, image.width() * 0.75};
        g.setColorAt(0.55, QColor{0, 0, 0, 0});
        // `vignette` has to stay within 1, as it is scaled straight to an alpha of at most 255.
        g.setColorAt(1, QColor{10, 14, 22, static_cast<int>(255 * vignette)});
        p.fillRect(image.rect(), g);
    }
}

} // namespace marlowen::demo
