/*
 * Paints repeating wall, shopfront and ground tiles from nothing but colours, rectangles, lines
 * and seeded random numbers. Each texture function seeds its own generator, asks canvas for an
 * image sized in metres, scales the painter so later coordinates are metres too, and paints from
 * back to front. The finished image goes into a Texture together with the size of one pixel in
 * metres. The random numbers are consumed in painting order, so adding, removing or moving a draw
 * changes the details painted after it. Nothing is shared between calls.
 */
#include "demo_assets/gallery/texture_library.h"

#include "demo_assets/image_effects.h"
#include "demo_assets/random_source.h"

#include <QLinearGradient>
#include <QPainter>

#include <cmath>

namespace marlowen::demo {

namespace {

// Storey height in metres. Window offsets in the facade styles are hard-coded to fit inside it, so
// changing it means revisiting each of them.
constexpr double kFloor{3.0};

// Converts metres to the nearest whole pixel: six 3.2 m bays and four floors at 20 px per metre
// give 384 by 240. Sizes must come to at least one pixel each way, because a zero side makes a
// null QImage that cannot be painted on.
[[nodiscard]] QImage canvas(double widthMetres, double heightMetres, double pxPerMetre, const QColor& fill)
{
    QImage image{QSize{static_cast<int>(std::lround(widthMetres * pxPerMetre)),
                       static_cast<int>(std::lround(heightMetres * pxPerMetre))},
                 QImage::Format_ARGB32_Premultiplied};
    // A new QImage holds undefined pixels, so the fill has to come before any painting. It also
    // serves as the wall or ground colour that shows through joints later.
    image.fill(fill);
    return image;
}

// Glass seen from outside: the sky's reflection by day, a room behind it at night.
void paintGlass(QPainter& p, const QRectF& r, bool night, bool lit, RandomSource& rng, const QColor& tint)
{
    QLinearGradient g{r.topLeft(), r.bottomLeft()};
    // Being lit only matters at night. The three branches take different amounts of randomness:
    // three values for a lit pane, none for a dark one, two or three by day. Day and night tiles
    // with one seed therefore differ in more than colour.
    if (night && lit) {
        const bool warm{rng.chance(0.8)};
        g.setColorAt(0, warm ? QColor{0xFF, 0xE2, 0xA8} : QColor{0xE4, 0xEE, 0xF6});
        g.setColorAt(1, warm ? QColor{0xE9, 0xA9, 0x62} : QColor{0xA9, 0xBE, 0xD2});
        p.fillRect(r, g);
        // Curtains and furniture against the light.
        p.fillRect(QRectF{r.left(), r.top(), r.width() * rng.range(0.1, 0.3), r.height()}, QColor{0xC9, 0x8E, 0x52, 120});
        // Starts 30 to 60 percent across and is 30 percent wide, so it ends at 90 percent at most
        // and stays inside the pane.
        p.fillRect(QRectF{r.left() + r.width() * rng.range(0.3, 0.6), r.bottom() - r.height() * 0.3, r.width() * 0.3,
                          r.height() * 0.3},
                   QColor{0x6A, 0x45, 0x2A, 90});
    } else if (night) {
        g.setColorAt(0, QColor{0x1A, 0x22, 0x31});
        g.setColorAt(1, QColor{0x2A, 0x35, 0x47});
        p.fillRect(r, g);
    } else {
        // Qt reads these factors as percentages: darker(135) divides the brightness by 1.35 and
        // lighter(118) multiplies it by 1.18, so the pane brightens from top to bottom.
        g.setColorAt(0, tint.darker(135));
        g.setColorAt(0.55, tint);
        g.setColorAt(1, tint.lighter(118));
        p.fillRect(r, g);
        // A diagonal sheen.
        QLinearGradient sheen{r.topLeft(), r.bottomRight()};
        // White at zero alpha on both sides confines the shine to the middle 30 percent of the
        // gradient, and its random peak keeps neighbouring panes from looking alike.
        sheen.setColorAt(0.35, QColor{255, 255, 255, 0});
        sheen.setColorAt(0.5, QColor{255, 255, 255, rng.between(25, 60)});
        sheen.setColorAt(0.65, QColor{255, 255, 255, 0});
        p.fillRect(r, sheen);
        // About a third of the daytime panes get a pale, half-transparent strip down the left
        // side, which breaks up the repetition.
        if (rng.chance(0.35)) {
            p.fillRect(QRectF{r.left(), r.top(), r.width() * rng.range(0.15, 0.4), r.height()},
                       QColor{0xF2, 0xEE, 0xE6, 90});
        }
    }
}

// Scatters dots whose colour lies between a and b and whose radius is 0.5 to 1.5 times the given
// one. It leaves the painter without a pen and with the last dot's brush, so callers that draw
// outlines or lines afterwards must set their own pen.
void speckle(QPainter& p, const QSizeF& size, RandomSource& rng, int count, double radius, const QColor& a,
             const QColor& b)
{
    p.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i) {
        const QPointF c{rng.range(0, size.width()), rng.range(0, size.height())};
        p.setBrush(mix(a, b, rng.unit()));
        const double r{radius * rng.range(0.5, 1.5)};
        // Wrap around so the tile repeats without a seam.
        for (const double dx : {-size.width(), 0.0, size.width()}) {
            // Draws nine copies, of which the image edge cuts away whatever falls outside. On an 8
            // m tile a dot at x = 7.99 with radius 0.03 is also drawn at -0.01, so the part lost
            // on the right appears on the left.
            for (const double dy : {-size.height(), 0.0, size.height()}) {
                p.drawEllipse(c + QPointF{dx, dy}, r, r);
            }
        }
    }
}

} // namespace

