#pragma once

#include <QImage>
#include <QSize>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace marlowen {

// One restyled SVG plan, drawn by the plan renderers (services/plan_renderers.h) in processes of
// their own, with its last small rasterisation (a card's thumbnail) kept so that a view of the
// same size shown again only uploads a texture.
//
// librsvg is given the text and nothing else: with no base file or URL it resolves no
// reference outside the text, so an <image>, <use>, CSS import or XInclude that points at a
// file or the network draws nothing instead of reading or fetching it (only data: URLs load).
//
// Made and rasterised on any thread but the UI thread (both wait for a renderer), one
// rasterisation at a time.
class PlanDrawing {
public:
    // Null when the plan is over a bound (services/plan_bounds.h), librsvg rejects the text, the
    // plan has no size to draw at or the renderer was stopped on it; `why` says which. `name`
    // (the plan's URL) names the plan in the log when a later rasterisation fails.
    [[nodiscard]] static std::shared_ptr<PlanDrawing> fromSvgText(std::string_view svgText, std::string* why = nullptr,
                                                                  std::string_view name = {});
    PlanDrawing(const PlanDrawing&) = delete;
    PlanDrawing& operator=(const PlanDrawing&) = delete;

    // The plan's own size in CSS pixels (its width and height, or its viewBox without them).
    [[nodiscard]] QSize defaultSize() const noexcept { return defaultSize_; }
    // The whole plan scaled to fit `pixels` with its proportions kept, centred, on a
    // transparent premultiplied ARGB image. Small results are kept for the next view. Null
    // once the drawing is undrawable.
    [[nodiscard]] QImage raster(QSize pixels);
    // The kept rasterisation when it is of `pixels`: a view takes it without any work. Never
    // waits: null while a rasterisation of this drawing is under way.
    [[nodiscard]] QImage keptRaster(QSize pixels);
    // A renderer was stopped while drawing it (over a limit, crashed, hung): no raster of it will
    // come, at any size. Logged once, when it happens.
    [[nodiscard]] bool undrawable() const noexcept { return undrawable_; }

private:
    PlanDrawing(std::string text, QSize defaultSize, std::uint64_t number, std::string name);

    const std::string text_;
    const QSize defaultSize_;
    const std::uint64_t number_; // the renderers keep parsed plans by it
    const std::string name_;
    std::mutex mutex_; // one rasterisation at a time; guards kept_
    QImage kept_;
    std::atomic_bool undrawable_{false};
};

} // namespace marlowen
