/*
 * Supplies the gallery's pictures with ground textures drawn from the site plan and passes each
 * picture request on with one shared backdrop. Plan renders go through a colour grade before they
 * become textures. The full ground is built once and kept, while close views are drawn anew on
 * each call. The plan renderer is held by reference, so it must outlive the gallery.
 */
#include "demo_assets/gallery/gallery.h"
#include "demo_assets/site_plan/site_world.h"

#include <algorithm>
#include <cmath>

namespace marlowen::demo {

namespace {

// The plans are drawn in quiet colours; seen in perspective they need a little more life.
[[nodiscard]] QImage livelier(QImage image)
{
    // Four bytes per pixel are needed before scan lines can be read as QRgb.
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        auto* row{reinterpret_cast<QRgb*>(image.scanLine(y))};
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c{row[x]};
            const double grey{qGray(c) * 1.0};
            // Spreads a channel away from the pixel's grey, then adds contrast: 200 against grey
            // 100 becomes 235, then 242.
            auto grade = [grey](int v) {
                const double saturated{grey + (v - grey) * 1.35};
                return std::clamp(static_cast<int>(std::lround((saturated - 128) * 1.12 + 122)), 0, 255);
            };
            row[x] = qRgba(grade(qRed(c)), grade(qGreen(c)), grade(qBlue(c)), qAlpha(c));
        }
    }
    return image;
}

// Texture pixels per plan pixel for the aerial pictures' ground.
constexpr double kGroundScale{2.0};

} // namespace

SiteBackdrop::SiteBackdrop(const SitePlanRenderer& site) : site_{site}, model_{site.model()} {}

TexturePtr SiteBackdrop::ground() const
{
    // Callers arriving together wait for one render; if it throws, the next call tries again.
    std::call_once(groundOnce_, [this] {
        ground_ = std::make_shared<Texture>(livelier(site_.renderGround(kSiteBounds, kGroundScale)),
                                            kMetresPerPlanPixel / kGroundScale);
    });
    return ground_;
}

TexturePtr SiteBackdrop::detailGround(const QRectF& area, double scale) const
{
    return std::make_shared<Texture>(livelier(site_.renderGround(area, scale)), kMetresPerPlanPixel / scale);
}

QRectF SiteBackdrop::groundArea()
{
    return kSiteBounds;
}

Gallery::Gallery(const SitePlanRenderer& site) : backdrop_{site} {}

QImage Gallery::architecture(int number, QSize size) const
{
    return renderArchitecture(number, size, backdrop_);
}

QImage Gallery::landscaping(int number, QSize size) const
{
    return renderLandscaping(number, size, backdrop_);
}

QImage Gallery::architectureCover(QSize size) const
{
    // Number 0 selects the cover, as numbered pictures start at 1.
    return renderArchitecture(0, size, backdrop_);
}

QImage Gallery::landscapingCover(QSize size) const
{
    return renderLandscaping(0, size, backdrop_);
}

} // namespace marlowen::demo
