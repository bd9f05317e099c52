/*
 * Paints the site as top-down pictures from one SiteWorld, which the constructor builds and the
 * const methods only read. The drawing helpers mostly work in plan pixels and leave the mapping to
 * the painter's transform; zoom is passed along mainly so that thin lines stay visible in a small
 * picture. render() stacks ground, blurred shadows, cars and furniture, roofs, trees and street
 * names, then the veil, compass and scale bar, so later steps cover earlier ones. renderGround()
 * reuses the ground layer, while model() hands out the same world as shapes instead of pixels.
 * House number 0 marks a building outside the houses, or no featured house.
 */
#include "demo_assets/site_plan/site_plan_renderer.h"

#include "demo_assets/image_effects.h"
#include "demo_assets/random_source.h"
#include "demo_assets/site_plan/site_world.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLineF>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace marlowen::demo {

namespace {

using site::Bench;
using site::Building;
using site::Car;
using site::Playground;
using site::Road;
using site::Tree;

// Ground offset of a shadow per plan pixel of height; the sun stands to the upper left.
const QPointF kShadowPerHeight{0.19, 0.15};

namespace palette {
const QColor ground{0xE6, 0xE3, 0xDD};
const QColor neighbourPaving{0xDF, 0xDC, 0xD6};
const QColor neighbourLawn{0xD2, 0xD8, 0xC6};
const QColor neighbourRoof{0xD0, 0xCD, 0xC7};
const QColor neighbourParapet{0xC2, 0xBF, 0xB8};
const QColor neighbourEdge{0xA6, 0xA2, 0x9B};
const QColor quarterPaving{0xEF, 0xEB, 0xE4};
const QColor lawn{0xC7, 0xD7, 0xA9};
const QColor lawnEdge{0xB3, 0xC6, 0x93};
const QColor parkLawn{0xC1, 0xD3, 0xA2};
const QColor path{0xF5, 0xF1, 0xE9};
const QColor pathEdge{0xDE, 0xD7, 0xCA};
const QColor sidewalk{0xF1, 0xEE, 0xE9};
const QColor curb{0xCF, 0xCB, 0xC3};
const QColor asphalt{0x9C, 0xA0, 0xA5};
const QColor parkingAsphalt{0xAE, 0xB1, 0xB5};
const QColor marking{0xF7, 0xF6, 0xF2};
const QColor waterDeep{0x93, 0xBD, 0xD6};
const QColor waterShallow{0xB4, 0xD3, 0xE4};
const QColor granite{0xD8, 0xD3, 0xC9};
const QColor roof{0xF8, 0xF5, 0xEF};
const QColor roofParapet{0xE4, 0xDF, 0xD5};
const QColor roofEdge{0xB3, 0xAB, 0x9E};
// Used on a house plan for the houses that are not featured. It lies between neighbourRoof and
// roof in brightness, so the featured house stands out while its sisters still differ from the
// neighbourhood.
const QColor otherHouseRoof{0xE9, 0xE6, 0xE0};
const QColor roofUnit{0xDD, 0xDA, 0xD4};
const QColor rubber{0xE3, 0xBE, 0xA6};
const QColor rubberBlue{0xB7, 0xD2, 0xD9};
const QColor sand{0xEC, 0xDF, 0xC2};
const QColor court{0xC9, 0x93, 0x7B};
// Shadow masks are painted in solid black and take on this tint only when they are laid over the
// picture.
const QColor shadow{0x2B, 0x36, 0x48};
const QColor deck{0xCF, 0xB5, 0x94};
} // namespace palette

// --- drawing -----------------------------------------------------------------------------------------

[[nodiscard]] QFont labelFont()
{
    // Both the gaps in the lane markings and the names themselves use this font, so a change here
    // moves them together. The size is in plan pixels because the names are drawn under the view
    // transform: at zoom 2 the letters come out 18 pixels high.
    QFont font{QStringLiteral("DejaVu Sans")};
    font.setPixelSize(9);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    return font;
}

// Shadow of a prism standing on `footprint`: the footprint dragged along the sun's direction.
void fillSweptShadow(QPainter& p, const QPainterPath& footprint, QPointF offset)
{
    // Solid black without an outline lets the footprint, its moved copy and the side quads overlap
    // without darkening. Both settings stay on the painter afterwards, and render() relies on them
    // for the tree shadows that follow.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    QPainterPath moved{footprint.translated(offset)};
    p.drawPath(footprint);
    p.drawPath(moved);
    for (const QPolygonF& polygon : footprint.toSubpathPolygons()) {
        // Every pair of neighbouring points gives one quad, so the closing side is swept only if
        // the polygon repeats its first point at the end. Without the quads, a shadow longer than
        // the building would leave a gap between the two copies.
        for (qsizetype i = 0; i + 1 < polygon.size(); ++i) {
            const QPointF a{polygon[i]};
            const QPointF b{polygon[i + 1]};
            const QPointF quad[4]{a, b, b + offset, a + offset};
            p.drawPolygon(quad, 4);
        }
    }
}

void drawRoads(QPainter& p, const SiteWorld& world, double zoom)
{
    // Each layer is finished for the whole network before the next one starts. Painting road by
    // road would lay the curb of one road across the asphalt of another where they cross. The
    // extra 26 puts the sidewalk's outer edge 13 plan pixels beyond the asphalt on either side.
    for (const auto& road : world.roads) {
        p.strokePath(road.centre, QPen{palette::sidewalk, road.width + 26, Qt::SolidLine, Qt::FlatCap});
    }
    // The boulevard's planted median; on the bridge a plain divider.
    p.setPen(QPen{palette::curb, 1.0});
    p.setBrush(palette::lawn);
    // The median is drawn in three pieces that meet at the bridge's top and bottom edges, so the
    // bridge has to lie within the median's vertical span.
    p.drawRect(QRectF{QPointF{world.median.left(), world.median.top()},
                      QPointF{world.median.right(), world.bridge.top()}});
    p.drawRect(QRectF{QPointF{world.median.left(), world.bridge.bottom()},
                      QPointF{world.median.right(), world.median.bottom()}});
    p.setBrush(palette::granite);
    p.drawRect(QRectF{QPointF{world.median.left(), world.bridge.top()},
                      QPointF{world.median.right(), world.bridge.bottom()}});
    for (const auto& road : world.roads) {
        p.strokePath(road.centre, QPen{palette::curb, road.width + 2.4, Qt::SolidLine, Qt::FlatCap});
    }
    for (const auto& road : world.roads) {
        p.strokePath(road.centre, QPen{palette::asphalt, road.width, Qt::SolidLine, Qt::FlatCap});
    }
    for (const auto& junction : world.junctions) {
        p.fillRect(junction, palette::asphalt);
    }

    // Markings stop at the junctions and make way for the street names.
    QPainterPath clip;
    // With the odd-even rule, a rectangle added inside the site bounds becomes a hole. Two
    // overlapping cut-outs would count as inside again and let markings through, so they have to
    // stay apart.
    clip.setFillRule(Qt::OddEvenFill);
    clip.addRect(kSiteBounds);
    for (const auto& junction : world.junctions) {
        // The zebra stripes drawn further down reach from 3 to 13 plan pixels outside the
        // junction. A margin of 14 ends the lane lines one pixel before them.
        clip.addRect(junction.adjusted(-14, -14, 14, 14));
    }
    const QFontMetricsF metrics{labelFont()};
    for (const auto& label : world.labels) {
        // Half the text width plus 8 pixels of air. A name 50 wide gives 33, so the gap in the
        // markings is 66 long and 12 high.
        const double half{metrics.horizontalAdvance(label.text) / 2 + 8};
        QTransform at;
        // QTransform applies the last operation first, so the box is turned around its own centre
        // and then moved to the label. The names are later placed with the same position and
        // angle, which keeps text and gap aligned.
        at.translate(label.pos.x(), label.pos.y());
        at.rotate(label.angle);
        clip.addPolygon(at.map(QPolygonF{QRectF{-half, -6, 2 * half, 12}}));
    }
    p.save();
    p.setClipPath(clip, Qt::IntersectClip);
    // The width is in plan pixels, so dividing by zoom keeps a line at least one picture pixel
    // wide. At zoom 0.5 the result is 2 plan pixels, drawn as 1; at zoom 1 the lower limit of 1.1
    // applies.
    const double w{std::max(1.1, 1.0 / zoom)};
    QPen dashed{palette::marking, w, Qt::CustomDashLine, Qt::FlatCap};
    // Qt measures dash patterns in pen widths. Dividing by w fixes the dashes at 7 and the gaps at
    // 6 plan pixels whatever the width: with w = 2 the pattern is 3.5 and 3, which gives 7 and 6
    // again.
    dashed.setDashPattern({7 / w, 6 / w});
    QPen solid{palette::marking, w, Qt::SolidLine, Qt::FlatCap};
    auto offsetLine = [](const QPainterPath& centre, double by) {
        // Only straight roads carry offset lane lines.
        if (centre.elementCount() != 2) {
            // An empty path strokes nothing, so callers can pass a curved road without testing it
            // first.
            return QPainterPath{};
        }
        QLineF l{centre.elementAt(0), centre.elementAt(1)};
        // The perpendicular, cut to length 1, gives a direction that is scaled by the wanted
        // distance. The sign of `by` picks the side of the road, which is why the calls below come
        // in pairs.
        const QLineF normal{l.normalVector().unitVector()};
        const QPointF shift{(normal.p2() - normal.p1()) * by};
        return segmentPath(l.p1() + shift, l.p2() + shift);
    };
    for (const auto& road : world.roads) {
        switch (road.marking) {
        case Road::Marking::Centre:
            p.strokePath(road.centre, dashed);
            break;
        case Road::Marking::OneWay:
            p.strokePath(road.centre, dashed);
            break;
        case Road::Marking::Avenue:
            p.strokePath(offsetLine(road.centre, 1.4), solid);
            p.strokePath(offsetLine(road.centre, -1.4), solid);
            p.strokePath(offsetLine(road.centre, 16), dashed);
            p.strokePath(offsetLine(road.centre, -16), dashed);
            break;
        }
        if (road.centre.elementCount() == 2) {
            // Edge lines run 2 plan pixels inside the asphalt. A road 20 wide gets them 8 to
            // either side of its centre.
            p.strokePath(offsetLine(road.centre, road.width / 2 - 2), QPen{palette::marking, w * 0.8});
            p.strokePath(offsetLine(road.centre, -road.width / 2 + 2), QPen{palette::marking, w * 0.8});
        }
    }
    // The clip has to go before the crossings are drawn, because it cuts out exactly the strips
    // around the junctions where they lie.
    p.restore();

    // Zebra crossings on every arm of a junction.
    p.setPen(Qt::NoPen);
    p.setBrush(palette::marking);
    for (const auto& j : world.junctions) {
        // Stripes are 2.4 wide and start every 5 pixels, and one is drawn only if it ends at least
        // 1 pixel before the far corner. A junction 30 wide gets five, starting at 2, 7, 12, 17
        // and 22; the next would end at 29.4, past the limit of 29.
        for (double x = j.left() + 2; x + 2.4 <= j.right() - 1; x += 5) {
            p.drawRect(QRectF{x, j.top() - 13, 2.4, 10});
            p.drawRect(QRectF{x, j.bottom() + 3, 2.4, 10});
        }
        for (double y = j.top() + 2; y + 2.4 <= j.bottom() - 1; y += 5) {
            p.drawRect(QRectF{j.left() - 13, y, 10, 2.4});
            p.drawRect(QRectF{j.right() + 3, y, 10, 2.4});
        }
    }
}

void drawWater(QPainter& p, const SiteWorld& world, double zoom)
{
    // The gradient is fixed to plan coordinates and runs from bank to bank, not along the river's
    // own bounds. If the river moves, these two heights have to move with it.
    QLinearGradient water{QPointF{0, 820}, QPointF{0, 990}};
    water.setColorAt(0, palette::waterShallow);
    water.setColorAt(0.5, palette::waterDeep);
    water.setColorAt(1, palette::waterShallow);
    p.fillPath(world.river, water);
    // Soft ripples.
    RandomSource rng{0x5EED0004};
    p.save();
    // Ripples start at least 10 pixels from the banks but run up to 40 to the right, where the
    // bank may have bent. The clip keeps those ends off the land.
    p.setClipPath(world.river);
    for (int i = 0; i < 160; ++i) {
        const double x{rng.range(kSiteBounds.left(), kSiteBounds.right())};
        const double y{rng.range(northBankY(x) + 10, southBankY(x) - 10)};
        const double len{rng.range(14, 40)};
        p.setPen(QPen{QColor{255, 255, 255, rng.between(40, 90)}, std::max(0.8, 0.7 / zoom), Qt::SolidLine,
                      Qt::RoundCap});
        p.drawLine(QPointF{x, y}, QPointF{x + len, y + 0.5});
    }
    p.restore();
    // Granite edges.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen{palette::granite, 4, Qt::SolidLine, Qt::FlatCap});
    p.drawPolyline(world.northBank);
    p.drawPolyline(world.southBank);
    p.setPen(QPen{QColor{0x9A, 0xA3, 0xA8}, 0.8});
    // The granite line is 4 wide and so reaches 2 pixels to each side of the bank. These thin
    // lines sit on its water side: y grows downwards, so the north bank shifts by +2 and the south
    // bank by -2.
    p.drawPolyline(world.northBank.translated(0, 2));
    p.drawPolyline(world.southBank.translated(0, -2));

    // The pond with its deck.
    QRadialGradient pond{QPointF{340, 228}, 110};
    pond.setColorAt(0, palette::waterDeep);
    pond.setColorAt(1, palette::waterShallow);
    p.fillPath(world.pond, pond);
    p.strokePath(world.pond, QPen{palette::granite, 3});
    p.setPen(QPen{QColor{0x9C, 0x84, 0x66}, 0.5});
    p.setBrush(palette::deck);
    p.drawPath(world.pondDeck);
    // The plank lines span the deck's bounding box and are not clipped to its shape, so they fit a
    // deck that is an upright rectangle.
    for (double x = world.pondDeck.boundingRect().left() + 3; x < world.pondDeck.boundingRect().right(); x += 3) {
        p.drawLine(QPointF{x, world.pondDeck.boundingRect().top()}, QPointF{x, world.pondDeck.boundingRect().bottom()});
    }
    // Water lilies.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor{0x8E, 0xB0, 0x7E});
    for (const QPointF c : {QPointF{280, 226}, QPointF{287, 232}, QPointF{276, 236}, QPointF{360, 252}}) {
        p.drawEllipse(c, 3.2, 3.2);
    }
}

void drawParking(QPainter& p, const SiteWorld& world, double zoom)
{
    const double w{std::max(0.9, 0.8 / zoom)};
    for (const auto& lot : world.parking) {
        p.setPen(QPen{palette::curb, 1.2});
        p.setBrush(palette::parkingAsphalt);
        p.drawRoundedRect(lot.area, 4, 4);
        p.setPen(QPen{palette::marking, w});
        const double rowDepth{17};
        // Rows come in pairs that share an aisle, and the height left after the rows is split
        // between the aisles. Two rows in a lot 50 high leave an aisle of 16. The layout is meant
        // for even row counts from 2 up; fewer than two would make the divisor zero.
        const double aisle{(lot.area.height() - lot.rows * rowDepth) / (lot.rows / 2)};
        for (int row = 0; row < lot.rows; ++row) {
            const int pair{row / 2};
            // Even rows open a pair and odd rows sit across the aisle. With four rows in a lot 100
            // high the aisle is 16 and the rows start at 0, 33, 50 and 83, so the last one ends
            // exactly at 100.
            const double top{lot.area.top() + pair * (2 * rowDepth + aisle) + (row % 2 == 0 ? 0 : rowDepth + aisle)};
            // Bays are 8.5 wide and 17 deep, which leaves room around the 14 by 6.4 body in
            // drawCar().
            for (double x = lot.area.left() + 4; x <= lot.area.right() - 3; x += 8.5) {
                p.drawLine(QPointF{x, top + 1}, QPointF{x, top + rowDepth - 1});
            }
        }
    }
}

void drawCar(QPainter& p, const Car& car)
{
    p.save();
    p.translate(car.pos);
    // Turning after moving spins the car around its own centre. The body lies along the x axis, so
    // angle 0 is level and, with y pointing down, positive angles turn clockwise.
    p.rotate(car.angle);
    p.setPen(QPen{car.colour.darker(140), 0.4});
    p.setBrush(car.colour);
    // The shadow pass in render() repeats this 14 by 6.4 body, so a new size has to be entered
    // there as well.
    p.drawRoundedRect(QRectF{-7, -3.2, 14, 6.4}, 2.2, 2.2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor{0x3A, 0x44, 0x50, 200});
    p.drawRoundedRect(QRectF{1.6, -2.5, 2.4, 5.0}, 0.8, 0.8);
    p.drawRoundedRect(QRectF{-5.2, -2.3, 1.6, 4.6}, 0.6, 0.6);
    p.setBrush(car.colour.lighter(108));
    p.drawRoundedRect(QRectF{-3.4, -2.4, 4.8, 4.8}, 1, 1);
    p.restore();
}

void drawPlayground(QPainter& p, const Playground& pg)
{
    const QRectF r{pg.area};
    p.setPen(QPen{palette::curb, 1.0});
    p.setBrush(pg.variant == 1 ? palette::rubberBlue : palette::rubber);
    p.drawRoundedRect(r, 10, 10);
    // Sandpit.
    p.setBrush(palette::sand);
    p.setPen(QPen{QColor{0xC9, 0xB0, 0x86}, 1.2});
    // The equipment has fixed sizes and hangs from the corners of the area, so a small area makes
    // pieces collide. The sandpit begins 30 above the bottom and the roundabout ends 33 below the
    // top, so they clear each other vertically from a height of 63.
    const QRectF sandpit{r.left() + 8, r.bottom() - 30, 24, 22};
    p.drawRoundedRect(sandpit, 4, 4);
    // A climbing frame: a square deck with a slide, a roundabout, swings.
    p.setPen(QPen{QColor{0x6E, 0x5A, 0x4A}, 0.8});
    p.setBrush(QColor{0xF1, 0xD0, 0x7A});
    // Only the deck is placed by proportion. In an area 100 wide it covers 45 to 65 from the left,
    // and the slide continues to 81.
    const QRectF deck{r.left() + r.width() * 0.45, r.top() + 10, 20, 20};
    p.drawRect(deck);
    p.setBrush(QColor{0x7F, 0xB7, 0xC9});
    p.drawRoundedRect(QRectF{deck.right(), deck.top() + 6, 16, 7}, 3, 3);
    p.setBrush(QColor{0xE0, 0x8A, 0x6C});
    p.drawEllipse(QPointF{r.left() + 22, r.top() + 24}, 9, 9);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF{r.left() + 22, r.top() + 24}, 4, 4);
    p.setPen(QPen{QColor{0x6E, 0x5A, 0x4A}, 1.4, Qt::SolidLine, Qt::RoundCap});
    const double sx{r.right() - 22};
    const double sy{r.bottom() - 20};
    p.drawLine(QPointF{sx - 14, sy}, QPointF{sx + 14, sy});
    p.setPen(QPen{QColor{0xF1, 0xD0, 0x7A}, 3, Qt::SolidLine, Qt::RoundCap});
    p.drawLine(QPointF{sx - 7, sy - 2}, QPointF{sx - 7, sy + 2});
    p.drawLine(QPointF{sx + 7, sy - 2}, QPointF{sx + 7, sy + 2});
    // Spring riders.
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i) {
        p.setBrush(i % 2 == 0 ? QColor{0x8E, 0xC0, 0x8A} : QColor{0xE9, 0xA8, 0x8C});
        p.drawEllipse(QPointF{r.left() + 44 + i * 9, r.bottom() - 12}, 3, 3);
    }
}

