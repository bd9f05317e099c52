/*
 * Builds the scene the site plan is drawn from, in master-plan pixels. The work runs in stages
 * over one SiteWorld, each appending to or filling its lists: grey blocks around the quarter,
 * streets, the river and its park, the quarter itself, then cars and trees. The last two depend on
 * the earlier ones, as cars are placed in the parking lots and trees go where a mask painted from
 * nearly everything else leaves room. Each random stage seeds its own source with a constant, so
 * extra draws in one stage do not shift the number sequence of another.
 */
#include "demo_assets/site_plan/site_world.h"

#include "demo_assets/image_effects.h"
#include "demo_assets/random_source.h"
#include "demo_assets/site_plan/site_geometry.h"

#include <QImage>
#include <QLineF>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace marlowen::demo {

using site::Bench;
using site::Building;
using site::Car;
using site::Label;
using site::ParkingLot;
using site::Playground;
using site::Road;
using site::Tree;

namespace {

// A radius of zero gives plain corners, and a positive one rounds all four equally in both
// directions.
[[nodiscard]] QPainterPath rectPath(const QRectF& rect, double radius = 0)
{
    QPainterPath path;
    if (radius > 0) {
        path.addRoundedRect(rect, radius, radius);
    } else {
        path.addRect(rect);
    }
    return path;
}

// --- the neighbourhood: grey blocks around the quarter -------------------------------------------

enum class BlockStyle { Perimeter,
                        RowsAcross,
                        RowsAlong,
                        Towers,
                        School };

// Callers pass whatever their arithmetic yields, including rectangles with negative width or
// height, and rely on the size test here to drop them. The minimum of 12 also guarantees that the
// 10 by 8 roof unit centred on the slab fits inside its footprint.
void addSlab(SiteWorld& world, const QRectF& rect, int floors)
{
    if (rect.width() < 12 || rect.height() < 12) {
        return;
    }
    Building building{.footprint = rectPath(rect), .height = floors * kFloorHeight};
    const QPointF c{rect.center()};
    building.roofUnits.push_back(QRectF{c.x() - 5, c.y() - 4, 10, 8});
    world.buildings.push_back(std::move(building));
}

// Splits [a, b] into one to three runs with gaps between them.
[[nodiscard]] std::vector<std::pair<double, double>> runs(double a, double b, RandomSource& rng)
{
    std::vector<std::pair<double, double>> out;
    // Longer stretches get more pieces: up to 140 px stays whole, up to 260 may split in two, and
    // beyond that there are two or three. A reversed range, with b below a, also comes out as one
    // piece, of negative length, which addSlab then discards.
    const int pieces{(b - a) > 260 ? rng.between(2, 3) : ((b - a) > 140 ? rng.between(1, 2) : 1)};
    const double gap{rng.range(14, 22)};
    // The pieces and gaps together fill [a, b] exactly. A 360 px stretch in three pieces with gaps
    // of 20 gives (360 - 40) / 3, or about 106.7 px each.
    const double piece{(b - a - gap * (pieces - 1)) / pieces};
    for (int i = 0; i < pieces; ++i) {
        const double start{a + i * (piece + gap)};
        out.emplace_back(start, start + piece);
    }
    return out;
}

// Fills one street block according to its style. Buildings keep 12 px inside the block's edge, and
// the slab depth is drawn once so that every slab of a perimeter or row block is equally deep.
void addBlock(SiteWorld& world, const QRectF& block, BlockStyle style, RandomSource& rng)
{
    world.neighbourBlocks.push_back(block);
    const QRectF r{block.adjusted(12, 12, -12, -12)};
    const double depth{rng.range(34, 42)};
    switch (style) {
    case BlockStyle::Perimeter: {
        for (const auto& [a, b] : runs(r.left(), r.right(), rng)) {
            addSlab(world, QRectF{QPointF{a, r.top()}, QPointF{b, r.top() + depth}}, rng.between(6, 12));
        }
        for (const auto& [a, b] : runs(r.left(), r.right(), rng)) {
            addSlab(world, QRectF{QPointF{a, r.bottom() - depth}, QPointF{b, r.bottom()}}, rng.between(6, 12));
        }
        // The side wings start 16 px clear of the top and bottom rows. In a low block there may be
        // no room: 138 px high leaves 114 after the inset, so a depth of 34 gives wings 14 long,
        // while a depth of 40 gives 2 and addSlab drops them.
        for (const auto& [a, b] : runs(r.top() + depth + 16, r.bottom() - depth - 16, rng)) {
            addSlab(world, QRectF{QPointF{r.left(), a}, QPointF{r.left() + depth, b}}, rng.between(5, 10));
            addSlab(world, QRectF{QPointF{r.right() - depth, a}, QPointF{r.right(), b}}, rng.between(5, 10));
        }
        // The courtyard lawn stays 14 px away from the slabs on all four sides, and is left out
        // when too little remains between them.
        const QRectF yard{r.adjusted(depth + 14, depth + 14, -depth - 14, -depth - 14)};
        if (yard.width() > 30 && yard.height() > 30) {
            world.neighbourLawns.push_back(rectPath(yard, 14));
        }
        break;
    }
    case BlockStyle::RowsAcross:
    case BlockStyle::RowsAlong: {
        // Rows are stepped along x when vertical is true, so the slabs themselves run from top to
        // bottom; otherwise they are stepped along y and run left to right. All the paired
        // expressions below follow this one switch.
        const bool vertical{style == BlockStyle::RowsAcross};
        const double span{vertical ? r.width() : r.height()};
        // Rounding down keeps each row's share of the span at 88 px or more whenever there are
        // several rows. A span of 256 gives two rows with a pitch of 128, and a span under 88
        // still gets one row.
        const int count{std::max(1, static_cast<int>(span / 88))};
        const double pitch{span / count};
        for (int i = 0; i < count; ++i) {
            // Centres the slab within its own pitch, so half the spare width lies on either side
            // of it.
            const double offset{(vertical ? r.left() : r.top()) + i * pitch + (pitch - depth) / 2};
            const double from{vertical ? r.top() : r.left()};
            const double to{vertical ? r.bottom() : r.right()};
            for (const auto& [a, b] : runs(from + 6, to - 6, rng)) {
                const QRectF slab{vertical ? QRectF{QPointF{offset, a}, QPointF{offset + depth, b}}
                                           : QRectF{QPointF{a, offset}, QPointF{b, offset + depth}}};
                addSlab(world, slab, rng.between(5, 14));
            }
            // Lawns lie between neighbouring rows only, hence none after the last. The gap is
            // pitch - depth, and the lawn leaves 10 px of it at each slab. With a pitch of at
            // least 88 and a depth of at most 42, the lawn is never narrower than 26.
            if (i + 1 < count) {
                const double lawnAt{offset + depth + 10};
                const double lawnSize{pitch - depth - 20};
                world.neighbourLawns.push_back(rectPath(vertical
                                                            ? QRectF{lawnAt, r.top() + 8, lawnSize, r.height() - 16}
                                                            : QRectF{r.left() + 8, lawnAt, r.width() - 16, lawnSize},
                                                        8));
            }
        }
        break;
    }
    case BlockStyle::Towers: {
        // The lawn covers nearly the whole block, under the towers too; plantingMask later cuts
        // the footprints out of it, so trees do not grow through them.
        world.neighbourLawns.push_back(rectPath(r.adjusted(6, 6, -6, -6), 18));
        const int columns{std::max(1, static_cast<int>(r.width() / 110))};
        const int rows{std::max(1, static_cast<int>(r.height() / 110))};
        for (int i = 0; i < columns; ++i) {
            for (int j = 0; j < rows; ++j) {
                // A tower reaches at most 29 px from its centre and the centre moves by at most
                // 10, so it stays within 39 px of the middle of its cell. In cells of 110 px or
                // more that leaves at least 32 px between neighbouring towers.
                const double size{rng.range(46, 58)};
                const QPointF c{r.left() + (i + 0.5) * r.width() / columns + rng.range(-10, 10),
                                r.top() + (j + 0.5) * r.height() / rows + rng.range(-10, 10)};
                addSlab(world, QRectF{c.x() - size / 2, c.y() - size / 2, size, size}, rng.between(14, 22));
            }
        }
        break;
    }
    case BlockStyle::School: {
        // An H-shaped school with its sports field.
        const double top{r.top() + 20};
        // The three rectangles share edges, and simplified() merges them into one outline so that
        // no inner seams remain in the footprint.
        QPainterPath h;
        h.setFillRule(Qt::WindingFill);
        h.addRect(QRectF{r.left() + 20, top, 36, 150});
        h.addRect(QRectF{r.right() - 56, top, 36, 150});
        h.addRect(QRectF{r.left() + 56, top + 56, r.width() - 112, 36});
        world.buildings.push_back(Building{.footprint = h.simplified(), .height = 4 * kFloorHeight, .roofUnits = {QRectF{r.left() + 30, top + 20, 12, 10}, QRectF{r.right() - 46, top + 110, 12, 10}}});
        // There is a single sports field, so a second School block would overwrite the first one's
        // field while keeping both buildings. The field ends 10 px above the inset block edge.
        world.sportsField = QRectF{r.left() + 18, top + 190, r.width() - 36, r.bottom() - top - 200};
        world.neighbourLawns.push_back(rectPath(QRectF{r.left() + 4, top + 170, r.width() - 8,
                                                       r.bottom() - top - 166},
                                                10));
        break;
    }
    }
}

// The block edges are hand-matched to layOutRoads and leave 12 px behind the kerb. Alder Street
// spans y 96 to 128, for example, so blocks above it end at 84 and those below start at 140.
// Moving a street means moving the blocks on both sides.
void layOutNeighbourhood(SiteWorld& world)
{
    // All blocks draw from this one source in turn, so adding, resizing or reordering a block
    // changes the buildings of every block after it.
    RandomSource rng{0x5EED0001};
    // North of Alder Street.
    addBlock(world, QRectF{QPointF{-160, -120}, QPointF{120, 84}}, BlockStyle::RowsAlong, rng);
    addBlock(world, QRectF{QPointF{176, -120}, QPointF{560, 84}}, BlockStyle::Perimeter, rng);
    addBlock(world, QRectF{QPointF{576, -120}, QPointF{980, 84}}, BlockStyle::RowsAlong, rng);
    addBlock(world, QRectF{QPointF{996, -120}, QPointF{1392, 84}}, BlockStyle::Perimeter, rng);
    addBlock(world, QRectF{QPointF{1510, -120}, QPointF{1734, 84}}, BlockStyle::Towers, rng);
    addBlock(world, QRectF{QPointF{1786, -120}, QPointF{2080, 84}}, BlockStyle::Perimeter, rng);
    // West and east of the quarter.
    addBlock(world, QRectF{QPointF{-160, 140}, QPointF{120, 640}}, BlockStyle::RowsAcross, rng);
    addBlock(world, QRectF{QPointF{1510, 140}, QPointF{1734, 640}}, BlockStyle::School, rng);
    addBlock(world, QRectF{QPointF{1786, 140}, QPointF{2080, 380}}, BlockStyle::Perimeter, rng);
    addBlock(world, QRectF{QPointF{1786, 396}, QPointF{2080, 640}}, BlockStyle::Towers, rng);
    // Across the river.
    const double far{1062};
    addBlock(world, QRectF{QPointF{-160, far}, QPointF{684, 1200}}, BlockStyle::RowsAcross, rng);
    addBlock(world, QRectF{QPointF{716, far}, QPointF{1392, 1200}}, BlockStyle::Perimeter, rng);
    addBlock(world, QRectF{QPointF{1510, far}, QPointF{2080, 1200}}, BlockStyle::RowsAcross, rng);
}

// --- roads -----------------------------------------------------------------------------------------

void layOutRoads(SiteWorld& world)
{
    auto add = [&world](QPointF a, QPointF b, double width, Road::Marking marking) {
        world.roads.push_back(Road{.centre = segmentPath(a, b), .width = width, .marking = marking});
    };
    add({-160, 112}, {2080, 112}, 32, Road::Marking::Centre);   // Alder Street
    add({148, -120}, {148, 684}, 32, Road::Marking::Centre);    // Mill Lane
    add({1420, -120}, {1420, 1200}, 32, Road::Marking::OneWay); // Linden Boulevard
    add({1482, -120}, {1482, 1200}, 32, Road::Marking::OneWay);
    add({-160, 684}, {2080, 684}, 64, Road::Marking::Avenue);  // Riverside Avenue
    add({1760, -120}, {1760, 684}, 28, Road::Marking::Centre); // Orchard Lane
    add({700, 1030}, {700, 1200}, 28, Road::Marking::Centre);

    // Willow Embankment follows the far bank.
    QList<QPointF> bank;
    // Sampling the bank function keeps the street parallel to the water; the offset of 44 is to
    // the centre line, which puts the near kerb 30 px from the bank.
    for (double x = -160; x <= 2080; x += 40) {
        bank.push_back({x, southBankY(x) + 44});
    }
    world.roads.push_back(Road{.centre = smoothOpenPath(bank), .width = 28, .marking = Road::Marking::Centre});

    // Fills the space between the two carriageways: 1420 + 16 is 1436 and 1482 - 16 is 1466. Its
    // middle, x 1451, is the position used for the bridge, the lamp gap, the traffic gaps and the
    // median trees.
    world.median = QRectF{QPointF{1436, -120}, QPointF{1466, 1200}};
    // These are written out by hand where streets cross and do not follow changes to the roads
    // above. The first one takes its x range from Mill Lane, 148 plus or minus 16, and its y range
    // from Alder Street, 112 plus or minus 16.
    world.junctions = {
        QRectF{QPointF{132, 96}, QPointF{164, 128}},
        QRectF{QPointF{1404, 96}, QPointF{1498, 128}},
        QRectF{QPointF{1746, 96}, QPointF{1774, 128}},
        QRectF{QPointF{132, 652}, QPointF{164, 716}},
        QRectF{QPointF{1404, 652}, QPointF{1498, 716}},
        QRectF{QPointF{1746, 652}, QPointF{1774, 716}},
        QRectF{QPointF{1404, southBankY(1451) + 28}, QPointF{1498, southBankY(1451) + 60}},
        QRectF{QPointF{686, southBankY(700) + 30}, QPointF{714, southBankY(700) + 58}},
    };
    // The deck overlaps both banks far enough to cover the promenades at x 1451: their outer edges
    // lie 16 px inland on the north side and 16 on the south, against 22 and 18 here.
    world.bridge = QRectF{QPointF{1390, northBankY(1451) - 22}, QPointF{1512, southBankY(1451) + 18}};

    world.labels = {
        {QStringLiteral("Alder Street"), {470, 112}, 0},
        {QStringLiteral("Alder Street"), {1640, 112}, 0},
        {QStringLiteral("Riverside Avenue"), {840, 676}, 0},
        {QStringLiteral("Riverside Avenue"), {1640, 676}, 0},
        {QStringLiteral("Mill Lane"), {148, 400}, -90},
        {QStringLiteral("Linden Boulevard"), {1420, 400}, -90},
        {QStringLiteral("Orchard Lane"), {1760, 400}, -90},
        {QStringLiteral("Willow Embankment"), {980, southBankY(980) + 44}, 0},
    };
}

// --- the river and the park along it ---------------------------------------------------------------

void layOutRiver(SiteWorld& world)
{
    for (double x = kSiteBounds.left(); x <= kSiteBounds.right() + 1; x += 10) {
        world.northBank.push_back({x, northBankY(x)});
        world.southBank.push_back({x, southBankY(x)});
    }
    // The north bank is walked left to right and the south bank back right to left. Appending the
    // south bank in its stored order would make the outline cross itself.
    QPolygonF water{world.northBank};
    for (auto it = world.southBank.crbegin(); it != world.southBank.crend(); ++it) {
        water.push_back(*it);
    }
    world.river.addPolygon(water);
    world.river.closeSubpath();

    // The park shares the river's north bank points, so the two areas meet without a gap or an
    // overlap.
    QPolygonF park;
    park.push_back({kSiteBounds.left(), 728});
    park.push_back({kSiteBounds.right(), 728});
    for (auto it = world.northBank.crbegin(); it != world.northBank.crend(); ++it) {
        park.push_back(*it - QPointF{0, 0});
    }
    world.park.addPolygon(park);
    world.park.closeSubpath();

    // Promenades along both banks, and a winding walk through the park.
    QList<QPointF> north;
    QList<QPointF> south;
    for (double x = kSiteBounds.left(); x <= kSiteBounds.right(); x += 40) {
        north.push_back({x, northBankY(x) - 9});
        south.push_back({x, southBankY(x) + 10});
    }
    world.paths.emplace_back(smoothOpenPath(north), 14);
    world.paths.emplace_back(smoothOpenPath(south), 12);
    QList<QPointF> walk;
    // The walk swings between y 754 and 786, which keeps it below the park's top edge at 728 and
    // above the river, whose north bank never rises past 811.
    for (double x = kSiteBounds.left(); x <= kSiteBounds.right(); x += 120) {
        walk.push_back({x, 770 + 16 * std::sin(x / 150)});
    }
    world.paths.emplace_back(smoothOpenPath(walk), 8);
    // Each link slants 30 px to the right and ends on the promenade's centre line, so its end must
    // use the bank height at x + 30, not at x.
    for (double x : {260.0, 700.0, 1100.0, 1700.0}) {
        world.paths.emplace_back(segmentPath({x, 728}, {x + 30, northBankY(x + 30) - 9}), 7);
    }
    // Lamps stand 17 px from the bank, just past the promenade's edge at 16. The gap around x 1451
    // keeps them off the bridge, which reaches 61 px to either side.
    for (double x = -120; x < 2080; x += 64) {
        if (std::abs(x - 1451) > 80) {
            world.lamps.push_back({x, northBankY(x) - 17});
        }
    }
    for (double x : {120.0, 420.0, 880.0, 1260.0, 1640.0, 1900.0}) {
        world.benches.push_back({{x, northBankY(x) - 19}, 0});
    }
}

// --- the quarter -------------------------------------------------------------------------------------

void layOutQuarter(SiteWorld& world)
{
    world.quarter = QRectF{QPointF{176, 140}, QPointF{1392, 640}};

    for (const auto& house : SiteGeometry::houses()) {
        const QTransform toSite{SiteGeometry::houseToSite(house)};
        const auto paths{SiteGeometry::sitePaths(house)};
        // Footprints and sections are matched by index, so sitePaths must return one path per
        // section in the same order.
        for (std::size_t i = 0; i < house.sections.size(); ++i) {
            Building building{.footprint = paths[i],
                              .height = house.sections[i].floors * kFloorHeight,
                              .house = house.id};
            for (const auto& unit : house.sections[i].roofUnits) {
                // Roof units are given in the house's own coordinates. mapRect returns an upright
                // bounding rectangle, so a rotating transform would enlarge the unit instead of
                // turning it.
                building.roofUnits.push_back(toSite.mapRect(unit));
            }
            world.buildings.push_back(std::move(building));
        }
    }

    // Parking, play and sport.
    world.parking = {ParkingLot{.area = {200, 520, 176, 72}, .rows = 2},
                     ParkingLot{.area = {1184, 470, 196, 136}, .rows = 4}};
    // Assigned rather than appended, like the parking and paved areas around it, so anything added
    // to these lists earlier would be lost.
    world.playgrounds = {Playground{.area = {748, 388, 100, 84}, .variant = 0},
                         Playground{.area = {560, 428, 72, 100}, .variant = 1},
                         Playground{.area = {1044, 268, 70, 62}, .variant = 2}};
    world.court = QRectF{992, 474, 150, 84};

    // Hard landscape: entrance plazas, the southern promenade and the alleys between the houses.
    world.pavedAreas = {
        rectPath(QRectF{QPointF{176, 600}, QPointF{1392, 624}}),
        rectPath(QRectF{QPointF{628, 140}, QPointF{662, 640}}),
        rectPath(QRectF{QPointF{928, 140}, QPointF{954, 640}}),
        rectPath(QRectF{QPointF{1180, 460}, QPointF{1392, 616}}, 10),
        rectPath(QRectF{QPointF{176, 512}, QPointF{386, 600}}, 10),
        rectPath(QRectF{QPointF{982, 464}, QPointF{1152, 568}}, 8),
    };
    // Centred where the alley from x 628 to 662 meets the promenade from y 600 to 624, which gives
    // (645, 612). The fountain repeats this centre and has to move with it.
    QPainterPath plaza;
    plaza.addEllipse(QPointF{645, 612}, 34, 26);
    world.pavedAreas.push_back(plaza);
    QPainterPath northPlaza;
    northPlaza.addEllipse(QPointF{645, 158}, 30, 20);
    world.pavedAreas.push_back(northPlaza);
    world.fountains = {QPointF{645, 612}};

    // Driveways into the car parks.
    world.pavedAreas.push_back(rectPath(QRectF{QPointF{164, 546}, QPointF{204, 566}}));
    // Each driveway runs from the kerb to 4 px inside its lot. Here 1404 is the west edge of
    // Linden Boulevard and 1376 lies within the lot's right edge at 1380.
    world.pavedAreas.push_back(rectPath(QRectF{QPointF{1376, 528}, QPointF{1404, 548}}));

    // The pond garden north of house 16.
    world.pond = smoothClosedPath({{250, 200}, {300, 182}, {370, 188}, {420, 212}, {430, 246}, {392, 270}, {330, 268}, {282, 256}, {246, 236}});
    world.pondDeck = rectPath(QRectF{384, 236, 34, 14}, 2);
    world.paths.emplace_back(smoothClosedPath({{228, 198}, {300, 166}, {390, 170}, {448, 206}, {452, 258}, {396, 292}, {320, 290}, {250, 268}, {222, 236}}),
                             8);
    world.paths.emplace_back(smoothOpenPath({{176, 150}, {212, 176}, {244, 186}}), 8);
    // The paths join up through repeated coordinates: (448, 206) here and (320, 290) below are
    // both points of the loop around the pond. Moving a point of the loop means moving the path
    // that starts there.
    world.paths.emplace_back(smoothOpenPath({{448, 206}, {540, 214}, {628, 190}}), 8);
    world.paths.emplace_back(smoothOpenPath({{320, 290}, {300, 318}, {250, 346}, {196, 372}, {176, 380}}), 7);

    // The courtyard of house 17: a walk from the west gate to the east gate past the playground.
    world.paths.emplace_back(smoothOpenPath({{662, 346}, {712, 346}, {770, 330}, {826, 350}, {870, 386}, {928, 392}}),
                             8);
    // Starts at the middle of the playground's lower edge and ends on the promenade's upper edge
    // at y 600.
    world.paths.emplace_back(smoothOpenPath({{798, 472}, {792, 500}, {760, 520}, {770, 560}, {770, 600}}), 7);
    world.paths.emplace_back(smoothOpenPath({{826, 350}, {820, 370}, {810, 388}}), 6);

    // House 146: from the alley into the pocket garden and down to the court.
    world.paths.emplace_back(smoothOpenPath({{954, 250}, {1000, 240}, {1030, 260}, {1044, 290}}), 7);
    world.paths.emplace_back(smoothOpenPath({{1204, 260}, {1230, 300}, {1262, 320}, {1300, 330}}), 7);
    world.paths.emplace_back(smoothOpenPath({{954, 470}, {970, 520}, {982, 560}, {990, 600}}), 7);

    // House 16: along its south front.
    world.paths.emplace_back(smoothOpenPath({{386, 540}, {440, 548}, {520, 556}, {560, 540}, {590, 532}}), 8);
    world.paths.emplace_back(smoothOpenPath({{176, 440}, {196, 450}, {208, 470}, {212, 512}}), 7);

    // Front gardens along Alder Street.
    world.paths.emplace_back(segmentPath({662, 152}, {1392, 152}), 7);

    // Inserted at the end because layOutRiver has already put the promenade benches in this list.
    world.benches.insert(world.benches.end(), {Bench{{300, 282}, 8}, Bench{{258, 188}, -20}, Bench{{400, 294}, -10}, Bench{{700, 600}, 0}, Bench{{600, 600}, 0}, Bench{{780, 336}, -10}, Bench{{1250, 310}, 30}, Bench{{862, 456}, 90}});
}

// Fills the parking lots first and then the streets, so layOutQuarter must already have set the
// lots. The lanes below are fixed coordinates that have to agree with layOutRoads.
void addCars(SiteWorld& world)
{
    RandomSource rng{0x5EED0002};
    const std::vector<QColor> paints{QColor{0xF2, 0xF2, 0xF0}, QColor{0xC9, 0xCC, 0xD0}, QColor{0x5A, 0x5F, 0x66},
                                     QColor{0x2E, 0x33, 0x3B}, QColor{0x3E, 0x55, 0x78}, QColor{0x8A, 0x3B, 0x3B}, QColor{0xE8, 0xE4, 0xDA},
                                     QColor{0x6F, 0x7D, 0x6A}};
    auto paint = [&]() { return paints[static_cast<std::size_t>(rng.between(0, static_cast<int>(paints.size()) - 1))]; };
    constexpr double stall{8.5};
    for (const auto& lot : world.parking) {
        const double rowDepth{17};
        // Rows come in pairs facing a shared aisle, so a lot needs an even number of rows, at
        // least two. The lot 72 high with two rows gets an aisle of 72 - 34 = 38.
        const double aisle{(lot.area.height() - lot.rows * rowDepth) / (lot.rows / 2)};
        for (int row = 0; row < lot.rows; ++row) {
            const int pair{row / 2};
            // Even rows open a pair and odd rows lie across the aisle. For the lot at y 470 with
            // four rows the aisle is 34, giving tops of 470, 521, 538 and 589; the second and
            // third rows stand back to back, and the last ends on the lot's edge at 606.
            const double top{lot.area.top() + pair * (2 * rowDepth + aisle) + (row % 2 == 0 ? 0 : rowDepth + aisle)};
            for (double x = lot.area.left() + 4; x + stall <= lot.area.right() - 3; x += stall) {
                if (rng.chance(0.72)) {
                    // Cars in odd rows are turned half round to face the other way, and the small
                    // random shift and turn keep the rows from looking ruled.
                    world.cars.push_back(Car{{x + stall / 2, top + rowDepth / 2 + rng.range(-0.6, 0.6)},
                                             90 + (row % 2 == 0 ? 0 : 180) + rng.range(-2, 2),
                                             paint()});
                }
            }
        }
    }
    // Traffic.
    for (double x = -120; x < 2080; x += rng.range(60, 170)) {
        // Leaves the crossings empty: the wide gap at 1451 spans both carriageways of the
        // boulevard, and the other two are Mill Lane and Orchard Lane. The random step is taken
        // even when a position is skipped.
        if (std::abs(x - 1451) > 60 && std::abs(x - 148) > 30 && std::abs(x - 1760) > 30) {
            world.cars.push_back(Car{{x, rng.chance(0.5) ? 668.0 : 676.0}, 0, paint()});
        }
    }
    for (double x = -100; x < 2080; x += rng.range(80, 200)) {
        if (std::abs(x - 1451) > 60 && std::abs(x - 148) > 30 && std::abs(x - 1760) > 30) {
            world.cars.push_back(Car{{x, rng.chance(0.5) ? 692.0 : 700.0}, 180, paint()});
        }
    }
    for (double y = -100; y < 1200; y += rng.range(90, 220)) {
        // The gap is larger at 684 because the avenue is 64 px wide, twice the width of Alder
        // Street.
        if (std::abs(y - 112) > 40 && std::abs(y - 684) > 50) {
            world.cars.push_back(Car{{rng.chance(0.5) ? 1412.0 : 1428.0, y}, 90, paint()});
        }
    }
    for (double y = -60; y < 1200; y += rng.range(90, 220)) {
        if (std::abs(y - 112) > 40 && std::abs(y - 684) > 50) {
            world.cars.push_back(Car{{rng.chance(0.5) ? 1474.0 : 1490.0, y}, -90, paint()});
        }
    }
    for (double x = -120; x < 2080; x += rng.range(120, 260)) {
        if (std::abs(x - 1451) > 60 && std::abs(x - 148) > 30 && std::abs(x - 1760) > 30) {
            world.cars.push_back(Car{{x, rng.chance(0.5) ? 104.0 : 120.0}, rng.chance(0.5) ? 0.0 : 180.0, paint()});
        }
    }
}

// --- trees -------------------------------------------------------------------------------------------

// Where trees may stand: lawns and planted strips, clear of buildings, roads, water and play areas.
[[nodiscard]] QImage plantingMask(const SiteWorld& world)
{
    // One mask pixel stands for one plan pixel, and the translation lets everything be painted in
    // plan coordinates. Only alpha carries meaning: opaque is plantable, transparent is not.
    QImage mask{kSiteBounds.size().toSize(), QImage::Format_ARGB32_Premultiplied};
    mask.fill(Qt::transparent);
    QPainter p{&mask};
    p.translate(-kSiteBounds.topLeft());
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRect(world.quarter);
    p.drawPath(world.park);
    for (const auto& lawn : world.neighbourLawns) {
        p.drawPath(lawn);
    }
    p.drawRect(world.median.adjusted(3, 0, -3, 0));
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.drawRect(world.bridge);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Strips behind the kerbs.
    p.drawRect(QRectF{QPointF{-160, 84}, QPointF{2080, 90}});
    p.drawRect(QRectF{QPointF{-160, 722}, QPointF{2080, 728}});

    // From here on shapes erase instead of paint. All fills must come before this point, since a
    // lawn painted later would cover up a road or building already cut out. The black pens and
    // brushes only decide which pixels are hit, not their colour.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    // Half of the pen falls outside the outline, so trunks keep 11 px away from walls.
    QPen clear{Qt::black, 22, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin};
    for (const auto& b : world.buildings) {
        p.setPen(clear);
        p.setBrush(Qt::black);
        p.drawPath(b.footprint);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    for (const auto& road : world.roads) {
        // The extra 8 px adds a margin of 4 beyond each kerb.
        p.strokePath(road.centre, QPen{Qt::black, road.width + 8, Qt::SolidLine, Qt::FlatCap});
    }
    p.drawPath(world.river);
    p.drawPath(world.pond);
    for (const auto& area : world.pavedAreas) {
        p.drawPath(area);
    }
    for (const auto& lot : world.parking) {
        p.drawRect(lot.area.adjusted(-6, -6, 6, 6));
    }
    for (const auto& pg : world.playgrounds) {
        p.drawRect(pg.area.adjusted(-4, -4, 4, 4));
    }
    p.drawRect(world.court.adjusted(-6, -6, 6, 6));
    p.drawRect(world.sportsField.adjusted(-4, -4, 4, 4));
    p.drawRect(world.bridge);
    for (const auto& [path, width] : world.paths) {
        p.strokePath(path, QPen{Qt::black, width + 2, Qt::SolidLine, Qt::RoundCap});
    }
    return mask;
}

// Plants in order of importance: rows, then groves, then scattered trees. Each tree must fit among
// those already standing, so whatever is planted earlier wins the space.
void plantTrees(SiteWorld& world)
{
    const QImage mask{plantingMask(world)};
    auto plantable = [&mask](QPointF p) {
        const QPoint q{(p - kSiteBounds.topLeft()).toPoint()};
        // The bounds test has to come first, because reading a pixel outside the image is not
        // valid.
        return mask.rect().contains(q) && qAlpha(mask.pixel(q)) > 200;
    };
    // Spatial hash so trees keep their distance.
    constexpr double cell{24};
    std::unordered_map<std::int64_t, std::vector<std::size_t>> grid;
    // Packs both cell numbers into one key. The unsigned cast stops a negative gy from spreading
    // its sign bits over the half that holds gx.
    auto key = [](int gx, int gy) { return (static_cast<std::int64_t>(gx) << 32) ^ static_cast<std::uint32_t>(gy); };
    auto fits = [&](QPointF p, double r) {
        const int gx{static_cast<int>(std::floor(p.x() / cell))};
        const int gy{static_cast<int>(std::floor(p.y() / cell))};
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                const auto it{grid.find(key(gx + dx, gy + dy))};
                if (it == grid.end()) {
                    continue;
                }
                for (const auto index : it->second) {
                    const Tree& other{world.trees[index]};
                    // The factor lets crowns overlap a little: two trees of radius 10 may stand
                    // 15.6 px apart instead of 20.
                    if (QLineF{p, other.pos}.length() < (r + other.radius) * 0.78) {
                        return false;
                    }
                }
            }
        }
        return true;
    };
    auto insert = [&](Tree tree) {
        const int gx{static_cast<int>(std::floor(tree.pos.x() / cell))};
        const int gy{static_cast<int>(std::floor(tree.pos.y() / cell))};
        // The size before the push is the new tree's index, so this line must precede the
        // push_back. Indices stay valid when the vector grows, where pointers would not.
        grid[key(gx, gy)].push_back(world.trees.size());
        world.trees.push_back(tree);
    };

