#pragma once

#include "demo_assets/gallery/gallery.h"
#include "demo_assets/gallery/scene.h"

#include <QPointF>

namespace marlowen::demo {

struct SiteLook {
    bool night{false};
    // Lit windows after sunset without the walls going dark.
    bool dusk{false};
    // A sharper ground texture over this plan area, when the camera comes close.
    QRectF detailArea{};
    double detailScale{6};
    // Water surfaces mirror the scene.
    bool reflections{false};
    // Only trees within this many metres of the camera are drawn as trees.
    double treeRange{1200};
};

// Master-plan pixels to gallery metres (north is up on the plan).
[[nodiscard]] QPointF siteToMetres(QPointF planPixel);

// The river and the pond as ground polygons in metres.
[[nodiscard]] std::vector<std::vector<Vec3>> siteWater(const SiteBackdrop& site);

// Puts the whole quarter into a scene: ground, extruded buildings with their facades, and trees.
void addSite(Scene& scene, const SiteBackdrop& site, const SiteLook& look);

} // namespace marlowen::demo