void drawCourt(QPainter& p, const QRectF& court, double zoom)
{
    p.setPen(QPen{palette::curb, 1.0});
    p.setBrush(palette::court);
    p.drawRoundedRect(court, 3, 3);
    const QRectF inner{court.adjusted(8, 8, -8, -8)};
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen{QColor{255, 255, 255, 220}, std::max(0.9, 0.8 / zoom)});
    p.drawRect(inner);
    // The halfway line is vertical and the two boxes sit at the left and right ends, so the layout
    // expects a court that is wider than it is high.
    p.drawLine(QPointF{inner.center().x(), inner.top()}, QPointF{inner.center().x(), inner.bottom()});
    p.drawEllipse(inner.center(), 9, 9);
    p.drawRect(QRectF{inner.left(), inner.center().y() - 12, 18, 24});
    p.drawRect(QRectF{inner.right() - 18, inner.center().y() - 12, 18, 24});
}

void drawSportsField(QPainter& p, const QRectF& field)
{
    // A world without a sports field can leave this rectangle empty, and nothing is drawn.
    if (field.isEmpty()) {
        return;
    }
    p.setPen(Qt::NoPen);
    p.setBrush(muted(QColor{0xC9, 0x8E, 0x76}, 0.45));
    // A corner radius just under half the height makes the ends almost semicircular, like a
    // running track: a field 110 high gets a radius of 50.
    p.drawRoundedRect(field, field.height() / 2.2, field.height() / 2.2);
    p.setBrush(muted(QColor{0x9F, 0xBE, 0x86}, 0.45));
    const QRectF pitch{field.adjusted(18, 14, -18, -14)};
    p.drawRect(pitch);
    p.setPen(QPen{QColor{255, 255, 255, 170}, 0.8});
    p.setBrush(Qt::NoBrush);
    p.drawRect(pitch.adjusted(3, 3, -3, -3));
    p.drawLine(QPointF{pitch.center().x(), pitch.top() + 3}, QPointF{pitch.center().x(), pitch.bottom() - 3});
    p.drawEllipse(pitch.center(), 10, 10);
}