    RandomSource rng{0x5EED0003};
    const std::vector<QColor> greens{QColor{0x8F, 0xB3, 0x78}, QColor{0x7E, 0xA7, 0x6C}, QColor{0x9C, 0xBC, 0x82},
                                     QColor{0x73, 0x9D, 0x66}, QColor{0xA7, 0xC2, 0x7E}, QColor{0x86, 0xAE, 0x84}};
    const std::vector<QColor> accents{QColor{0xC8, 0xB8, 0x6E}, QColor{0xB5, 0xC4, 0x74}, QColor{0xD0, 0xA9, 0x86}};
    auto colour = [&](bool inQuarter) {
        QColor c{rng.chance(0.07) ? accents[static_cast<std::size_t>(rng.between(0, 2))]
                                  : greens[static_cast<std::size_t>(rng.between(0, 5))]};
        return inQuarter ? c : muted(c, 0.45);
    };
    auto tryPlant = [&](QPointF p, double r, bool inQuarter, bool conifer) {
        if (!fits(p, r)) {
            return false;
        }
        // Tests the centre and four points at 0.6 of the radius, so a crown may hang over an edge
        // but the middle of the tree may not. Colour and the final random value are drawn only
        // after all tests pass, so a change to the mask also alters the trees that follow.
        for (const QPointF d : {QPointF{0, 0}, QPointF{r * 0.6, 0}, QPointF{-r * 0.6, 0}, QPointF{0, r * 0.6},
                                QPointF{0, -r * 0.6}}) {
            if (!plantable(p + d)) {
                return false;
            }
        }
        insert(Tree{p, r, conifer ? muted(QColor{0x5E, 0x86, 0x62}, inQuarter ? 0.0 : 0.45) : colour(inQuarter),
                    conifer, rng.next()});
        return true;
    };

