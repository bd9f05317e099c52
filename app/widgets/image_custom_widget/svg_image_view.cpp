#include "widgets/image_custom_widget/svg_image_view.h"

#include "services/plan_drawing.h"
#include "widgets/image_custom_widget/bloc/convert_svg_bloc.h"
#include "widgets/image_custom_widget/plan_cache.h"

#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>

#include <cmath>

namespace marlowen {

SvgImageView::SvgImageView(QQuickItem* parent) : QQuickItem{parent}
{
    setFlag(ItemHasContents, true);
}

SvgImageView::~SvgImageView() = default;

void SvgImageView::setUrl(const QString& url)
{
    if (url == url_) {
        return;
    }
    url_ = url;
    Q_EMIT urlChanged();
    if (isComponentComplete()) {
        request();
    }
}

void SvgImageView::setShared(bool shared)
{
    if (shared == shared_) {
        return;
    }
    shared_ = shared;
    Q_EMIT sharedChanged();
}

void SvgImageView::componentComplete()
{
    QQuickItem::componentComplete();
    request();
}

void SvgImageView::request()
{
    if (url_.isEmpty()) {
        return;
    }
    // A view that is hidden or in no window fetches when it is shown: it must not hold a
    // drawing meanwhile. (A view being destroyed is first taken out of its window.)
    if (!isVisible() || window() == nullptr) {
        requestPending_ = true;
        return;
    }
    requestPending_ = false;
    KnownPlan known;
    if (shared_) {
        // Shown at once; the fetch below only asks whether the back-end has replaced it.
        if (auto entry{PlanCache::session().entry(url_)}) {
            show(std::move(entry->drawing));
            known = std::move(entry->known);
        }
        if (!watchingCache_) {
            watchingCache_ = true;
            connect(&PlanCache::session().notifier(), &PlanCacheNotifier::stored, this, &SvgImageView::takeStored);
        }
    }
    if (!bloc_) {
        bloc_ = std::make_unique<ConvertSvgBloc>();
        connect(bloc_.get(), &StateHolder::stateChanged, this, &SvgImageView::takeState);
    }
    bloc_->add(RequestConvertSvg{url_, std::move(known)});
}

void SvgImageView::takeStored(const QString& url)
{
    // Another view of the same plan fetched it: a view whose own fetch failed, or that shows
    // an older drawing, takes it.
    if (!shared_ || url != url_ || !isVisible() || window() == nullptr) {
        return;
    }
    auto drawing{PlanCache::session().find(url_)};
    if (drawing && drawing != drawing_) {
        show(std::move(drawing));
    }
}

void SvgImageView::takeState()
{
    auto drawing{bloc_->drawing()};
    if (!drawing || !isVisible()) {
        return;
    }
    if (shared_) {
        PlanCache::session().insert(url_, drawing, bloc_->known());
    }
    if (drawing != drawing_) {
        show(std::move(drawing));
    }
}

void SvgImageView::show(std::shared_ptr<PlanDrawing> drawing)
{
    if (drawing->undrawable()) {
        drop();
        return;
    }
    const bool had{hasPicture()};
    drawing_ = std::move(drawing);
    wantRaster();
    if (!had) {
        Q_EMIT hasPictureChanged();
    }
}

void SvgImageView::drop()
{
    const bool had{hasPicture()};
    drawing_.reset();
    raster_ = QImage{};
    rasterDrawing_.reset();
    cancelRaster();
    pendingDrawing_.reset();
    stale_ = true;
    update();
    if (had) {
        Q_EMIT hasPictureChanged();
    }
}

QSize SvgImageView::rasterPixels() const
{
    const QSizeF drawing{drawing_ ? QSizeF{drawing_->defaultSize()} : QSizeF{}};
    if (drawing.isEmpty() || size().isEmpty() || window() == nullptr) {
        return {};
    }
    // In device pixels, at the size the drawing is shown.
    const QSizeF fitted{drawing.scaled(size(), Qt::KeepAspectRatio)};
    const qreal ratio{window()->effectiveDevicePixelRatio()};
    return QSize{static_cast<int>(std::ceil(fitted.width() * ratio)), static_cast<int>(std::ceil(fitted.height() * ratio))};
}

void SvgImageView::wantRaster()
{
    if (!drawing_ || !isVisible()) {
        return;
    }
    const QSize pixels{rasterPixels()};
    if (pixels.isEmpty() || (rasterDrawing_ == drawing_ && raster_.size() == pixels)
        || (pending_ && pendingDrawing_ == drawing_ && pendingPixels_ == pixels)) {
        return;
    }
    // A card's thumbnail shown again: its raster is kept with the drawing.
    if (QImage kept{drawing_->keptRaster(pixels)}; !kept.isNull()) {
        cancelRaster();
        pendingDrawing_.reset();
        raster_ = std::move(kept);
        rasterDrawing_ = drawing_;
        stale_ = true;
        update();
        return;
    }
    cancelRaster();
    pending_ = std::make_unique<QFutureWatcher<QImage>>();
    pendingDrawing_ = drawing_;
    pendingPixels_ = pixels;
    connect(pending_.get(), &QFutureWatcherBase::finished, this, &SvgImageView::takeRaster);
    pending_->setFuture(onPlanWorkers([drawing = drawing_, pixels] { return drawing->raster(pixels); }));
}

void SvgImageView::cancelRaster()
{
    // A raster nobody will show leaves the workers to the others if it has not started (one
    // that has runs to its end).
    if (pending_) {
        pending_->cancel();
        pending_.reset();
    }
}

void SvgImageView::takeRaster()
{
    // The watcher is the signal's sender: it goes once the signal is done.
    QFutureWatcher<QImage>* watcher{pending_.release()};
    watcher->deleteLater();
    if (watcher->isCanceled() || watcher->future().resultCount() == 0) {
        pendingDrawing_.reset();
        return;
    }
    // The renderer was stopped on this plan: it shows as an empty plan (the drawing logged why).
    if (watcher->result().isNull() && pendingDrawing_ && pendingDrawing_->undrawable() && pendingDrawing_ == drawing_) {
        drop();
        return;
    }
    raster_ = watcher->result();
    rasterDrawing_ = std::move(pendingDrawing_);
    stale_ = true;
    update();
}

void SvgImageView::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemDevicePixelRatioHasChanged) {
        wantRaster();
        return;
    }
    if ((change != ItemVisibleHasChanged && change != ItemSceneChange) || !isComponentComplete()) {
        return;
    }
    const bool shown{change == ItemVisibleHasChanged ? value.boolValue && window() != nullptr : value.window != nullptr && isVisible()};
    if (!shown) {
        drop();
        requestPending_ = !url_.isEmpty();
    } else if (requestPending_) {
        request();
    }
}

