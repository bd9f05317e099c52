// Master plan under load: frame-time percentiles while the lighting menu opens and closes and
// house cards open. Only the spans in which something moves are timed, from the tap until the
// menu and the card are at rest: the pauses between them draw nothing and are no frames. Tap to
// the controller's last byte is measured by the visitor benchmark, through the X server.
//   xvfb-run -a -s "-screen 0 1920x1080x24 +extension GLX" env LD_PRELOAD=<shim> marlowen-master-plan-bench
// Xvfb has no vsync: frame intervals are render times, not a 60 Hz cadence.

#include "event_wait.h"
#include "frame_clock.h"
#include "navigation/kiosk_fixture.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

using marlowen::bench::FrameClock;
using marlowen::test::KioskFixture;

namespace {

struct Stats {
    double median{0};
    double p95{0};
    double max{0};
    std::size_t count{0};
};

Stats stats(std::vector<double> values)
{
    if (values.empty()) {
        return {};
    }
    std::sort(values.begin(), values.end());
    const auto at = [&](double q) { return values[static_cast<std::size_t>(q * static_cast<double>(values.size() - 1))]; };
    return {at(0.5), at(0.95), values.back(), values.size()};
}

void print(const char* what, const Stats& s, int over)
{
    std::printf("%-44s n=%-5zu median %7.2f ms  p95 %7.2f ms  max %7.2f ms  over16.7 %d\n", what, s.count, s.median, s.p95, s.max, over);
}

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv); // the fixture reports with gtest macros
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication application{argc, argv};

    KioskFixture kiosk;
    if (kiosk.waitFor(QStringLiteral("overlay_146")) == nullptr) {
        std::fprintf(stderr, "the master plan did not load\n");
        return 1;
    }
    (void)kiosk.serialUntil("F999C1;");

    // A tap on the item once the window is at rest, and the frames until `atRest` holds again
    // (the tap counts as the start of the first frame).
    std::vector<double> intervals;
    const auto timedTap = [&](QQuickItem* item, const std::function<bool()>& atRest) {
        if (item == nullptr) {
            return;
        }
        (void)marlowen::bench::nextFrame(kiosk.window());
        marlowen::bench::pause(100);
        FrameClock clock{*kiosk.window(), FrameClock::FirstInterval::FromStart};
        clock.start();
        kiosk.tapAt(item->mapToScene(QPointF{item->width() / 2, item->height() / 2}));
        // Past the 350 ms the menu and the card take; then until they have stopped.
        marlowen::bench::pause(380);
        (void)marlowen::bench::waitFor(atRest, 5000);
        (void)marlowen::bench::nextFrame(kiosk.window());
        clock.stop();
        const std::vector<double> span{clock.intervals()};
        intervals.insert(intervals.end(), span.begin(), span.end());
    };
    QQuickItem* arrow = kiosk.find(QStringLiteral("arrowButton"));
    QQuickItem* menu = kiosk.find(QStringLiteral("animatedMenu"));
    double lastWidth{-1};
    // The menu's width holds still from one look to the next.
    const auto menuStill = [&] {
        const double width{menu != nullptr ? menu->width() : 0};
        return std::exchange(lastWidth, width) == width;
    };
    for (int round = 0; round < 6; ++round) {
        lastWidth = -1;
        timedTap(arrow, menuStill);
        QQuickItem* info = kiosk.find(QStringLiteral("infoButton_%1").arg(round % 2 == 0 ? 17 : 16));
        timedTap(info, [] { return true; });
    }
    const int over = static_cast<int>(std::count_if(intervals.begin(), intervals.end(), [](double ms) { return ms > 1000.0 / 60; }));
    print("frame interval, menu animating + cards", stats(intervals), over);
    return 0;
}