void drawBench(QPainter& p, const Bench& bench)
{
    p.save();
    p.translate(bench.pos);
    p.rotate(bench.angle);
    p.setPen(QPen{QColor{0x7A, 0x62, 0x48}, 0.4});
    p.setBrush(palette::deck);
    p.drawRect(QRectF{-4.5, -1.2, 9, 2.4});
    p.restore();
}

void drawTreeCrown(QPainter& p, const Tree& tree)
{
    // The tree carries its own seed, so its crown has the same shape in every picture and does not
    // depend on the trees drawn before it. The order of the random calls below is part of that
    // shape.
    RandomSource rng{tree.seed};
    const double r{tree.radius};
    QPainterPath crown;
    // The lobes overlap the centre circle and each other. Winding fill keeps those overlaps solid,
    // while the default odd-even rule would punch holes into the crown.
    crown.setFillRule(Qt::WindingFill);
    if (tree.conifer) {
        const int spikes{9};
        QPolygonF star;
        for (int i = 0; i < spikes * 2; ++i) {
            // The 18 points are about 0.35 radians apart and two neighbours can close in by at
            // most 0.2, so they stay in order and the star does not cross itself.
            const double a{i * M_PI / spikes + rng.range(-0.1, 0.1)};
            const double d{i % 2 == 0 ? r : r * 0.62};
            star.push_back(tree.pos + QPointF{std::cos(a) * d, std::sin(a) * d});
        }
        crown.addPolygon(star);
    } else {
        crown.addEllipse(tree.pos, r * 0.78, r * 0.78);
        const int lobes{rng.between(5, 7)};
        const double phase{rng.range(0, 2 * M_PI)};
        for (int i = 0; i < lobes; ++i) {
            const double a{phase + i * 2 * M_PI / lobes};
            // Lobes sit 0.36 to 0.46 radii out and are 0.5 to 0.6 radii wide from their centre, so
            // the crown ends between 0.86 and 1.06 radii from the trunk and looks uneven but keeps
            // its size.
            const double d{r * rng.range(0.36, 0.46)};
            const double lr{r * rng.range(0.5, 0.6)};
            crown.addEllipse(tree.pos + QPointF{std::cos(a) * d, std::sin(a) * d}, lr, lr);
        }
    }
    // A thin darker rim: the same crown a touch larger underneath, so no outline has to be traced
    // around the overlapping lobes.
    p.setPen(Qt::NoPen);
    p.setBrush(tree.colour.darker(135));
    const double rim{std::max(0.35, r * 0.05)};
    const QRectF bounds{crown.boundingRect()};
    QTransform grow;
    grow.translate(tree.pos.x(), tree.pos.y());
    // Scaling adds the rim to half the width and half the height. A crown 20 wide with radius 10
    // has a rim of 0.5 and grows by 10.5 / 10 = 1.05. The radius must be above zero, or this
    // divides by zero. The two moves around it keep the tree's position in place.
    grow.scale((bounds.width() / 2 + rim) / (bounds.width() / 2), (bounds.height() / 2 + rim) / (bounds.height() / 2));
    grow.translate(-tree.pos.x(), -tree.pos.y());
    p.drawPath(grow.map(crown));
    // The light spot sits to the upper left, the side of the sun that kShadowPerHeight assumes.
    QRadialGradient shade{tree.pos + QPointF{-r * 0.35, -r * 0.4}, r * 1.3};
    shade.setColorAt(0, tree.colour.lighter(122));
    shade.setColorAt(0.55, tree.colour);
    shade.setColorAt(1, tree.colour.darker(122));
    p.setBrush(shade);
    p.drawPath(crown);
    // A few leafy highlights.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor{255, 255, 240, 46});
    for (int i = 0; i < 3; ++i) {
        // With y pointing down, these angles cover the top of the crown and lean to its left, the
        // lit side.
        const double a{rng.range(-2.6, -1.0)};
        const double d{r * rng.range(0.2, 0.5)};
        p.drawEllipse(tree.pos + QPointF{std::cos(a) * d, std::sin(a) * d}, r * 0.22, r * 0.18);
    }
    p.setBrush(QColor{0x4A, 0x35, 0x25, 120});
    p.drawEllipse(tree.pos, r * 0.07 + 0.3, r * 0.07 + 0.3);
}