void SvgImageView::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) {
        // The raster shown stays, stretched, until the one of the new size arrives.
        wantRaster();
        update();
    }
}

void SvgImageView::releaseResources()
{
    stale_ = true;
}

QSGNode* SvgImageView::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* /*data*/)
{
    auto* node{static_cast<QSGImageNode*>(oldNode)};
    const QSizeF box{size()};
    const QSizeF drawing{rasterDrawing_ ? QSizeF{rasterDrawing_->defaultSize()} : QSizeF{}};
    if (raster_.isNull() || box.isEmpty() || drawing.isEmpty() || !isVisible()) {
        delete node;
        return nullptr;
    }
    const QSizeF fitted{drawing.scaled(box, Qt::KeepAspectRatio)};
    const QRectF target{QPointF{(box.width() - fitted.width()) / 2, (box.height() - fitted.height()) / 2}, fitted};
    if (node == nullptr) {
        node = window()->createImageNode();
        node->setOwnsTexture(true);
        node->setFiltering(QSGTexture::Linear);
        stale_ = true;
    }
    if (stale_) {
        // Only an upload here: the raster was made on a plan worker.
        node->setTexture(window()->createTextureFromImage(raster_));
        stale_ = false;
    }
    node->setRect(target);
    return node;
}

} // namespace marlowen