QColor facadeBaseColour(FacadeStyle style)
{
    switch (style) {
    case FacadeStyle::WhiteBalconies:
        return {0xEC, 0xE9, 0xE3};
    case FacadeStyle::Brick:
        return {0xA8, 0x5E, 0x42};
    case FacadeStyle::GlassTower:
        return {0x5F, 0x7A, 0x94};
    case FacadeStyle::Stone:
        return {0xD9, 0xCD, 0xB5};
    case FacadeStyle::Graphite:
        return {0x55, 0x59, 0x5E};
    case FacadeStyle::Terracotta:
        return {0xC9, 0x8B, 0x63};
    case FacadeStyle::Plain:
        return {0xD4, 0xD2, 0xCD};
    }
    // Reached only for a value outside the enumerators. With no default label in the switch, the
    // compiler can still warn when a new style has no colour.
    return {0xCC, 0xCC, 0xCC};
}

// Paints a grid of bays by floors on the wall colour. The style decides the bay width and which
// branch paints the grid, while size, scale, night colours and the random source are set up once
// for them all.
TexturePtr facadeTexture(const FacadeOptions& o)
{
    // The multiplier keeps seed and style apart: seed 1 with Brick gives 7920 and seed 2 with
    // WhiteBalconies gives 15838, so small changes to either do not land on the same sequence.
    RandomSource rng{o.seed * 7919 + static_cast<std::uint64_t>(o.style)};
    // Six bays make 9 m of GlassTower, 15.6 m of Brick or 19.2 m of the other styles. The window
    // rectangles below assume these widths.
    const double bay{o.style == FacadeStyle::GlassTower ? 1.5 : (o.style == FacadeStyle::Brick ? 2.6 : 3.2)};
    const double width{bay * o.bays};
    const double height{kFloor * o.floors};
    QColor wall{facadeBaseColour(o.style)};
    // nightDarkening is the blend weight: 0 keeps the day colour and 1 gives the full night blue.
    // The trims derive from wall further down, so they darken along with it.
    if (o.night) {
        wall = mix(wall, QColor{0x20, 0x26, 0x34}, o.nightDarkening);
    }
    QImage image{canvas(width, height, o.pxPerMetre, wall)};
    QPainter p{&image};
    p.setRenderHint(QPainter::Antialiasing);
    // From here on pen widths are metres as well, so a 0.06 pen is 1.2 pixels wide at 20 px per
    // metre.
    p.scale(o.pxPerMetre, o.pxPerMetre);
    const QColor frame{o.night ? QColor{0x1B, 0x1E, 0x24} : QColor{0x3C, 0x40, 0x46}};
    const QColor glassTint{0x7D, 0x98, 0xB2};
    // The && stops before the random draw by day, so only night tiles spend a value per window
    // here.
    auto lit = [&]() { return o.night && rng.chance(o.litShare); };

    switch (o.style) {
    case FacadeStyle::WhiteBalconies: {
        for (int f = 0; f < o.floors; ++f) {
            // Image y grows downwards, so floor 0 is the top row and the offsets below count down
            // from its upper edge.
            const double top{f * kFloor};
            // Cladding repeats every three bays and balconies every two, so both patterns carry on
            // across the side seam when the number of bays is a multiple of 6, as the default is.
            for (int b = 0; b < o.bays; ++b) {
                const double left{b * bay};
                // Covers 0.45 to 2.65 m of the 3.2 m bay and 0.45 to 2.9 m of the floor, leaving
                // room on the right for the cladding.
                const QRectF window{left + 0.45, top + 0.45, 2.2, 2.45};
                paintGlass(p, window, o.night, lit(), rng, glassTint);
                p.fillRect(QRectF{window.center().x() - 0.03, window.top(), 0.06, window.height()}, frame);
                p.setPen(QPen{frame, 0.06});
                p.setBrush(Qt::NoBrush);
                p.drawRect(window);
                p.setPen(Qt::NoPen);
                // Timber cladding between the windows.
                if ((b + f) % 3 == 0) {
                    const QColor wood{o.night ? QColor{0x4A, 0x3A, 0x2E} : QColor{0xB8, 0x8A, 0x5E}};
                    p.fillRect(QRectF{left + 2.75, top + 0.3, bay - 2.85, kFloor - 0.3}, wood);
                    p.setPen(QPen{wood.darker(120), 0.03});
                    // The panel runs from 2.75 to 3.1 m across the bay. Grooves fall at 2.8, 2.92
                    // and 3.04, and the limit of 3.15 stops the next one at 3.16, which would lie
                    // beyond the wood.
                    for (double x = left + 2.8; x < left + bay - 0.05; x += 0.12) {
                        p.drawLine(QPointF{x, top + 0.3}, QPointF{x, top + kFloor});
                    }
                    p.setPen(Qt::NoPen);
                }
                // Glass balconies on alternating bays.
                if ((b + f) % 2 == 0) {
                    // The low alpha lets the window show through the balustrade, so this must be
                    // painted after the glass and its frame.
                    p.fillRect(QRectF{left + 0.2, top + 1.85, 2.7, 1.05}, QColor{0xD8, 0xEC, 0xF0, o.night ? 40 : 90});
                    p.fillRect(QRectF{left + 0.2, top + 1.82, 2.7, 0.05}, o.night ? QColor{0x40, 0x44, 0x4A} : QColor{0x9A, 0xA0, 0xA6});
                    // The slab reaches from 2.82 to 3.04 m. The last 0.04 m spills into the floor
                    // below, where that row's band covers it, or is cut off at the bottom of the
                    // image.
                    p.fillRect(QRectF{left + 0.1, top + 2.82, 2.9, 0.22}, wall.lighter(104));
                }
            }
            p.fillRect(QRectF{0, top, width, 0.22}, wall.darker(106));
        }
        break;
    }
    case FacadeStyle::Brick: {
        // Bricks in running bond, each a touch different.
        p.setPen(Qt::NoPen);
        for (double y = 0; y < height; y += 0.3) {
            const double shift{std::fmod(y / 0.3, 2.0) < 1 ? 0.0 : 0.25};
            // Starting at -shift fills the gap that a shifted course would otherwise leave at the
            // left edge.
            for (double x = -shift; x < width; x += 0.5) {
                // A coin toss picks the darker or the lighter variant, and the second draw moves
                // the brick up to 80 percent of the way there.
                QColor brick{mix(wall, rng.chance(0.5) ? wall.darker(118) : wall.lighter(112), rng.unit() * 0.8)};
                p.setBrush(brick);
                // The 0.01 m inset on each side leaves 0.02 m joints in which the wall fill shows
                // as mortar.
                p.drawRect(QRectF{x + 0.01, y + 0.01, 0.48, 0.28});
            }
        }
        // Windows come after the whole brick field because they simply cover the courses behind
        // them.
        for (int f = 0; f < o.floors; ++f) {
            const double top{f * kFloor};
            for (int b = 0; b < o.bays; ++b) {
                const double left{b * bay};
                const QRectF window{left + 0.55, top + 0.6, 1.5, 1.95};
                paintGlass(p, window, o.night, lit(), rng, glassTint);
                p.setPen(QPen{frame, 0.09});
                p.setBrush(Qt::NoBrush);
                p.drawRect(window);
                p.drawLine(QPointF{window.center().x(), window.top()}, QPointF{window.center().x(), window.bottom()});
                p.drawLine(QPointF{window.left(), window.top() + 0.55}, QPointF{window.right(), window.top() + 0.55});
                p.setPen(Qt::NoPen);
                const QColor stone{o.night ? QColor{0x5A, 0x55, 0x4E} : QColor{0xDD, 0xD3, 0xC3}};
                // The sill overhangs the window by 0.1 m on each side and the lintel by 0.05 m.
                // Both are painted last, so they cover the outer half of the frame line there.
                p.fillRect(QRectF{window.left() - 0.1, window.bottom(), window.width() + 0.2, 0.12}, stone);
                p.fillRect(QRectF{window.left() - 0.05, window.top() - 0.18, window.width() + 0.1, 0.18}, stone);
            }
        }
        break;
    }
    case FacadeStyle::GlassTower: {
        // One gradient spans the whole tile from corner to corner. The panels over it are mostly
        // translucent, so it ties the separate panes into a single reflection.
        QLinearGradient sky{QPointF{0, 0}, QPointF{width, height}};
        sky.setColorAt(0, o.night ? QColor{0x16, 0x1F, 0x30} : QColor{0x8D, 0xAA, 0xC6});
        sky.setColorAt(0.5, o.night ? QColor{0x1E, 0x2A, 0x3E} : QColor{0x5F, 0x7C, 0x98});
        sky.setColorAt(1, o.night ? QColor{0x14, 0x1B, 0x28} : QColor{0x9C, 0xB6, 0xCB});
        p.fillRect(QRectF{0, 0, width, height}, sky);
        for (int f = 0; f < o.floors; ++f) {
            const double top{f * kFloor};
            for (int b = 0; b < o.bays; ++b) {
                const QRectF panel{b * bay, top + 0.8, bay, kFloor - 0.8};
                if (o.night) {
                    // This style bypasses paintGlass and lowers the lit share: the default 0.45
                    // becomes 0.315, a little under a third of the panels.
                    if (rng.chance(o.litShare * 0.7)) {
                        const bool warm{rng.chance(0.6)};
                        QLinearGradient g{panel.topLeft(), panel.bottomLeft()};
                        g.setColorAt(0, warm ? QColor{0xF6, 0xD9, 0xA6, 210} : QColor{0xD8, 0xE2, 0xEA, 190});
                        g.setColorAt(1, warm ? QColor{0xC9, 0x92, 0x5A, 210} : QColor{0x8E, 0xA2, 0xB6, 190});
                        p.fillRect(panel, g);
                    } else {
                        p.fillRect(panel, QColor{0x30, 0x3E, 0x58, rng.between(30, 90)});
                    }
                } else {
                    // A random, faint white veil makes each pane differ slightly, as if set at its
                    // own angle.
                    p.fillRect(panel, QColor{255, 255, 255, rng.between(0, 28)});
                }
            }
            // The opaque-looking band takes the upper 0.8 m of each floor and the panels take the
            // remaining 2.2 m, so the two sizes must change together.
            p.fillRect(QRectF{0, top, width, 0.8}, o.night ? QColor{0x10, 0x15, 0x1E} : QColor{0x3A, 0x4A, 0x5C, 220});
        }
        p.setPen(QPen{o.night ? QColor{0x0E, 0x12, 0x18} : QColor{0x2C, 0x36, 0x42}, 0.06});
        // The loop includes both edges. Half of each outer line is cut off by the image, and two
        // tiles side by side put the full 0.06 m back together.
        for (int b = 0; b <= o.bays; ++b) {
            p.drawLine(QPointF{b * bay, 0}, QPointF{b * bay, height});
        }
        break;
    }
    case FacadeStyle::Stone: {
        p.setPen(QPen{wall.darker(112), 0.02});
        for (double y = 0; y < height; y += 0.75) {
            p.drawLine(QPointF{0, y}, QPointF{width, y});
            // Every other course is offset by half a block: y = 0.75 gives a ratio of 1 and a
            // shift of 0.6. Four courses fill a floor, and 16 blocks of 1.2 m fill six bays, so
            // the joints meet at the tile edges.
            const double shift{std::fmod(y / 0.75, 2.0) < 1 ? 0.0 : 0.6};
            for (double x = shift; x < width; x += 1.2) {
                p.drawLine(QPointF{x, y}, QPointF{x, y + 0.75});
            }
        }
        p.setPen(Qt::NoPen);
        for (int f = 0; f < o.floors; ++f) {
            const double top{f * kFloor};
            for (int b = 0; b < o.bays; ++b) {
                const double left{b * bay};
                const QRectF window{left + 0.8, top + 0.55, 1.6, 2.15};
                // The surround is a larger rectangle under the window. It has to come first, since
                // the glass then covers all but its 0.12 m rim.
                p.fillRect(window.adjusted(-0.12, -0.12, 0.12, 0.12), wall.darker(108));
                paintGlass(p, window, o.night, lit(), rng, glassTint);
                p.setPen(QPen{frame, 0.07});
                p.setBrush(Qt::NoBrush);
                p.drawRect(window);
                p.drawLine(QPointF{window.center().x(), window.top()}, QPointF{window.center().x(), window.bottom()});
                if ((b + f) % 2 == 1) {
                    // A French balcony.
                    p.setPen(QPen{QColor{0x24, 0x26, 0x2A}, 0.04});
                    p.drawLine(QPointF{window.left() - 0.1, window.bottom() - 0.9}, QPointF{window.right() + 0.1, window.bottom() - 0.9});
                    // Bars every 0.12 m across a 1.6 m window come to 14, hanging from the rail
                    // 0.9 m above the window's bottom edge.
                    for (double x = window.left(); x <= window.right(); x += 0.12) {
                        p.drawLine(QPointF{x, window.bottom() - 0.9}, QPointF{x, window.bottom()});
                    }
                }
                p.setPen(Qt::NoPen);
            }
            p.fillRect(QRectF{0, top, width, 0.18}, wall.lighter(105));
        }
        break;
    }
    case FacadeStyle::Graphite: {
        p.setPen(QPen{wall.darker(118), 0.03});
        for (double x = 0; x < width; x += 1.2) {
            p.drawLine(QPointF{x, 0}, QPointF{x, height});
        }
        p.setPen(Qt::NoPen);
        for (int f = 0; f < o.floors; ++f) {
            const double top{f * kFloor};
            for (int b = 0; b < o.bays; ++b) {
                const double left{b * bay};
                const QRectF window{left + 0.35, top + 0.5, 2.2, 2.3};
                p.fillRect(window.adjusted(-0.1, -0.1, 0.1, 0.1), o.night ? QColor{0x3A, 0x38, 0x34} : QColor{0xCF, 0xC9, 0xBD});
                paintGlass(p, window, o.night, lit(), rng, glassTint);
                // Leaves out a third of the windows, one bay further right on each floor: bays 1
                // and 4 on floor 0, bays 2 and 5 on floor 1, bays 0 and 3 on floor 2.
                if ((b + 2 * f) % 3 != 1) {
                    const QColor wood{o.night ? QColor{0x4A, 0x3A, 0x2E} : QColor{0xBF, 0x8F, 0x5F}};
                    // Slats cover the right half only. The seventh starts 2.18 m into the 2.2 m
                    // window and ends at 2.25, still within the 0.1 m surround.
                    for (double x = window.left() + 1.1; x < window.right(); x += 0.18) {
                        p.fillRect(QRectF{x, window.top() - 0.1, 0.07, window.height() + 0.2}, wood);
                    }
                }
            }
        }
        break;
    }
    case FacadeStyle::Terracotta: {
        for (int f = 0; f < o.floors; ++f) {
            const double top{f * kFloor};
            for (int b = 0; b < o.bays; ++b) {
                const double left{b * bay};
                const QRectF window{left + 0.5, top + 0.35, 2.2, 2.5};
                paintGlass(p, window, o.night, lit(), rng, glassTint);
                // Vertical ceramic fins.
                const QColor fin{o.night ? QColor{0x5A, 0x40, 0x32} : QColor{0xD9, 0x9E, 0x76}};
                for (double x = window.left(); x < window.right(); x += 0.55) {
                    p.fillRect(QRectF{x, window.top(), 0.09, window.height()}, fin);
                    // The narrow darker strip beside each fin reads as its shaded side and gives
                    // the flat tile some depth.
                    p.fillRect(QRectF{x + 0.09, window.top(), 0.04, window.height()}, fin.darker(125));
                }
            }
            p.fillRect(QRectF{0, top, width, 0.3}, wall.darker(108));
        }
        break;
    }
    case FacadeStyle::Plain: {
        // Background housing: panels and plain windows, kept low in contrast.
        for (int f = 0; f < o.floors; ++f) {
            const double top{f * kFloor};
            for (int b = 0; b < o.bays; ++b) {
                const QRectF window{b * bay + 0.9, top + 0.8, 1.4, 1.5};
                if (o.night) {
                    // The random draw alone decides between lit and dark here. These windows have
                    // no gradient, frame or curtains.
                    p.fillRect(window, rng.chance(o.litShare) ? QColor{0xF2, 0xC8, 0x88} : QColor{0x26, 0x2C, 0x38});
                } else {
                    // Blending the wall 45 to 60 percent towards blue-grey ties the window colour
                    // to the wall, which is what keeps the contrast low.
                    p.fillRect(window, mix(wall, QColor{0x6C, 0x7C, 0x8C}, rng.range(0.45, 0.6)));
                }
            }
            p.fillRect(QRectF{0, top, width, 0.06}, wall.darker(106));
        }
        break;
    }
    }
    // Ends painting before the image is handed over, so no painter is still active on it when the
    // texture takes it.
    p.end();
    // The second argument is metres per pixel: 20 px per metre gives 0.05.
    return std::make_shared<Texture>(image, 1.0 / o.pxPerMetre);
}

