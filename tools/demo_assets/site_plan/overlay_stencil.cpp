#include "demo_assets/site_plan/overlay_stencil.h"

#include <QPainter>

#include <cmath>

namespace marlowen::demo {

QImage renderStencil(const std::vector<QPainterPath>& parts, QPoint topLeft)
{
    QRectF box;
    for (const auto& part : parts) {
        box = box.united(part.boundingRect());
    }
    const QSize size{static_cast<int>(std::ceil(box.right() - topLeft.x() - 1e-9)),
                     static_cast<int>(std::ceil(box.bottom() - topLeft.y() - 1e-9))};
    QImage image{size, QImage::Format_ARGB32_Premultiplied};
    image.fill(Qt::transparent);
    QPainter painter{&image};
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(-topLeft);
    // Sections of one house share walls; adding coverage keeps a shared edge solid instead of
    // leaving a half-transparent seam where two anti-aliased edges meet.
    painter.setCompositionMode(QPainter::CompositionMode_Plus);
    for (const auto& part : parts) {
        painter.fillPath(part, Qt::white);
    }
    // The kiosk keeps each pixel's opacity when it tints the overlay: at 80 % the drawn
    // building (and anything under the overlay) still shows through the colour.
    painter.resetTransform();
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.fillRect(image.rect(), QColor{0, 0, 0, 204});
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

} // namespace marlowen::demo
