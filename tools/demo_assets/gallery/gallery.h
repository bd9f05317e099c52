#pragma once

#include "demo_assets/gallery/scene.h"
#include "demo_assets/site_plan/site_plan_renderer.h"

#include <QImage>
#include <QRectF>
#include <QSize>

#include <mutex>

namespace marlowen::demo {

// What the aerial pictures need of the quarter: its solids, trees and a ground texture. The
// texture is large, so it is drawn once, by whichever picture asks first.
class SiteBackdrop {
public:
    explicit SiteBackdrop(const SitePlanRenderer& site);

    [[nodiscard]] const SiteModel& model() const { return model_; }
    [[nodiscard]] TexturePtr ground() const;
    // A sharper ground texture for a close view of `area` (master-plan pixels).
    [[nodiscard]] TexturePtr detailGround(const QRectF& area, double scale) const;
    // Master-plan pixels covered by the ground texture.
    [[nodiscard]] static QRectF groundArea();

private:
    const SitePlanRenderer& site_;
    SiteModel model_{};
    mutable std::once_flag groundOnce_{};
    mutable TexturePtr ground_{};
};

// The gallery: procedural renders of the quarter's architecture and landscaping.
class Gallery {
public:
    static constexpr int kArchitectureCount{13};
    static constexpr int kLandscapingCount{12};

    explicit Gallery(const SitePlanRenderer& site);

    // number is 1-based.
    [[nodiscard]] QImage architecture(int number, QSize size) const;
    [[nodiscard]] QImage landscaping(int number, QSize size) const;
    [[nodiscard]] QImage architectureCover(QSize size) const;
    [[nodiscard]] QImage landscapingCover(QSize size) const;

private:
    SiteBackdrop backdrop_;
};

// Scene functions, one per picture.
[[nodiscard]] QImage renderArchitecture(int number, QSize size, const SiteBackdrop& site);
[[nodiscard]] QImage renderLandscaping(int number, QSize size, const SiteBackdrop& site);

} // namespace marlowen::demo