// Paints a fixed 12 by 4.5 m tile. Neither night nor style changes how many random values are
// drawn, so one seed puts the furniture and lamps in the same places by day and by night.
TexturePtr shopfrontTexture(ShopfrontStyle style, bool night, double pxPerMetre, std::uint64_t seed)
{
    RandomSource rng{seed};
    const double width{12};
    const double height{4.5};
    QImage image{canvas(width, height, pxPerMetre, night ? QColor{0x22, 0x24, 0x2A} : QColor{0x3A, 0x3D, 0x42})};
    QPainter p{&image};
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(pxPerMetre, pxPerMetre);
    const QRectF glass{0, 0.55, width, height - 0.55};
    QLinearGradient inside{glass.topLeft(), glass.bottomLeft()};
    // Lobby and Cafe get amber light, and Retail gets a more neutral white.
    const bool warm{style != ShopfrontStyle::Retail};
    if (night) {
        inside.setColorAt(0, warm ? QColor{0xFF, 0xD9, 0x9A} : QColor{0xF2, 0xF0, 0xE6});
        inside.setColorAt(1, warm ? QColor{0xC8, 0x82, 0x46} : QColor{0xB9, 0xB4, 0xA8});
    } else {
        inside.setColorAt(0, QColor{0x55, 0x62, 0x70});
        inside.setColorAt(0.5, warm ? QColor{0x9A, 0x86, 0x6E} : QColor{0x8C, 0x95, 0x9C});
        inside.setColorAt(1, QColor{0x4A, 0x4C, 0x50});
    }
    p.fillRect(glass, inside);
    // Things inside: shelves, tables, pendant lights, people.
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 9; ++i) {
        const double x{rng.range(0.3, width - 1.0)};
        const double w{rng.range(0.4, 1.2)};
        const double h{rng.range(0.6, 1.6)};
        p.setBrush(QColor{0x3A, 0x2E, 0x26, night ? 120 : 90});
        // Subtracting h from the tile height stands each box on the bottom edge, whatever its
        // size.
        p.drawRect(QRectF{x, height - h, w, h});
    }
    // The step is drawn anew on each round, so the lamps hang at uneven distances of 1.2 to 2.2 m.
    for (double x = 0.8; x < width; x += rng.range(1.2, 2.2)) {
        p.setBrush(night ? QColor{255, 240, 200, 230} : QColor{255, 236, 200, 150});
        p.drawEllipse(QPointF{x, 1.2}, 0.16, 0.1);
    }
    // The sheen goes over the interior but under the frame, so it looks like a reflection on the
    // glass itself.
    if (!night) {
        QLinearGradient sheen{glass.topLeft(), glass.bottomRight()};
        sheen.setColorAt(0.2, QColor{255, 255, 255, 0});
        sheen.setColorAt(0.45, QColor{255, 255, 255, 55});
        sheen.setColorAt(0.7, QColor{255, 255, 255, 0});
        p.fillRect(glass, sheen);
    }
    p.setPen(QPen{QColor{0x25, 0x28, 0x2C}, 0.08});
    // Posts stand at 0, 2 and so on up to 12 m. The two outer ones are half cut off and complete
    // each other where tiles meet.
    for (double x = 0; x <= width; x += 2.0) {
        p.drawLine(QPointF{x, glass.top()}, QPointF{x, height});
    }
    p.drawLine(QPointF{0, 3.0}, QPointF{width, 3.0});
    // Fascia: plain, or coloured awnings for shops and cafés.
    p.setPen(Qt::NoPen);
    const QColor fascia{night ? QColor{0x2A, 0x2D, 0x32} : QColor{0x2E, 0x32, 0x37}};
    p.fillRect(QRectF{0, 0, width, 0.55}, fascia);
    if (style != ShopfrontStyle::Lobby) {
        const QColor awning{style == ShopfrontStyle::Cafe ? QColor{0x2F, 0x5D, 0x4E} : QColor{0xB5, 0x5A, 0x44}};
        // Awnings start at 0.4, 4.4 and 8.4 m and are 3.2 m wide. That leaves 0.8 m between them
        // and 0.4 m at each end, so the spacing stays even across the seam.
        for (double x = 0.4; x < width - 1; x += 4.0) {
            p.setBrush(night ? awning.darker(170) : awning);
            p.drawRect(QRectF{x, 0.6, 3.2, 0.5});
            p.setBrush(night ? QColor{255, 230, 180} : QColor{0xF4, 0xEF, 0xE4});
            // The sign is centred over its awning, with 0.6 m on either side, and sits inside the
            // 0.55 m fascia.
            p.drawRoundedRect(QRectF{x + 0.6, 0.16, 2.0, 0.24}, 0.05, 0.05);
        }
    }
    p.end();
    return std::make_shared<Texture>(image, 1.0 / pxPerMetre);
}

