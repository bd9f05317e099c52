#pragma once

// Whether a plan view's raster is on the screen, read from the X server's screen (what the
// visitor sees), whatever draws it and wherever.

#include "e2e/x_display.h"

#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRect>

#include <cstdlib>

namespace marlowen::bench {

// The item's box in screen coordinates.
inline QRect onScreen(QQuickItem* item)
{
    const QRectF scene = item->mapRectToScene(QRectF{0, 0, item->width(), item->height()});
    return QRect{item->window()->mapToGlobal(scene.topLeft().toPoint()), scene.size().toSize()};
}

// A plan is on the screen when over 1% of its view's box differs clearly from the box's corner
// (a plan is drawn fitted and centred: the corner is the background).
inline bool planOnScreen(test::XDisplay& display, QQuickItem* view)
{
    if (view == nullptr || view->window() == nullptr || view->width() < 10 || view->height() < 10) {
        return false;
    }
    const QImage box = display.grab(onScreen(view));
    if (box.isNull()) {
        return false;
    }
    const QRgb background = box.pixel(0, 0);
    qint64 differing = 0;
    for (int y = 0; y < box.height(); y += 2) {
        const auto* line = reinterpret_cast<const QRgb*>(box.constScanLine(y));
        for (int x = 0; x < box.width(); x += 2) {
            const QRgb c = line[x];
            if (std::abs(qRed(c) - qRed(background)) + std::abs(qGreen(c) - qGreen(background)) + std::abs(qBlue(c) - qBlue(background)) > 60) {
                ++differing;
            }
        }
    }
    return differing * 4 * 100 > qint64(box.width()) * box.height();
}

} // namespace marlowen::bench