void drawRoof(QPainter& p, const Building& b, const QColor& base, const QColor& parapet, const QColor& edge)
{
    const QRectF box{b.footprint.boundingRect()};
    QLinearGradient light{box.topLeft(), box.bottomRight()};
    light.setColorAt(0, base.lighter(102));
    light.setColorAt(1, base.darker(103));
    p.fillPath(b.footprint, light);
    p.save();
    p.setClipPath(b.footprint, Qt::IntersectClip);
    // A stroke is centred on the outline, and the clip hides its outer half: the parapet shows 1.6
    // pixels wide inside the roof and the highlight 0.45. The dark edge follows after the clip is
    // removed, so both of its halves show.
    p.strokePath(b.footprint, QPen{parapet, 3.2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin});
    p.strokePath(b.footprint, QPen{base.lighter(104), 0.9, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin});
    p.restore();
    p.strokePath(b.footprint, QPen{edge, 0.7, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin});
    for (const auto& unit : b.roofUnits) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor{0x3A, 0x40, 0x4A, 40});
        // The small shadow falls to the lower right, in nearly the same direction as the large
        // ones from kShadowPerHeight.
        p.drawRect(unit.translated(1.6, 1.3));
        p.setPen(QPen{edge, 0.5});
        p.setBrush(mix(base, palette::roofUnit, 0.8));
        p.drawRect(unit);
    }
}