// Works in two steps: the first switch chooses the base colour and the side of the square tile,
// the second paints the pattern. A new surface needs an entry in both.
TexturePtr surfaceTexture(Surface surface, std::uint64_t seed, double pxPerMetre)
{
    RandomSource rng{seed * 104729 + static_cast<std::uint64_t>(surface)};
    // Used by the surfaces that set no size of their own. For paving it holds 10 stones of 0.6 m
    // by 20 courses, and for granite 5 stones of 1.2 m by 10 courses.
    double size{6};
    QColor base;
    switch (surface) {
    case Surface::Asphalt:
        base = QColor{0x62, 0x66, 0x6B};
        size = 8;
        break;
    case Surface::Paving: base = QColor{0xD6, 0xD0, 0xC5}; break;
    case Surface::Granite: base = QColor{0xB9, 0xB3, 0xAA}; break;
    case Surface::Grass: base = QColor{0x6F, 0x98, 0x46}; break;
    case Surface::Meadow: base = QColor{0x86, 0xA2, 0x50}; break;
    case Surface::Rubber: base = QColor{0xC5, 0x6A, 0x4E}; break;
    case Surface::RubberBlue: base = QColor{0x4F, 0x86, 0xA6}; break;
    case Surface::Deck:
        base = QColor{0xA5, 0x76, 0x4E};
        size = 4;
        break;
    case Surface::Water:
        base = QColor{0x4B, 0x86, 0x9E};
        size = 10;
        break;
    case Surface::Sand:
        base = QColor{0xE0, 0xCB, 0x9B};
        size = 4;
        break;
    case Surface::Gravel:
        base = QColor{0xC4, 0xBB, 0xAB};
        size = 4;
        break;
    case Surface::FlowerBed:
        base = QColor{0x54, 0x42, 0x33};
        size = 4;
        break;
    case Surface::Marble:
        base = QColor{0xE9, 0xE4, 0xDA};
        // Exactly four 1.2 m slabs, so the marble joints line up from tile to tile.
        size = 4.8;
        break;
    }
    QImage image{canvas(size, size, pxPerMetre, base)};
    QPainter p{&image};
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(pxPerMetre, pxPerMetre);
    const QSizeF area{size, size};
    switch (surface) {
    case Surface::Asphalt:
        speckle(p, area, rng, 2600, 0.025, base.darker(125), base.lighter(125));
        break;
    case Surface::Paving:
    case Surface::Granite: {
        const double w{surface == Surface::Paving ? 0.6 : 1.2};
        const double h{surface == Surface::Paving ? 0.3 : 0.6};
        p.setPen(Qt::NoPen);
        // Repeated addition of h can land a hair below size, and the small margin stops that from
        // starting an extra course.
        for (double y = 0; y < size - 1e-6; y += h) {
            const double shift{std::fmod(y / h, 2.0) < 1 ? 0.0 : w / 2};
            for (double x = -shift; x < size; x += w) {
                p.setBrush(mix(base, rng.chance(0.5) ? base.darker(110) : base.lighter(106), rng.unit()));
                p.drawRect(QRectF{x + 0.01, y + 0.01, w - 0.02, h - 0.02});
                if (x < 0) {
                    p.drawRect(QRectF{x + size + 0.01, y + 0.01, w - 0.02, h - 0.02});
                }
            }
        }
        speckle(p, area, rng, 500, 0.01, base.darker(120), base.lighter(115));
        break;
    }
    case Surface::Grass:
    case Surface::Meadow: {
        // Broad, soft blotches go down first to vary the ground tone, and the fine blades are
        // drawn over them.
        speckle(p, area, rng, 900, 0.09, base.darker(118), base.lighter(110));
        p.setBrush(Qt::NoBrush);
        for (int i = 0; i < 5000; ++i) {
            const QPointF a{rng.range(0, size), rng.range(0, size)};
            p.setPen(QPen{mix(base.darker(130), base.lighter(135), rng.unit()), 0.018});
            // Each blade is a stroke 5 to 12 cm long that leans at most 3 cm sideways.
            p.drawLine(a, a + QPointF{rng.range(-0.03, 0.03), rng.range(0.05, 0.12)});
        }
        if (surface == Surface::Meadow) {
            // The flowers come after the blades so that they lie on top. speckle drops the pen the
            // blades used, so the dots have no outline.
            speckle(p, area, rng, 260, 0.025, QColor{0xF4, 0xE9, 0x9A}, QColor{0xFF, 0xFF, 0xFF});
            speckle(p, area, rng, 120, 0.025, QColor{0xB9, 0x8C, 0xD8}, QColor{0xE8, 0x9A, 0xA8});
        }
        break;
    }
    case Surface::Rubber:
    case Surface::RubberBlue:
        speckle(p, area, rng, 3000, 0.012, base.darker(120), base.lighter(125));
        break;
    case Surface::Deck: {
        p.setPen(Qt::NoPen);
        for (double y = 0; y < size; y += 0.15) {
            const QColor plank{mix(base, base.darker(118), rng.unit())};
            p.setBrush(plank);
            // A plank covers 0.134 m of each 0.15 m step, which leaves dark gaps of 0.016 m in the
            // base colour.
            p.drawRect(QRectF{0, y + 0.008, size, 0.134});
            p.setPen(QPen{plank.darker(112), 0.006});
            for (int g = 0; g < 3; ++g) {
                const double gy{y + rng.range(0.02, 0.13)};
                // Grain lines run the full width, so they continue into the next tile. Their
                // offsets of 0.02 to 0.13 m keep them on the plank.
                p.drawLine(QPointF{0, gy}, QPointF{size, gy});
            }
            // The grain pen has to go again, or it would outline the butt joint and the next
            // plank.
            p.setPen(Qt::NoPen);
            p.setBrush(base.darker(150));
            p.drawRect(QRectF{rng.range(0, size), y, 0.01, 0.15});
        }
        break;
    }
    case Surface::Water: {
        p.setBrush(Qt::NoBrush);
        for (int i = 0; i < 220; ++i) {
            const QPointF a{rng.range(0, size), rng.range(0, size)};
            const double len{rng.range(0.2, 0.9)};
            // About 60 percent of the ripples are pale highlights of varying strength, and the
            // others are dark troughs of fixed strength.
            p.setPen(QPen{rng.chance(0.6) ? QColor{255, 255, 255, rng.between(30, 90)} : QColor{0x20, 0x4A, 0x5E, 60}, 0.03});
            p.drawLine(a, a + QPointF{len, 0});
        }
        break;
    }
    case Surface::Sand:
        speckle(p, area, rng, 2400, 0.012, base.darker(115), base.lighter(112));
        break;
    case Surface::Gravel:
        speckle(p, area, rng, 2600, 0.03, base.darker(125), base.lighter(115));
        break;
    case Surface::FlowerBed: {
        speckle(p, area, rng, 500, 0.1, QColor{0x47, 0x6E, 0x36}, QColor{0x6D, 0x94, 0x48});
        const QColor blooms[]{{0xE8, 0x5D, 0x75}, {0xF4, 0xC4, 0x3F}, {0xB4, 0x7E, 0xD0}, {0xFF, 0xF6, 0xEE}, {0xF0, 0x8A, 0x4B}};
        for (const auto& bloom : blooms) {
            // Foliage is already down, so the blooms sit on it: 140 dots for each of five colours,
            // with later colours overlapping earlier ones.
            speckle(p, area, rng, 140, 0.05, bloom, bloom.lighter(115));
        }
        break;
    }
    case Surface::Marble: {
        p.setPen(Qt::NoPen);
        for (double y = 0; y < size - 1e-6; y += 1.2) {
            for (double x = 0; x < size - 1e-6; x += 1.2) {
                p.setBrush(mix(base, rng.chance(0.5) ? QColor{0xDC, 0xD4, 0xC6} : QColor{0xF3, 0xF0, 0xEA}, rng.unit()));
                // The inset of 0.005 m leaves a 0.01 m joint between slabs, in the base colour.
                p.drawRect(QRectF{x + 0.005, y + 0.005, 1.19, 1.19});
            }
        }
        p.setBrush(Qt::NoBrush);
        for (int i = 0; i < 26; ++i) {
            QPointF a{rng.range(0, size), rng.range(0, size)};
            p.setPen(QPen{QColor{0xA9, 0xA1, 0x94, 70}, 0.012});
            for (int j = 0; j < 8; ++j) {
                // Steps range from -0.1 to 0.3 m on both axes, so a vein wanders but tends to
                // drift right and down. Each segment starts where the last one ended.
                const QPointF b{a + QPointF{rng.range(-0.1, 0.3), rng.range(-0.1, 0.3)}};
                p.drawLine(a, b);
                a = b;
            }
        }
        break;
    }
    }
    p.end();
    return std::make_shared<Texture>(image, 1.0 / pxPerMetre);
}

} // namespace marlowen::demo
