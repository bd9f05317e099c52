/*
 * Holds the outlines of the houses and their sections and turns them into paths for drawing and
 * for stencils. Sections are stored in the pixels of their house's plan; houseToSite() scales and
 * shifts them onto the master plan, and sitePaths() applies that to a whole house. The table is
 * built once and then only read. validate() checks that the hand-entered overlay corners match the
 * outlines and that shapes stay on the plan and do not overlap, so it should be run after any
 * change to the numbers.
 */
#include "demo_assets/site_plan/site_geometry.h"

#include <QImage>
#include <QPainter>

#include <cmath>
#include <initializer_list>

namespace marlowen::demo {

namespace {

// The points are not repeated at the end; sectionPath() closes the outline.
[[nodiscard]] QPolygonF poly(std::initializer_list<QPointF> points)
{
    return QPolygonF{QList<QPointF>{points}};
}

// A house's overlayTopLeft is in master-plan pixels, a section's in house-plan pixels. The corner
// is that of the bounding box and need not be a point of the outline: section 548 has (931, 552),
// although its outline passes through (1085, 552) and (931, 850). Neighbours may share an edge, as
// 547 and 549 do at x = 947, but not an area.
[[nodiscard]] std::vector<HouseShape> buildHouses()
{
    // Coordinates are house-plan pixels. Each outline's leftmost and topmost extents are the
    // overlay corner of its section, which validate() checks.
    std::vector<HouseShape> houses;

    // House 17: an open perimeter block around a courtyard, gates to the west and east.
    houses.push_back(HouseShape{
        .id = 17, .overlayTopLeft = {666, 172}, .siteScale = 0.5, .sections = {
                                                                      SectionShape{.id = 547, .floors = 9, .overlayTopLeft = {690, 61}, .outline = poly({{690, 61}, {947, 61}, {947, 181}, {810, 181}, {810, 345}, {690, 345}}), .roofUnits = {{720, 92, 30, 24}, {868, 108, 30, 24}, {730, 280, 26, 22}}},
                                                                      SectionShape{.id = 549, .floors = 12, .overlayTopLeft = {947, 42}, .outline = poly({{947, 42}, {1170, 42}, {1205, 77}, {1205, 395}, {1005, 395}, {1005, 285}, {1085, 285}, {1085, 162}, {947, 162}}), .roofUnits = {{980, 80, 30, 24}, {1122, 180, 30, 26}, {1040, 330, 32, 26}}},
                                                                      SectionShape{.id = 545, .floors = 8, .overlayTopLeft = {703, 435}, .outline = poly({{703, 435}, {823, 435}, {823, 590}, {905, 590}, {905, 700}, {723, 700}, {703, 680}}), .roofUnits = {{735, 470, 28, 24}, {830, 625, 28, 24}}},
                                                                      SectionShape{.id = 548, .floors = 10, .overlayTopLeft = {931, 552}, .outline = poly({{1085, 552}, {1205, 552}, {1205, 870}, {951, 870}, {931, 850}, {931, 750}, {1085, 750}}), .roofUnits = {{1125, 600, 30, 24}, {975, 790, 30, 24}, {1130, 800, 30, 24}}},
                                                                  }});

    // House 146: a tall comb whose head runs along the street, with two lower L-wings.
    houses.push_back(HouseShape{
        .id = 146, .overlayTopLeft = {958, 175}, .siteScale = 0.7, .sections = {
                                                                       SectionShape{.id = 787, .floors = 22, .overlayTopLeft = {859, 279}, .outline = poly({{859, 279}, {1275, 279}, {1310, 314}, {1310, 384}, {1075, 384}, {1075, 650}, {970, 650}, {970, 384}, {859, 384}}), .roofUnits = {{890, 300, 34, 28}, {1190, 306, 34, 28}, {1004, 560, 32, 26}}},
                                                                       SectionShape{.id = 786, .floors = 16, .overlayTopLeft = {726, 435}, .outline = poly({{726, 435}, {830, 435}, {830, 545}, {960, 545}, {960, 655}, {746, 655}, {726, 635}}), .roofUnits = {{752, 468, 30, 26}, {890, 582, 30, 26}}},
                                                                       SectionShape{.id = 469, .floors = 14, .overlayTopLeft = {1080, 444}, .outline = poly({{1205, 444}, {1310, 444}, {1310, 660}, {1080, 660}, {1080, 555}, {1205, 555}}), .roofUnits = {{1240, 470, 30, 26}, {1112, 590, 30, 26}}},
                                                                   }});

    // House 16: a stepped chain rising from a low L-wing to a courtyard tower.
    houses.push_back(HouseShape{
        .id = 16, .overlayTopLeft = {217, 275}, .siteScale = 0.57, .sections = {
                                                                       SectionShape{.id = 470, .floors = 12, .overlayTopLeft = {820, 412}, .outline = poly({{820, 412}, {930, 412}, {930, 510}, {1060, 510}, {1080, 530}, {1080, 620}, {820, 620}}), .roofUnits = {{850, 440, 28, 24}, {1000, 560, 30, 24}}},
                                                                       SectionShape{.id = 471, .floors = 14, .overlayTopLeft = {500, 356}, .outline = poly({{615, 356}, {725, 356}, {725, 580}, {520, 580}, {500, 560}, {500, 470}, {615, 470}}), .roofUnits = {{642, 382, 30, 22}, {540, 505, 26, 26}}},
                                                                       SectionShape{.id = 472, .floors = 17, .overlayTopLeft = {725, 259}, .outline = poly({{725, 259}, {835, 259}, {835, 302}, {990, 302}, {990, 412}, {725, 412}}), .roofUnits = {{762, 276, 34, 26}, {900, 340, 34, 24}}},
                                                                       SectionShape{.id = 473, .floors = 24, .overlayTopLeft = {990, 172}, .outline = poly({{990, 172}, {1170, 172}, {1215, 217}, {1215, 392}, {990, 392}}), .courtyard = poly({{1065, 245}, {1140, 245}, {1140, 322}, {1065, 322}}), .roofUnits = {{1010, 190, 36, 30}, {1160, 340, 30, 26}}},
                                                                   }});
    return houses;
}

// Alpha coverage of `path` within `area` of the plan.
[[nodiscard]] QImage coverage(const QPainterPath& path, const QRect& area)
{
    QImage image{area.size(), QImage::Format_ARGB32_Premultiplied};
    image.fill(Qt::transparent);
    QPainter painter{&image};
    painter.setRenderHint(QPainter::Antialiasing);
    // Moves the area's top left corner to pixel (0, 0). overlap() passes the same area for both
    // shapes, so equal indices in the two masks mean the same spot on the plan.
    painter.translate(-area.topLeft());
    painter.fillPath(path, Qt::white);
    return image;
}

// Whether two shapes share pixels where both have real coverage; the anti-aliased seam of two
// touching walls adds up to about one pixel's worth and does not count.
[[nodiscard]] bool overlap(const QPainterPath& a, const QPainterPath& b)
{
    // Only the common part of the two boxes can contain an overlap, which keeps the masks small.
    // Crossing boxes alone prove nothing: those of sections 787 and 786 share x 859 to 960 and y
    // 435 to 650, yet the outlines stay 10 pixels apart there. Hence the comparison by pixel.
    const QRect area{a.boundingRect().toAlignedRect() & b.boundingRect().toAlignedRect()};
    // Shapes that are apart, or whose boxes merely touch on a pixel boundary, end here, and no
    // empty image is painted on.
    if (area.isEmpty()) {
        return false;
    }
    const QImage maskA{coverage(a, area)};
    const QImage maskB{coverage(b, area)};
    for (int y = 0; y < area.height(); ++y) {
        const auto* rowA{reinterpret_cast<const QRgb*>(maskA.constScanLine(y))};
        const auto* rowB{reinterpret_cast<const QRgb*>(maskB.constScanLine(y))};
        for (int x = 0; x < area.width(); ++x) {
            // A pixel split evenly by a shared wall gives about 128 + 128 = 256 and passes; one
            // fully inside both gives 510. Where one shape is solid (255), the other may add up to
            // 35, about 14 % of a pixel, before it counts.
            if (qAlpha(rowA[x]) + qAlpha(rowB[x]) > 290) {
                return true;
            }
        }
    }
    return false;
}

// Returns the first problem found, or an empty string when the shape is in order, which validate()
// drops. A shape with a wrong corner is not tested against the plan's edges as well.
[[nodiscard]] QString checkCorner(const QString& name, const QPainterPath& path, QPoint expected)
{
    const QRectF box{path.boundingRect()};
    // The tolerance absorbs rounding from the scaled house paths; a real mistake in the table is
    // far larger.
    if (std::abs(box.left() - expected.x()) > 1e-6 || std::abs(box.top() - expected.y()) > 1e-6) {
        return QStringLiteral("%1: shape starts at (%2, %3), overlay corner is (%4, %5)")
            .arg(name)
            .arg(box.left())
            .arg(box.top())
            .arg(expected.x())
            .arg(expected.y());
    }
    // The same plan size serves both levels: houses are tested in master-plan pixels, sections in
    // those of their house plan.
    if (!QRectF{QPointF{0, 0}, kPlanSize}.contains(box)) {
        return QStringLiteral("%1: shape leaves the plan").arg(name);
    }
    return {};
}

} // namespace

const std::vector<HouseShape>& SiteGeometry::houses()
{
    // Built on the first call, which C++ makes thread-safe, and never changed afterwards, so
    // references to houses and sections stay valid in the drawing jobs.
    static const std::vector<HouseShape> table{buildHouses()};
    return table;
}

QPainterPath SiteGeometry::sectionPath(const SectionShape& section)
{
    QPainterPath path;
    // With the odd-even rule a courtyard inside the outline becomes a hole whichever way its
    // points run. In section 473 a point at (1100, 280) lies within both polygons, so it is not
    // filled.
    path.setFillRule(Qt::OddEvenFill);
    path.addPolygon(section.outline);
    path.closeSubpath();
    // An empty courtyard means a solid section.
    if (!section.courtyard.isEmpty()) {
        path.addPolygon(section.courtyard);
        path.closeSubpath();
    }
    return path;
}

// Maps house-plan pixels to the master plan so that the top left of the box around all sections
// lands on the house's overlay corner. House 17 has its box at (690, 42) and scale 0.5: the shift
// is 666 - 345 = 321 and 172 - 21 = 151, which takes (690, 42) to (666, 172).
QTransform SiteGeometry::houseToSite(const HouseShape& house)
{
    QRectF box;
    for (const auto& section : house.sections) {
        box = box.united(section.outline.boundingRect());
    }
    // The scale applies before the shift, so the box corner has to be scaled too before it is
    // subtracted.
    const double s{house.siteScale};
    return QTransform{s, 0, 0, s, house.overlayTopLeft.x() - s * box.left(),
                      house.overlayTopLeft.y() - s * box.top()};
}

// One path per section, in the order of house.sections; courtyards remain holes after the mapping.
std::vector<QPainterPath> SiteGeometry::sitePaths(const HouseShape& house)
{
    const QTransform toSite{houseToSite(house)};
    std::vector<QPainterPath> paths;
    for (const auto& section : house.sections) {
        paths.push_back(toSite.map(sectionPath(section)));
    }
    return paths;
}

// An empty result means the table is consistent. Problems are gathered rather than stopping at the
// first, so one run shows all that these checks find.
std::vector<QString> SiteGeometry::validate()
{
    std::vector<QString> problems;
    auto note = [&problems](const QString& problem) {
        if (!problem.isEmpty()) {
            problems.push_back(problem);
        }
    };

    // Filled in the order of houses(), because the last loop uses the same index for both.
    std::vector<QPainterPath> sites;
    for (const auto& house : houses()) {
        // Joins the sections into one path for the corner check and the comparison between houses.
        // A new path uses the odd-even rule, so courtyards stay open here as well.
        QPainterPath whole;
        for (const auto& path : sitePaths(house)) {
            whole.addPath(path);
        }
        note(checkCorner(QStringLiteral("house %1").arg(house.id), whole, house.overlayTopLeft));
        sites.push_back(whole);

        std::vector<QPainterPath> sections;
        for (const auto& section : house.sections) {
            sections.push_back(sectionPath(section));
            note(checkCorner(QStringLiteral("section %1").arg(section.id), sections.back(), section.overlayTopLeft));
        }
        // Starting j after i tests each pair once: four sections make six pairs. Sections are
        // compared only within their house, since every house has its own plan and the coordinates
        // of different houses may coincide.
        for (std::size_t i = 0; i < sections.size(); ++i) {
            for (std::size_t j = i + 1; j < sections.size(); ++j) {
                if (overlap(sections[i], sections[j])) {
                    note(QStringLiteral("sections %1 and %2 overlap")
                             .arg(house.sections[i].id)
                             .arg(house.sections[j].id));
                }
            }
        }
    }
    // Needs the finished list, so it runs after the loop over the houses. These paths are all in
    // master-plan pixels, which makes them comparable.
    for (std::size_t i = 0; i < sites.size(); ++i) {
        for (std::size_t j = i + 1; j < sites.size(); ++j) {
            if (overlap(sites[i], sites[j])) {
                note(QStringLiteral("houses %1 and %2 overlap").arg(houses()[i].id).arg(houses()[j].id));
            }
        }
    }
    return problems;
}

} // namespace marlowen::demo