void drawCompass(QPainter& p, QPointF c, double r)
{
    p.save();
    p.translate(c);
    p.setPen(QPen{QColor{0x6C, 0x72, 0x73}, 1.0});
    p.setBrush(QColor{255, 255, 255, 190});
    p.drawEllipse(QPointF{0, 0}, r, r);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF{0, 0}, r * 0.78, r * 0.78);
    // The four diagonal points come first so that the main points cover their inner ends.
    for (int i = 0; i < 4; ++i) {
        p.save();
        p.rotate(45 + i * 90);
        const QPointF small[3]{{0, -r * 0.62}, {r * 0.1, 0}, {-r * 0.1, 0}};
        p.setPen(QPen{QColor{0x6C, 0x72, 0x73}, 0.8});
        p.setBrush(QColor{0xE2, 0xE2, 0xDE});
        p.drawPolygon(small, 3);
        p.restore();
    }
    for (int i = 0; i < 4; ++i) {
        p.save();
        p.rotate(i * 90);
        // Each main point is split into a dark left and a light right half, which makes it look
        // folded. Its shoulders lie on the diagonals, where those of the next point land after the
        // 90 degree turn, so the four points join without gaps.
        const QPointF left[3]{{0, -r * 0.95}, {0, 0}, {-r * 0.16, -r * 0.16}};
        const QPointF right[3]{{0, -r * 0.95}, {0, 0}, {r * 0.16, -r * 0.16}};
        // The first point is not turned and so aims at the top of the picture, which the plans
        // treat as north. Only its colours set it apart.
        const bool north{i == 0};
        p.setPen(Qt::NoPen);
        p.setBrush(north ? QColor{0x2F, 0x4B, 0x43} : QColor{0x8A, 0x8F, 0x8E});
        p.drawPolygon(left, 3);
        p.setBrush(north ? QColor{0x4C, 0x73, 0x66} : QColor{0xF4, 0xF3, 0xF0});
        p.drawPolygon(right, 3);
        p.setPen(QPen{QColor{0x5C, 0x62, 0x63}, 0.7});
        p.setBrush(Qt::NoBrush);
        const QPointF outline[4]{{0, -r * 0.95}, {r * 0.16, -r * 0.16}, {0, 0}, {-r * 0.16, -r * 0.16}};
        p.drawPolygon(outline, 4);
        p.restore();
    }
    p.setPen(QPen{QColor{0x5C, 0x62, 0x63}, 0.8});
    p.setBrush(QColor{0xF4, 0xF3, 0xF0});
    p.drawEllipse(QPointF{0, 0}, r * 0.08, r * 0.08);
    p.restore();
}

