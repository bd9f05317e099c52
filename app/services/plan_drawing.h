#pragma once

#include <QImage>
#include <QSize>

#include <memory>
#include <mutex>
#include <string>
#include <string_view>

struct _RsvgHandle;

namespace marlowen {

// One restyled SVG plan parsed by librsvg, with its last small rasterisation (a card's
// thumbnail) kept so that a view of the same size shown again only uploads a texture.
//
// librsvg is given the text and nothing else: with no base file or URL it resolves no
// reference outside the text, so an <image>, <use>, CSS import or XInclude that points at a
// file or the network draws nothing instead of reading or fetching it (only data: URLs load).
//
// Made and rasterised on any thread, one rasterisation at a time (the parsed document is not
// for concurrent use).
class PlanDrawing {
public:
    // Null when librsvg rejects the text or the plan has no size to draw at; `why` says which.
    [[nodiscard]] static std::shared_ptr<PlanDrawing> fromSvgText(std::string_view svgText, std::string* why = nullptr);
    ~PlanDrawing();
    PlanDrawing(const PlanDrawing&) = delete;
    PlanDrawing& operator=(const PlanDrawing&) = delete;

    // The plan's own size in CSS pixels (its width and height, or its viewBox without them).
    [[nodiscard]] QSize defaultSize() const noexcept { return defaultSize_; }
    // The whole plan scaled to fit `pixels` with its proportions kept, centred, on a
    // transparent premultiplied ARGB image. Small results are kept for the next view.
    [[nodiscard]] QImage raster(QSize pixels);
    // The kept rasterisation when it is of `pixels`: a view takes it without any work. Never
    // waits: null while a rasterisation of this drawing is under way.
    [[nodiscard]] QImage keptRaster(QSize pixels);

private:
    PlanDrawing(_RsvgHandle* handle, QSize defaultSize) : handle_{handle}, defaultSize_{defaultSize} {}

    _RsvgHandle* handle_;
    const QSize defaultSize_;
    std::mutex mutex_; // one rasterisation at a time; guards kept_
    QImage kept_;
};

} // namespace marlowen