    // Street trees in rows.
    for (double x = -150; x < 2080; x += 30) {
        tryPlant({x, 87}, 8.5, false, false);
        tryPlant({x + 15, 725}, 9, true, false);
    }
    // Runs the full height of the median without gaps of its own; the mask refuses the positions
    // on crossing streets and on the bridge.
    for (double y = -110; y < 1200; y += 28) {
        tryPlant({1451, y}, 9, true, false);
    }
    for (double x = 190; x < 1392; x += 26) {
        // This row fits between the promenade, which ends at y 624, and the quarter's edge at 640:
        // the tested points lie from 625.9 to 636.1.
        tryPlant({x, 631}, 8.5, true, false);
        tryPlant({x + 6, 143}, 8, true, false);
    }
    // Groves in the park and the courtyards, then scattered trees to fill in.
    const std::vector<QPointF> groves{{80, 790}, {480, 760}, {950, 790}, {1280, 800}, {1640, 770}, {1960, 790}, {300, 330}, {470, 240}, {800, 280}, {1280, 290}, {560, 560}, {1060, 600}, {220, 420}};
    for (const auto& centre : groves) {
        for (int i = 0; i < 40; ++i) {
            const double a{rng.range(0, 2 * M_PI)};
            // The square root spreads points evenly over the disc instead of crowding the centre.
            // A draw of 0.25 lands 30 px out, and the circle of that radius holds a quarter of the
            // area.
            const double d{std::sqrt(rng.unit()) * 60};
            // Decided by the grove's centre, not by each tree, so a grove is not split between
            // full and muted colours.
            const bool inQuarter{world.quarter.contains(centre) || centre.y() > 700};
            tryPlant(centre + QPointF{std::cos(a) * d, std::sin(a) * d}, rng.range(7.5, 12.5), inQuarter,
                     rng.chance(0.12));
        }
    }
    // These are attempts, not trees; many fail the density draw, the mask or the spacing.
    for (int i = 0; i < 14000; ++i) {
        const QPointF p{rng.range(kSiteBounds.left(), kSiteBounds.right()),
                        rng.range(kSiteBounds.top(), kSiteBounds.bottom())};
        // The band from y 700 to 1000 takes in the riverside park, which thus gets the quarter's
        // full colours and denser planting.
        const bool inQuarter{world.quarter.contains(p) || (p.y() > 700 && p.y() < 1000)};
        const double density{inQuarter ? 0.55 : 0.35};
        if (rng.chance(density)) {
            tryPlant(p, rng.range(6.5, 11.5), inQuarter, rng.chance(0.08));
        }
    }
}

} // namespace