void drawScaleBar(QPainter& p, QPointF rightEnd, double zoom)
{
    const double pixelsPerMetre{zoom / kMetresPerPlanPixel};
    double metres{10};
    for (const double candidate : {10.0, 20.0, 25.0, 50.0, 100.0}) {
        // The candidates rise, so the last one that fits into 240 pixels wins. At 4 pixels per
        // metre, 50 m takes 200 and 100 m would take 400, so the bar stands for 50 m. If none
        // fits, the starting value of 10 m is used even though it is longer.
        if (candidate * pixelsPerMetre <= 240) {
            metres = candidate;
        }
    }
    const double length{metres * pixelsPerMetre};
    // The given point is the bar's bottom right corner, so a longer bar grows to the left and
    // stays inside the picture's margin.
    const QRectF bar{rightEnd.x() - length, rightEnd.y() - 6, length, 6};
    p.setPen(Qt::NoPen);
    p.setBrush(QColor{255, 255, 255, 190});
    p.drawRoundedRect(bar.adjusted(-6, -6, 6, 6), 4, 4);
    for (int i = 0; i < 4; ++i) {
        p.setBrush(i % 2 == 0 ? QColor{0x4A, 0x52, 0x54} : QColor{0xF6, 0xF5, 0xF2});
        p.drawRect(QRectF{bar.left() + i * length / 4, bar.top(), length / 4, bar.height()});
    }
    p.setPen(QPen{QColor{0x4A, 0x52, 0x54}, 0.8});
    p.setBrush(Qt::NoBrush);
    p.drawRect(bar);
    for (int i = 0; i <= 4; ++i) {
        const double x{bar.left() + i * length / 4};
        // The ends and the middle get ticks of 4 pixels, the quarters ticks of 2.
        p.drawLine(QPointF{x, bar.top() - (i % 2 == 0 ? 4 : 2)}, QPointF{x, bar.top()});
    }
}

// Expects a painter already mapped to plan pixels. The order matters, since later areas cover
// earlier ones: paths lie on the lawns, and water, roads and parking cut across the paths.
void drawGroundLayer(QPainter& p, const SiteWorld& w, double zoom)
{
    // Ground: neighbourhood, the quarter's lawns and paving, the park.
    for (const auto& block : w.neighbourBlocks) {
        p.fillRect(block, palette::neighbourPaving);
    }
    for (const auto& lawn : w.neighbourLawns) {
        p.fillPath(lawn, palette::neighbourLawn);
    }
    drawSportsField(p, w.sportsField);
    p.setPen(QPen{palette::lawnEdge, 1.0});
    p.setBrush(palette::lawn);
    p.drawRect(w.quarter);
    p.fillPath(w.park, palette::parkLawn);
    for (const auto& area : w.pavedAreas) {
        p.setPen(QPen{palette::pathEdge, 0.8});
        p.setBrush(palette::quarterPaving);
        p.drawPath(area);
    }
    // Aprons around the houses.
    for (const auto& b : w.buildings) {
        if (b.house != 0) {
            // The strokes reach 8.5 and 7.5 pixels past the walls, so a 1 pixel border remains
            // around the apron. In a plan the roof later hides the inner half; renderGround()
            // draws no roofs, so there it stays visible.
            p.strokePath(b.footprint, QPen{palette::pathEdge, 17, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin});
            p.strokePath(b.footprint, QPen{palette::quarterPaving, 15, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin});
        }
    }
    // Edges of every path come before the first surface, so crossing paths merge instead of
    // showing an edge across the junction.
    for (const auto& [path, width] : w.paths) {
        p.strokePath(path, QPen{palette::pathEdge, width + 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin});
    }
    for (const auto& [path, width] : w.paths) {
        p.strokePath(path, QPen{palette::path, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin});
    }
    for (const auto& fountain : w.fountains) {
        p.setPen(QPen{palette::granite, 2.5});
        p.setBrush(palette::waterShallow);
        p.drawEllipse(fountain, 13, 13);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor{255, 255, 255, 150});
        p.drawEllipse(fountain, 5, 5);
        p.setBrush(QColor{255, 255, 255, 220});
        p.drawEllipse(fountain, 2, 2);
    }
    drawWater(p, w, zoom);
    drawRoads(p, w, zoom);
    drawParking(p, w, zoom);
    for (const auto& pg : w.playgrounds) {
        drawPlayground(p, pg);
    }
    drawCourt(p, w.court, zoom);
}

// A house plan is about one plot: everything around it recedes behind a light veil, and a dashed
// line marks the plot's boundary.
void veilSurroundings(QPainter& p, const QTransform& siteToView, const SiteWorld& world, int house)
{
    QRectF plot;
    for (const auto& b : world.buildings) {
        if (b.house == house) {
            plot = plot.united(b.footprint.boundingRect());
        }
    }
    // The plot is the box around the house's sections with 26 plan pixels of margin. It is mapped
    // here so that the hole and the dashed line use the same rectangle.
    const QRectF view{siteToView.mapRect(plot.adjusted(-26, -26, 26, 26))};
    const double radius{18 * siteToView.m11()};
    QImage veil{kPlanSize, QImage::Format_ARGB32_Premultiplied};
    veil.fill(Qt::black);
    {
        QPainter vp{&veil};
        vp.setRenderHint(QPainter::Antialiasing);
        // Clear mode makes the shape fully transparent, so the veil is opaque outside the plot and
        // has a hole over it. The inner scope ends this painter before the image is blurred.
        vp.setCompositionMode(QPainter::CompositionMode_Clear);
        vp.setPen(Qt::NoPen);
        vp.setBrush(Qt::black);
        vp.drawRoundedRect(view, radius, radius);
    }
    blurImage(veil, 36);
    QImage tinted{veil};
    {
        QPainter tp{&tinted};
        // SourceIn keeps the blurred alpha and replaces only the colour, so the black mask becomes
        // a light veil that fades out softly towards the plot.
        tp.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tp.fillRect(tinted.rect(), QColor{0xF7, 0xF5, 0xF0});
    }
    p.save();
    p.setOpacity(0.42);
    p.drawImage(0, 0, tinted);
    p.setOpacity(1);
    QPen boundary{QColor{0x6F, 0x8B, 0x6A, 200}, 1.6, Qt::CustomDashLine, Qt::RoundCap};
    // Counted in pen widths of 1.6, this makes dashes of 9.6 and gaps of 6.4 pixels. Round caps
    // add 0.8 at each end of a dash, so the visible gap is 4.8.
    boundary.setDashPattern({6, 4});
    p.setPen(boundary);
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(view, radius, radius);
    p.restore();
}
} // namespace

