#pragma once

#include "demo_assets/site_plan/site_geometry.h"

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <QTransform>

#include <memory>
#include <vector>

namespace marlowen::demo {

struct SiteWorld;

// The quarter as solids and trees, in master-plan pixels, for the gallery's perspective pictures.
struct SiteModel {
    struct Volume {
        QPolygonF outline{};
        std::vector<QPolygonF> holes{};
        int floors{0};
        int house{0}; // 0 for the neighbourhood
    };
    struct TreeSpot {
        QPointF pos{};
        double radius{0};
        QColor colour{};
        bool conifer{false};
    };
    std::vector<Volume> volumes{};
    std::vector<TreeSpot> trees{};
    // The river and the pond.
    std::vector<QPolygonF> water{};
    // Street and path lights.
    std::vector<QPointF> lights{};
};

// Draws the residential quarter from above. The quarter is laid out once, in master-plan pixels
// (1 px = 0.3 m); the master plan shows it as is, and each house plan is a closer view of the same
// scene, framed so that the house's sections land on their table positions.
class SitePlanRenderer {
public:
    SitePlanRenderer();
    ~SitePlanRenderer();
    SitePlanRenderer(const SitePlanRenderer&) = delete;
    SitePlanRenderer& operator=(const SitePlanRenderer&) = delete;

    // gp_1.png: the whole quarter with all of its houses.
    [[nodiscard]] QImage renderMasterPlan() const;

    // gp_<house>.png: the house's plot, in the house plan's pixels.
    [[nodiscard]] QImage renderHousePlan(const HouseShape& house) const;

    [[nodiscard]] SiteModel model() const;

    // The ground of `area` (master-plan pixels) with no buildings, trees or shadows on it, at
    // `scale` picture pixels per plan pixel.
    [[nodiscard]] QImage renderGround(const QRectF& area, double scale) const;

private:
    [[nodiscard]] QImage render(const QTransform& siteToView, int featuredHouse) const;

    std::unique_ptr<SiteWorld> world_;
};

} // namespace marlowen::demo
