/*
 * Decides whether a touch belongs to an overlay by reading the alpha of its picture, then that of
 * its siblings' pictures. contains() drops points outside the item, accepts a visible pixel of its
 * own, and otherwise yields to a visible sibling whose mask shows one there. The picture is looked
 * up lazily and kept until the source changes.
 */
#include "widgets/light_overlay/overlay_hit_mask.h"

#include "marlowen_app.h"
#include "services/asset_images.h"

namespace marlowen {

namespace {

// Anti-aliased edges fade out over a pixel or two; below this the shape is not there.
constexpr int kVisibleAlpha = 32;

} // namespace

OverlayHitMask::OverlayHitMask(QObject* parent) : QObject{parent} {}

void OverlayHitMask::setOverlay(QQuickItem* overlay)
{
    if (overlay_ == overlay) {
        return;
    }
    overlay_ = overlay;
    Q_EMIT overlayChanged();
}

void OverlayHitMask::setSource(const QString& source)
{
    if (source_ == source) {
        return;
    }
    source_ = source;
    picture_ = {};
    pictureLooked_ = false;
    Q_EMIT sourceChanged();
}

const QImage& OverlayHitMask::picture() const
{
    if (!pictureLooked_ && !source_.isEmpty()) {
        // Without an application the lookup is not marked done, so a later touch tries again; once
        // made, even a null result is kept.
        if (MarlowenApp* app = MarlowenApp::current()) {
            picture_ = app->images().image(source_);
            pictureLooked_ = true;
        }
    }
    return picture_;
}

bool OverlayHitMask::showsPixelAt(const QPointF& point) const
{
    const QImage& image = picture();
    if (overlay_ == nullptr || image.isNull() || overlay_->width() <= 0 || overlay_->height() <= 0) {
        return false;
    }
    // Scales item coordinates to picture pixels: in a picture 200 pixels wide shown 100 wide, x 50
    // reads column 100, while x 100 gives 200 and is rejected below.
    const int x = static_cast<int>(point.x() * image.width() / overlay_->width());
    const int y = static_cast<int>(point.y() * image.height() / overlay_->height());
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) {
        return false;
    }
    return qAlpha(image.pixel(x, y)) >= kVisibleAlpha;
}

bool OverlayHitMask::contains(const QPointF& point) const
{
    if (overlay_ == nullptr || !QRectF{0, 0, overlay_->width(), overlay_->height()}.contains(point)) {
        return false;
    }
    if (showsPixelAt(point)) {
        return true;
    }
    QQuickItem* layer = overlay_->parentItem();
    if (layer == nullptr) {
        return true;
    }
    // Each sibling has its own coordinates, so the point goes through the layer's to reach them.
    const QPointF inLayer = overlay_->mapToItem(layer, point);
    for (QQuickItem* sibling : layer->childItems()) {
        if (sibling == overlay_ || !sibling->isVisible()) {
            continue;
        }
        const auto* mask = sibling->findChild<OverlayHitMask*>(QString{}, Qt::FindDirectChildrenOnly);
        if (mask != nullptr && mask->showsPixelAt(layer->mapToItem(sibling, inLayer))) {
            return false;
        }
    }
    return true;
}

} // namespace marlowen