SitePlanRenderer::SitePlanRenderer() : world_{std::make_unique<SiteWorld>(SiteWorld::build())} {}

// Defined where the full SiteWorld type is known, which a unique_ptr needs in order to delete its
// object.
SitePlanRenderer::~SitePlanRenderer() = default;

SiteModel SitePlanRenderer::model() const
{
    SiteModel model;
    for (const auto& b : world_->buildings) {
        const auto polygons{b.footprint.toSubpathPolygons()};
        // An empty footprint has no outline to take, and front() on an empty list is not allowed.
        if (polygons.empty()) {
            continue;
        }
        // The first subpath is taken as the outer wall and the rest as holes, so a footprint has
        // to start with its outline and may not consist of separate blocks. Heights are rounded to
        // whole floors.
        SiteModel::Volume volume{.outline = polygons.front(),
                                 .floors = static_cast<int>(std::lround(b.height / kFloorHeight)),
                                 .house = b.house};
        for (qsizetype i = 1; i < polygons.size(); ++i) {
            volume.holes.push_back(polygons[i]);
        }
        model.volumes.push_back(std::move(volume));
    }
    for (const auto& tree : world_->trees) {
        model.trees.push_back({tree.pos, tree.radius, tree.colour, tree.conifer});
    }
    for (const auto& polygon : world_->river.toSubpathPolygons()) {
        model.water.push_back(polygon);
    }
    for (const auto& polygon : world_->pond.toSubpathPolygons()) {
        model.water.push_back(polygon);
    }
    model.lights = world_->lamps;
    for (const auto& road : world_->roads) {
        if (road.centre.elementCount() != 2) {
            continue;
        }
        const QLineF centre{road.centre.elementAt(0), road.centre.elementAt(1)};
        const QLineF normal{centre.normalVector().unitVector()};
        // Lights stand 5 plan pixels beyond the asphalt, on the 13 pixel strip of sidewalk that
        // drawRoads() paints. For a road 20 wide that is 15 from the centre line.
        const QPointF side{(normal.p2() - normal.p1()) * (road.width / 2 + 5)};
        // One pair every 40 plan pixels, starting at the road's first end. A road 100 long gets
        // pairs at 0, 40 and 80, so six lights. Curved roads were skipped above because this needs
        // a straight line.
        for (double t = 0; t <= centre.length(); t += 40) {
            const QPointF at{centre.pointAt(t / centre.length())};
            model.lights.push_back(at + side);
            model.lights.push_back(at - side);
        }
    }
    return model;
}

QImage SitePlanRenderer::renderGround(const QRectF& area, double scale) const
{
    QImage image{(area.size() * scale).toSize(), QImage::Format_ARGB32_Premultiplied};
    image.fill(palette::ground);
    QPainter p{&image};
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    // The move is applied to plan points before the scaling, so the area's corner lands on pixel
    // 0, 0. For an area starting at 100, 50 and scale 2, the plan point 110, 60 ends up at 20, 20.
    p.translate(-area.topLeft());
    drawGroundLayer(p, *world_, scale);
    for (const auto& car : world_->cars) {
        drawCar(p, car);
    }
    for (const auto& bench : world_->benches) {
        drawBench(p, bench);
    }
    return image;
}

QImage SitePlanRenderer::renderMasterPlan() const
{
    return render(QTransform{}, 0);
}

QImage SitePlanRenderer::renderHousePlan(const HouseShape& house) const
{
    // houseToSite() leads from the house plan to the master plan, and drawing the site into a
    // house plan needs the way back. A siteScale of 0.5 therefore gives a zoom of 2.
    return render(SiteGeometry::houseToSite(house).inverted(), house.id);
}