// The two waves add at most 31 px either way, so the bank stays between y 811 and 873. Streets,
// paths, lamps and the bridge all call this function, so a change here moves them together, but
// the park's fixed coordinates do not follow.
double northBankY(double x)
{
    return 842 + 22 * std::sin(x / 240 + 0.5) + 9 * std::sin(x / 97 + 1.3);
}

// Built on the north bank so that the river's width is 122 plus or minus 12; at 110 px or more,
// the banks can never meet.
double southBankY(double x)
{
    return northBankY(x) + 122 + 12 * std::sin(x / 180 + 1.0);
}

// The grey has the colour's own perceived brightness, with green weighted most. For 0x5E, 0x86,
// 0x62 qGray gives 114, and mix then blends the colour with that grey.
QColor muted(const QColor& colour, double amount)
{
    const int grey{qGray(colour.rgb())};
    return mix(colour, QColor{grey, grey, grey}, amount);
}

// The order matters at the end: addCars reads the parking lots, and plantTrees must come last
// among the layout steps because its mask needs every building, road, path and water shape in
// place.
SiteWorld SiteWorld::build()
{
    SiteWorld world;
    layOutNeighbourhood(world);
    layOutRoads(world);
    layOutRiver(world);
    layOutQuarter(world);
    addCars(world);
    plantTrees(world);
    return world;
}

} // namespace marlowen::demo
