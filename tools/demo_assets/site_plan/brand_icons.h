#pragma once

#include <QImage>

namespace marlowen::demo {

// The Marlowen wordmark with its emblem, about 180x60: dark green with a light outline, so it
// reads on the plan's app bar as well as on a light menu screen.
[[nodiscard]] QImage drawLogo();
// Three bars, black on transparent; the kiosk tints it.
[[nodiscard]] QImage drawMenuIcon();
// A red metro sign: a map pin, 24x36 (shown at 12x18).
[[nodiscard]] QImage drawMetroIcon();
// White chevrons for the gallery.
[[nodiscard]] QImage drawArrow(bool pointsRight);
// The video's title card: emblem, name and a line about the quarter over a darkened plan.
[[nodiscard]] QImage drawTitleCard(const QImage& masterPlan, QSize size);

} // namespace marlowen::demo
