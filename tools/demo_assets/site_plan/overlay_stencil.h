#pragma once

#include <QImage>
#include <QPainterPath>
#include <QPoint>

#include <vector>

namespace marlowen::demo {

// A stencil for the kiosk's building highlight: white, fully opaque inside the union of `parts`,
// anti-aliased at the edge, transparent elsewhere. Pixel (0, 0) of the result is `topLeft` of the
// plan, and the image ends at the shape's far edges.
[[nodiscard]] QImage renderStencil(const std::vector<QPainterPath>& parts, QPoint topLeft);

} // namespace marlowen::demo
