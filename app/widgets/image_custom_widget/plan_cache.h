#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

class QThreadPool;

namespace marlowen {

// One restyled SVG plan, checked by the SVG renderer, with its last small rasterisation (a
// card's thumbnail) kept so that a view of the same size shown again only uploads a texture.
// Plain data: made, rasterised and dropped on any thread. Each rasterisation parses the text
// with a renderer of its own, made and used on the thread that draws, so no renderer is ever
// shared between threads.
class PlanDrawing {
public:
    // Null when the SVG renderer rejects the text.
    [[nodiscard]] static std::shared_ptr<PlanDrawing> fromSvgText(const QString& svgText);

    [[nodiscard]] QSize defaultSize() const noexcept { return defaultSize_; }
    // The drawing rasterised to `pixels` (premultiplied ARGB, transparent around it); small
    // results are kept for the next view. Costly for a large plan: the views call it on
    // planWorkers().
    [[nodiscard]] QImage raster(QSize pixels);
    // The kept rasterisation when it is of `pixels`: a view takes it without any work.
    [[nodiscard]] std::optional<QImage> keptRaster(QSize pixels);

private:
    PlanDrawing(QByteArray svg, QSize defaultSize) : svg_{std::move(svg)}, defaultSize_{defaultSize} {}

    const QByteArray svg_;
    const QSize defaultSize_;
    std::mutex mutex_; // guards kept_: views may rasterise one drawing at once
    QImage kept_;
};

// The threads that restyle, parse and rasterise plans, so that a large plan never holds up a
// frame: few, leaving cores to the UI and render threads. Waited for when the application
// closes down.
[[nodiscard]] QThreadPool& planWorkers();

// The plans drawn in this session, by URL, for the views that share them (the apartment
// cards' thumbnails and plans and the details screen): a card scrolled back into view or
// opened again shows its plan without fetching and restyling it again. Bounded: the least
// recently used plan goes first. Only the UI thread touches it.
class PlanCache {
public:
    static constexpr std::size_t kCapacity{128};

    [[nodiscard]] static PlanCache& session();

    [[nodiscard]] std::shared_ptr<PlanDrawing> find(const QString& url);
    void insert(const QString& url, std::shared_ptr<PlanDrawing> drawing);
    void clear();
    [[nodiscard]] std::size_t size() const noexcept { return entries_.size(); }

private:
    std::list<std::pair<QString, std::shared_ptr<PlanDrawing>>> entries_; // most recent first
};

} // namespace marlowen
