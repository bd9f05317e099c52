// Master plan under load: frame-time percentiles while the lighting menu opens and closes and
// house cards open, and tap-to-byte latency at the light controller.
//   xvfb-run -a -s "-screen 0 1920x1080x24 +extension GLX" env LD_PRELOAD=<shim> marlowen-master-plan-bench
// Xvfb has no vsync: frame intervals are render times, not a 60 Hz cadence.

#include "navigation/kiosk_fixture.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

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

void print(const char* what, const Stats& s, const char* unit)
{
    std::printf("%-44s n=%-5zu median %7.2f %s  p95 %7.2f %s  max %7.2f %s\n", what, s.count, s.median, unit, s.p95, unit, s.max, unit);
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

    // Frame intervals while the menu animates (350 ms each way) and cards open and close.
    std::vector<double> intervals;
    QElapsedTimer clock;
    clock.start();
    qint64 last = -1;
    QObject::connect(kiosk.window(), &QQuickWindow::frameSwapped, kiosk.window(), [&] {
        const qint64 now = clock.nsecsElapsed();
        if (last >= 0) {
            intervals.push_back(static_cast<double>(now - last) / 1e6);
        }
        last = now;
    }, Qt::DirectConnection);
    QQuickItem* arrow = kiosk.find(QStringLiteral("arrowButton"));
    for (int round = 0; round < 6; ++round) {
        if (arrow != nullptr) {
            kiosk.tap(arrow);
        }
        kiosk.tap(kiosk.find(QStringLiteral("infoButton_%1").arg(round % 2 == 0 ? 17 : 16)));
        (void)marlowen::test::waitUntil([] { return false; }, 450);
    }
    print("frame interval, menu animating + cards", stats(intervals), "ms");

    // Tap to the command's last byte at the controller.
    std::vector<double> latencies;
    QQuickItem* overlay = kiosk.find(QStringLiteral("overlay_17"));
    for (int i = 0; i < 40; ++i) {
        QElapsedTimer tap;
        tap.start();
        kiosk.tap(overlay);
        const QByteArray bytes = kiosk.serialUntil(";", 2000);
        latencies.push_back(static_cast<double>(tap.nsecsElapsed()) / 1e6);
        if (!bytes.endsWith(';')) {
            std::fprintf(stderr, "no command arrived\n");
            return 1;
        }
    }
    print("tap -> last byte at the controller", stats(latencies), "ms");
    return 0;
}
