#include "widgets/image_custom_widget/svg_image_view.h"

#include "core/developer_log.h"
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
    if (shared_) {
        if (auto drawing{PlanCache::session().find(url_)}) {
            show(std::move(drawing));
            return;
        }
    }
    if (!bloc_) {
        bloc_ = std::make_unique<ConvertSvgBloc>();
        connect(bloc_.get(), &StateHolder::stateChanged, this, &SvgImageView::takeState);
    }
    bloc_->add(RequestConvertSvg{url_});
}

void SvgImageView::takeState()
{
    const QString* text{bloc_->svgText()};
    if (text == nullptr || !isVisible()) {
        return;
    }
    auto drawing{PlanDrawing::fromSvgText(*text)};
    if (!drawing) {
        devLog(bracketed(QStringLiteral("the SVG renderer rejected the plan %1").arg(url_)));
        return;
    }
    if (shared_) {
        PlanCache::session().insert(url_, drawing);
    }
    show(std::move(drawing));
}

void SvgImageView::show(std::shared_ptr<PlanDrawing> drawing)
{
    const bool had{hasPicture()};
    drawing_ = std::move(drawing);
    stale_ = true;
    update();
    if (!had) {
        Q_EMIT hasPictureChanged();
    }
}

void SvgImageView::drop()
{
    const bool had{hasPicture()};
    drawing_.reset();
    stale_ = true;
    update();
    if (had) {
        Q_EMIT hasPictureChanged();
    }
}

void SvgImageView::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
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
        stale_ = true;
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
    const QSizeF drawing{drawing_ ? QSizeF{drawing_->defaultSize()} : QSizeF{}};
    if (!drawing_ || box.isEmpty() || drawing.isEmpty() || !isVisible()) {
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
        // Rasterised at the size it is shown, in device pixels; a small raster stays with the
        // drawing for the next view of that size.
        const qreal ratio{window()->effectiveDevicePixelRatio()};
        const QImage image{drawing_->raster(QSize{static_cast<int>(std::ceil(fitted.width() * ratio)), static_cast<int>(std::ceil(fitted.height() * ratio))})};
        node->setTexture(window()->createTextureFromImage(image));
        stale_ = false;
    }
    node->setRect(target);
    return node;
}

} // namespace marlowen
