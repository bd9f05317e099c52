#include "widgets/image_custom_widget/plan_cache.h"

#include <QCoreApplication>
#include <QPainter>
#include <QSvgRenderer>
#include <QThread>
#include <QThreadPool>

#include <algorithm>

namespace marlowen {

namespace {

// Rasters up to this many pixels are kept (a 54x73 thumbnail is about 4,000; an opened plan
// is hundreds of thousands and is drawn only while a card is open).
constexpr qsizetype kKeptPixels{256 * 256};

} // namespace

std::shared_ptr<PlanDrawing> PlanDrawing::fromSvgText(const QString& svgText)
{
    QByteArray svg{svgText.toUtf8()};
    const QSvgRenderer renderer{svg};
    if (!renderer.isValid()) {
        return nullptr;
    }
    return std::shared_ptr<PlanDrawing>{new PlanDrawing{std::move(svg), renderer.defaultSize()}};
}

std::optional<QImage> PlanDrawing::keptRaster(QSize pixels)
{
    const std::lock_guard lock{mutex_};
    if (kept_.isNull() || kept_.size() != pixels) {
        return std::nullopt;
    }
    return kept_;
}

QImage PlanDrawing::raster(QSize pixels)
{
    if (auto kept{keptRaster(pixels)}) {
        return *std::move(kept);
    }
    QImage image{pixels, QImage::Format_ARGB32_Premultiplied};
    image.fill(Qt::transparent);
    {
        QSvgRenderer renderer{svg_};
        QPainter painter{&image};
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF{QPointF{}, QSizeF{pixels}});
    }
    if (static_cast<qsizetype>(pixels.width()) * pixels.height() <= kKeptPixels) {
        const std::lock_guard lock{mutex_};
        kept_ = image;
    }
    return image;
}

QThreadPool& planWorkers()
{
    static QThreadPool* pool{[] {
        auto* made{new QThreadPool};
        // A large plan keeps a worker busy for a second: on a small machine one worker, so
        // that the UI and render threads keep a core.
        made->setMaxThreadCount(std::clamp(QThread::idealThreadCount() / 4, 1, 2));
        // Work still queued or running when the application closes down ends before the GUI
        // it paints with goes.
        qAddPostRoutine([] {
            planWorkers().clear();
            planWorkers().waitForDone();
        });
        return made;
    }()};
    return *pool;
}

PlanCache& PlanCache::session()
{
    static PlanCache cache{[] {
        // Kept rasters go with the application, not with the process.
        qAddPostRoutine([] { PlanCache::session().clear(); });
        return PlanCache{};
    }()};
    return cache;
}

std::shared_ptr<PlanDrawing> PlanCache::find(const QString& url)
{
    const auto found{std::find_if(entries_.begin(), entries_.end(), [&url](const auto& entry) { return entry.first == url; })};
    if (found == entries_.end()) {
        return nullptr;
    }
    entries_.splice(entries_.begin(), entries_, found);
    return entries_.front().second;
}

void PlanCache::insert(const QString& url, std::shared_ptr<PlanDrawing> drawing)
{
    const auto found{std::find_if(entries_.begin(), entries_.end(), [&url](const auto& entry) { return entry.first == url; })};
    if (found != entries_.end()) {
        entries_.erase(found);
    }
    entries_.emplace_front(url, std::move(drawing));
    while (entries_.size() > kCapacity) {
        entries_.pop_back();
    }
}

void PlanCache::clear()
{
    entries_.clear();
}

} // namespace marlowen
