#include "widgets/image_custom_widget/svg_image_view.h"

#include "core/developer_log.h"
#include "widgets/image_custom_widget/bloc/convert_svg_bloc.h"

#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>
#include <QSvgRenderer>

#include <cmath>

namespace marlowen {

SvgImageView::SvgImageView(QQuickItem* parent) : QQuickItem{parent}, bloc_{std::make_unique<ConvertSvgBloc>()}
{
    setFlag(ItemHasContents, true);
    connect(bloc_.get(), &StateHolder::stateChanged, this, &SvgImageView::takeState);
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
    bloc_->add(RequestConvertSvg{url_});
}

void SvgImageView::takeState()
{
    const QString* text{bloc_->svgText()};
    if (text == nullptr || !isVisible()) {
        return;
    }
    auto renderer{std::make_unique<QSvgRenderer>(text->toUtf8())};
    if (!renderer->isValid()) {
        devLog(bracketed(QStringLiteral("the SVG renderer rejected the plan %1").arg(url_)));
        return;
    }
    const bool had{hasPicture()};
    renderer_ = std::move(renderer);
    stale_ = true;
    update();
    if (!had) {
        Q_EMIT hasPictureChanged();
    }
}

void SvgImageView::drop()
{
    const bool had{hasPicture()};
    renderer_.reset();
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
    const QSizeF drawing{renderer_ ? QSizeF{renderer_->defaultSize()} : QSizeF{}};
    if (!renderer_ || box.isEmpty() || drawing.isEmpty() || !isVisible()) {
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
        // Rasterised at the size it is shown, in device pixels; only the texture is kept.
        const qreal ratio{window()->effectiveDevicePixelRatio()};
        QImage image{QSize{static_cast<int>(std::ceil(fitted.width() * ratio)), static_cast<int>(std::ceil(fitted.height() * ratio))},
                     QImage::Format_ARGB32_Premultiplied};
        image.fill(Qt::transparent);
        {
            QPainter painter{&image};
            painter.setRenderHint(QPainter::Antialiasing);
            renderer_->render(&painter, QRectF{QPointF{}, QSizeF{image.size()}});
        }
        node->setTexture(window()->createTextureFromImage(image));
        stale_ = false;
    }
    node->setRect(target);
    return node;
}

} // namespace marlowen
