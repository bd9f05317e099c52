#pragma once

#include <QPainterPath>
#include <QPoint>
#include <QPolygonF>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTransform>

#include <vector>

namespace marlowen::demo {

// Size of every plan picture, in the kiosk's logical pixels.
inline constexpr QSize kPlanSize{1920, 1080};

// One building volume of a house, in the pixels of its house plan (gp_<house>.png).
struct SectionShape {
    int id{0};
    int floors{0};
    // Where the kiosk draws section_<id>.png on the house plan.
    QPoint overlayTopLeft{};
    QPolygonF outline{};
    // Open-air courtyard cut out of the volume; empty for a solid block.
    QPolygonF courtyard{};
    // Machine rooms and stair exits on the roof.
    std::vector<QRectF> roofUnits{};
};

// A house of the quarter: its sections on the house plan, and where the house sits on the master
// plan (gp_1.png). The master plan shows the same sections, scaled by `siteScale` so that the
// top-left of their joint bounding box lands on overlayTopLeft.
struct HouseShape {
    int id{0};
    QPoint overlayTopLeft{};
    double siteScale{1.0};
    std::vector<SectionShape> sections{};
};

// The single source of the buildings' geometry: the plans draw these outlines and the overlay
// stencils are rasterised from them, so the two always agree.
class SiteGeometry {
public:
    [[nodiscard]] static const std::vector<HouseShape>& houses();

    // Outline of a section (courtyard cut out), in house-plan pixels.
    [[nodiscard]] static QPainterPath sectionPath(const SectionShape& section);

    // Maps house-plan pixels of `house` onto master-plan pixels.
    [[nodiscard]] static QTransform houseToSite(const HouseShape& house);

    // The house's sections in master-plan pixels, one path each.
    [[nodiscard]] static std::vector<QPainterPath> sitePaths(const HouseShape& house);

    // Problems with the table (overlay corner not on the shape, overlaps, shapes off the plan);
    // empty when the geometry is sound.
    [[nodiscard]] static std::vector<QString> validate();
};

} // namespace marlowen::demo
