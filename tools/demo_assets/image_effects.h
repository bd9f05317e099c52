#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPointF>

namespace marlowen::demo {

// Three box-blur passes approximate a Gaussian of about `radius` pixels. Works in place on a
// premultiplied ARGB32 image.
void blurImage(QImage& image, int radius);

// Paints `layer` (a black-on-transparent mask) onto `target` in `color`, with the mask's alpha
// scaled by `opacity`.
void compositeMask(QImage& target, const QImage& layer, const QColor& color, double opacity);

// Premultiplied ARGB32 canvas of `size`, filled transparent.
[[nodiscard]] QImage transparentCanvas(QSize size);

// Mixes two colours; t = 0 gives a, t = 1 gives b.
[[nodiscard]] QColor mix(const QColor& a, const QColor& b, double t);

// A closed, smooth outline through `points` (Catmull-Rom turned into cubic Béziers).
[[nodiscard]] QPainterPath smoothClosedPath(const QList<QPointF>& points);

// A straight segment from a to b.
[[nodiscard]] QPainterPath segmentPath(QPointF a, QPointF b);

// An open smooth curve through `points`.
[[nodiscard]] QPainterPath smoothOpenPath(const QList<QPointF>& points);

} // namespace marlowen::demo
