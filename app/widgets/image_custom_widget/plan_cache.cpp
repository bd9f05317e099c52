#include "widgets/image_custom_widget/plan_cache.h"

#include <QCoreApplication>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>

namespace marlowen {

namespace {

// Rasters up to this many pixels are kept (a 54x73 thumbnail is about 4,000; an opened plan
// is hundreds of thousands and is drawn only while a card is open).
constexpr qsizetype kKeptPixels{256 * 256};

} // namespace

std::shared_ptr<PlanDrawing> PlanDrawing::fromSvgText(const QString& svgText)
{
    auto renderer{std::make_unique<QSvgRenderer>(svgText.toUtf8())};
    if (!renderer->isValid()) {
        return nullptr;
    }
    return std::shared_ptr<PlanDrawing>{new PlanDrawing{std::move(renderer)}};
}

PlanDrawing::PlanDrawing(std::unique_ptr<QSvgRenderer> renderer) : renderer_{std::move(renderer)} {}

PlanDrawing::~PlanDrawing() = default;

QSize PlanDrawing::defaultSize() const
{
    return renderer_->defaultSize();
}

QImage PlanDrawing::raster(QSize pixels)
{
    const std::lock_guard lock{mutex_};
    if (kept_.size() == pixels) {
        return kept_;
    }
    QImage image{pixels, QImage::Format_ARGB32_Premultiplied};
    image.fill(Qt::transparent);
    {
        QPainter painter{&image};
        painter.setRenderHint(QPainter::Antialiasing);
        renderer_->render(&painter, QRectF{QPointF{}, QSizeF{pixels}});
    }
    if (static_cast<qsizetype>(pixels.width()) * pixels.height() <= kKeptPixels) {
        kept_ = image;
    }
    return image;
}

PlanCache& PlanCache::session()
{
    static PlanCache cache{[] {
        // Drawings hold fonts and other parts of the GUI: they go with the application.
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
