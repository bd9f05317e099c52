// What one frame costs before a screen adds anything: a bare 1920x1080 Qt Quick window on the
// OpenGL scene graph whose only content is two full-screen pictures sliding 30 px a frame (a
// gallery drag without the gallery). Under Xvfb there is no vsync, so the intervals between
// swapped frames are the cost of drawing and presenting one frame.
//   marlowen-frame-floor <picture> [frames]      prints: frames N  median X ms  p95 Y ms  max Z ms

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr auto kScene = R"(
import QtQuick
Window {
    width: 1920; height: 1080; visible: true; color: "#F6F8FC"
    property alias strip: strip
    Item {
        id: strip
        width: 3840; height: 1080
        Image { width: 1920; height: 1080; source: picture; fillMode: Image.PreserveAspectCrop; clip: true }
        Image { x: 1920; width: 1920; height: 1080; source: picture; fillMode: Image.PreserveAspectCrop; clip: true }
    }
}
)";

} // namespace

int main(int argc, char** argv)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication application{argc, argv};
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <picture> [frames]\n", argv[0]);
        return 2;
    }
    const int frames = argc > 2 ? std::max(10, std::atoi(argv[2])) : 600;

    QQmlEngine engine;
    QQmlComponent component{&engine};
    component.setData(QByteArray{kScene}.replace("picture", QByteArray{"\""} + QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1])).toEncoded() + '"'),
                      QUrl{QStringLiteral("frame_floor.qml")});
    std::unique_ptr<QObject> root{component.create()};
    auto* window = qobject_cast<QQuickWindow*>(root.get());
    if (window == nullptr) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    auto* strip = root->property("strip").value<QQuickItem*>();

    using Clock = std::chrono::steady_clock;
    std::vector<double> intervals;
    std::optional<Clock::time_point> last;
    int warmup = 30; // the pictures are uploaded in the first frames
    QObject::connect(window, &QQuickWindow::frameSwapped, strip, [&] {
        const auto now = Clock::now();
        if (warmup > 0) {
            --warmup;
        } else if (last) {
            intervals.push_back(std::chrono::duration<double, std::milli>(now - *last).count());
        }
        last = now;
        if (static_cast<int>(intervals.size()) >= frames) {
            QGuiApplication::quit();
            return;
        }
        // Back and forth over one picture width, like a drag settling on the next page.
        const double x = strip->x() - 30;
        strip->setX(x <= -1920 ? 0 : x);
        window->update();
    });
    QTimer::singleShot(60000, &application, &QGuiApplication::quit);
    QGuiApplication::exec();

    if (intervals.empty()) {
        std::fprintf(stderr, "no frames were drawn\n");
        return 1;
    }
    std::sort(intervals.begin(), intervals.end());
    const auto at = [&](double q) { return intervals[std::min(intervals.size() - 1, static_cast<std::size_t>(q * static_cast<double>(intervals.size())))]; };
    std::printf("frames %zu  median %.2f ms  p95 %.2f ms  max %.2f ms\n", intervals.size(), at(0.5), at(0.95), intervals.back());
    return 0;
}
