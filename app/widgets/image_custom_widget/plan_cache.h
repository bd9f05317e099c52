#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <list>
#include <memory>
#include <mutex>
#include <utility>

class QSvgRenderer;

namespace marlowen {

// One restyled SVG plan, parsed for drawing, with its last small rasterisation (a card's
// thumbnail) kept so that a view of the same size shown again only uploads a texture.
class PlanDrawing {
public:
    // Null when the SVG renderer rejects the text.
    [[nodiscard]] static std::shared_ptr<PlanDrawing> fromSvgText(const QString& svgText);
    ~PlanDrawing();

    [[nodiscard]] QSize defaultSize() const;
    // The drawing rasterised to `pixels` (premultiplied ARGB, transparent around it). Called
    // while the scene graph synchronises; small results are kept for the next view.
    [[nodiscard]] QImage raster(QSize pixels);

private:
    explicit PlanDrawing(std::unique_ptr<QSvgRenderer> renderer);

    std::unique_ptr<QSvgRenderer> renderer_;
    std::mutex mutex_; // views in more than one window may rasterise at once
    QImage kept_;
};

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
