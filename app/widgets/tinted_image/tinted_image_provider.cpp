/*
 * Splits the request id into a colour and an asset key, fetches that picture from the store, fills
 * its shape with the colour and scales it if a size is asked for. An id without a usable colour
 * gives a null image.
 */
#include "widgets/tinted_image/tinted_image_provider.h"

#include "services/asset_images.h"

#include <QPainter>

namespace marlowen {

TintedImageProvider::TintedImageProvider(std::shared_ptr<AssetImageStore> store)
    : QQuickImageProvider{QQuickImageProvider::Image}, store_{std::move(store)}
{
}

QImage TintedImageProvider::tinted(const QImage& picture, const QColor& tint)
{
    QImage result = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter{&result};
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    // SourceIn multiplies the tint by the picture's alpha: a half transparent pixel stays so under
    // an opaque tint, and a half transparent tint takes it to about a quarter.
    painter.fillRect(result.rect(), tint);
    return result;
}

QImage TintedImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    const qsizetype slash = id.indexOf(QLatin1Char('/'));
    // Only the first slash splits: ff0000/icons/a.png gives #ff0000 and icons/a.png. A missing
    // slash (-1) or a leading one (0) is refused.
    const QColor tint = slash > 0 ? QColor::fromString(QString{QLatin1Char('#') + id.left(slash)}) : QColor{};
    QImage picture = slash > 0 && tint.isValid() ? store_->image(id.mid(slash + 1)) : QImage{};
    if (size != nullptr) {
        *size = picture.size();
    }
    if (picture.isNull()) {
        return picture;
    }
    QImage result = tinted(picture, tint);
    if (requestedSize.isValid() && requestedSize != result.size()) {
        result = result.scaled(requestedSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return result;
}

} // namespace marlowen