QImage SitePlanRenderer::render(const QTransform& siteToView, int featuredHouse) const
{
    const SiteWorld& w{*world_};
    // Reading the zoom from one matrix entry works because the views only scale evenly and shift;
    // a rotation would make this value wrong.
    const double zoom{siteToView.m11()};
    QImage image{kPlanSize, QImage::Format_ARGB32_Premultiplied};
    image.fill(palette::ground);

    {
        // This painter lives in its own scope so that it has finished before compositeMask()
        // changes the image. The next painter on the image is opened only after that.
        QPainter p{&image};
        p.setRenderHint(QPainter::Antialiasing);
        p.setTransform(siteToView);

        drawGroundLayer(p, w, zoom);
    }

    // Shadows of buildings, trees, cars and the bridge, softened together.
    {
        // Shadows are gathered as one black mask and tinted once, so places where several overlap
        // do not get darker.
        QImage shadows{transparentCanvas(kPlanSize)};
        {
            QPainter p{&shadows};
            p.setRenderHint(QPainter::Antialiasing);
            p.setTransform(siteToView);
            for (const auto& b : w.buildings) {
                // A building 40 high casts its shadow 7.6 to the right and 6 down.
                fillSweptShadow(p, b.footprint, kShadowPerHeight * b.height);
            }
            for (const auto& tree : w.trees) {
                // A tree counts as 2.4 times as high as its radius. Radius 10 gives a height of 24
                // and moves the crown's shadow by 4.56 and 3.6.
                const double h{tree.radius * 2.4};
                p.drawEllipse(tree.pos + kShadowPerHeight * h, tree.radius * 0.95, tree.radius * 0.9);
                p.setPen(QPen{Qt::black, tree.radius * 0.16});
                p.drawLine(tree.pos, tree.pos + kShadowPerHeight * h * 0.6);
                // The trunk line needed a pen; without this reset the next crown shadow would get
                // an outline and grow.
                p.setPen(Qt::NoPen);
            }
            for (const auto& car : w.cars) {
                p.save();
                p.translate(car.pos + QPointF{1.6, 1.3});
                p.rotate(car.angle);
                p.drawRoundedRect(QRectF{-7, -3.2, 14, 6.4}, 2, 2);
                p.restore();
            }
            p.drawRect(QRectF{w.bridge.right(), w.bridge.top() + 8, 8, w.bridge.height() - 16});
            for (const auto& lamp : w.lamps) {
                p.setPen(QPen{Qt::black, 0.8});
                p.drawLine(lamp, lamp + kShadowPerHeight * 26);
            }
        }
        // The blur follows the zoom so that shadows look equally soft in plan terms: 7 at zoom 3,
        // and 2 at zoom 1, which is also the lower limit.
        blurImage(shadows, std::max(2, static_cast<int>(std::lround(2.2 * zoom))));
        compositeMask(image, shadows, palette::shadow, 0.30);
    }

    QPainter p{&image};
    p.setRenderHint(QPainter::Antialiasing);
    p.setTransform(siteToView);

    // The bridge's parapets over the water.
    p.setPen(QPen{palette::granite, 3});
    p.drawLine(QPointF{w.bridge.left() + 1.5, w.bridge.top()}, QPointF{w.bridge.left() + 1.5, w.bridge.bottom()});
    p.drawLine(QPointF{w.bridge.right() - 1.5, w.bridge.top()}, QPointF{w.bridge.right() - 1.5, w.bridge.bottom()});

    // Cars, benches and lamps come after the shadow layer, so that shadows do not tint them.
    for (const auto& car : w.cars) {
        drawCar(p, car);
    }
    for (const auto& bench : w.benches) {
        drawBench(p, bench);
    }
    p.setPen(Qt::NoPen);
    for (const auto& lamp : w.lamps) {
        p.setBrush(QColor{0x5A, 0x60, 0x66});
        p.drawEllipse(lamp, 1.3, 1.3);
        p.setBrush(QColor{0xFF, 0xF6, 0xDA});
        p.drawEllipse(lamp, 0.6, 0.6);
    }

    // Roofs: the neighbourhood first, then the houses.
    for (const auto& b : w.buildings) {
        if (b.house == 0) {
            drawRoof(p, b, palette::neighbourRoof, palette::neighbourParapet, palette::neighbourEdge);
        }
    }
    for (const auto& b : w.buildings) {
        if (b.house != 0) {
            // Without a featured house, as on the master plan, the houses all get the bright roof.
            const bool featured{featuredHouse == 0 || b.house == featuredHouse};
            drawRoof(p, b, featured ? palette::roof : palette::otherHouseRoof, palette::roofParapet,
                     palette::roofEdge);
        }
    }
    // Taller sections shade the roofs of lower neighbours.
    {
        QImage roofShadows{transparentCanvas(kPlanSize)};
        QPainterPath roofs;
        {
            QPainter rp{&roofShadows};
            rp.setRenderHint(QPainter::Antialiasing);
            rp.setTransform(siteToView);
            for (const auto& lower : w.buildings) {
                if (lower.house == 0) {
                    continue;
                }
                roofs.addPath(lower.footprint);
                rp.save();
                rp.setClipPath(lower.footprint);
                for (const auto& taller : w.buildings) {
                    // Only sections of the same house shade one another, and only the difference
                    // in height counts. A section 60 high beside one of 40 throws the shadow of a
                    // 20 high block, 3.8 by 3. Equal heights give none.
                    if (taller.house == lower.house && taller.height > lower.height) {
                        fillSweptShadow(rp, taller.footprint, kShadowPerHeight * (taller.height - lower.height));
                    }
                }
                rp.restore();
            }
        }
        blurImage(roofShadows, std::max(2, static_cast<int>(std::lround(1.4 * zoom))));
        {
            QPainter rp{&roofShadows};
            rp.setRenderHint(QPainter::Antialiasing);
            rp.setTransform(siteToView);
            rp.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            roofs.setFillRule(Qt::WindingFill);
            rp.fillPath(roofs, Qt::black);
        }
        // The shadow image is already in picture pixels, so drawing it under siteToView would
        // scale it a second time. The transform comes back below for the trees and names.
        p.resetTransform();
        QImage tinted{roofShadows};
        {
            QPainter tp{&tinted};
            tp.setCompositionMode(QPainter::CompositionMode_SourceIn);
            tp.fillRect(tinted.rect(), palette::shadow);
        }
        p.setOpacity(0.22);
        p.drawImage(0, 0, tinted);
        p.setOpacity(1);
        p.setTransform(siteToView);
    }

    // Trees follow the roofs, since a crown may reach over the edge of one.
    for (const auto& tree : w.trees) {
        drawTreeCrown(p, tree);
    }

    // Street names, quietly on the asphalt.
    p.setFont(labelFont());
    p.setPen(QColor{255, 255, 255, 215});
    for (const auto& label : w.labels) {
        p.save();
        p.translate(label.pos);
        p.rotate(label.angle);
        const QRectF box{-120, -7, 240, 14};
        p.drawText(box, Qt::AlignCenter, label.text);
        p.restore();
    }

    // The veil, compass and scale bar are placed in picture pixels, which keeps the last two
    // equally large and in the same corner at every zoom. They follow the veil so that it does not
    // fade them.
    p.resetTransform();
    if (featuredHouse != 0) {
        veilSurroundings(p, siteToView, w, featuredHouse);
    }
    drawCompass(p, QPointF{1858, 968}, 34);
    drawScaleBar(p, QPointF{1890, 1042}, zoom);
    return image;
}

} // namespace marlowen::demo
