// Presentation screens: how long the gallery takes per frame while a page animates or a
// finger drags it, and whether the demo video is drawn at its frame rate without drops.
//
// Runs under a display (OpenGL); bench/presentation/run provides one. Xvfb has no vsync, so
// while something moves the window draws as fast as it can: the intervals between swapped
// frames are the cost of a frame.

#include "event_wait.h"
#include "frame_clock.h"
#include "marlowen_app.h"
#include "pages/video_player_page/video_player_state.h"
#include "presentation/presentation_app.h"
#include "routers/router.h"
#include "services/asset_images.h"
#include "support/log_capture.h"
#include "video_output/mpv_player.h"
#include "video_output/mpv_video_item.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cmath>
#include <mutex>
#include <optional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using marlowen::bench::FrameClock;
using marlowen::bench::reportFrames;
using marlowen::bench::waitFor;
using marlowen::test::PresentationApp;

// The architecture gallery, shown and settled on its first page.
QQuickItem* openGallery(PresentationApp& app)
{
    if (!app.start()) {
        return nullptr;
    }
    app.app()->router()->replaceAll(QStringLiteral("CarouselRoute"), {{QStringLiteral("title"), QStringLiteral("Архитектура")}});
    if (app.waitForPage(QStringLiteral("CarouselScreen")) == nullptr) {
        return nullptr;
    }
    QQuickItem* carousel = app.item(QStringLiteral("carousel"));
    // Every picture decoded once, so the measurement is of drawing, not of first decodes.
    marlowen::MarlowenApp::current()->images().waitForAll();
    return carousel;
}

bool atRest(QQuickItem* carousel)
{
    const double offset = carousel->property("contentX").toDouble() - carousel->property("originX").toDouble();
    return !carousel->property("moving").toBool() && std::abs(std::remainder(offset, carousel->width())) < 0.5;
}

// One 300 ms page animation per iteration, forwards through the list and back.
void BM_GalleryPageAnimation(benchmark::State& state)
{
    marlowen::test::LogCapture quiet;
    PresentationApp app;
    QQuickItem* carousel = openGallery(app);
    if (carousel == nullptr) {
        state.SkipWithError("the gallery could not be shown");
        return;
    }
    QObject* controller = carousel->property("controller").value<QObject*>();
    FrameClock clock{app.window()};
    bool forwards = true;
    for (auto _ : state) {
        const int page = controller->property("currentPage").toInt();
        forwards = forwards ? page < 12 : page == 0;
        const int target = forwards ? page + 1 : page - 1;
        const auto start = Clock::now();
        clock.start();
        QMetaObject::invokeMethod(controller, forwards ? "nextPage" : "previousPage");
        if (!waitFor([&] { return controller->property("currentPage").toInt() == target && atRest(carousel); }, 5000)) {
            state.SkipWithError("the page did not settle");
            return;
        }
        clock.stop();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    reportFrames(state, clock.intervals());
}
BENCHMARK(BM_GalleryPageAnimation)->UseManualTime()->Iterations(24)->Unit(benchmark::kMillisecond);

// A finger drag across half the screen in 16 ms steps, then the settling on the next page.
void BM_GalleryDrag(benchmark::State& state)
{
    marlowen::test::LogCapture quiet;
    PresentationApp app;
    QQuickItem* carousel = openGallery(app);
    if (carousel == nullptr) {
        state.SkipWithError("the gallery could not be shown");
        return;
    }
    QObject* controller = carousel->property("controller").value<QObject*>();
    FrameClock clock{app.window()};
    bool forwards = true;
    for (auto _ : state) {
        const int page = controller->property("currentPage").toInt();
        forwards = forwards ? page < 12 : page == 0;
        const auto start = Clock::now();
        clock.start();
        app.drag(QPointF{forwards ? 1400.0 : 500.0, 540}, QPointF{forwards ? -900.0 : 900.0, 0}, 30);
        if (!waitFor([&] { return controller->property("currentPage").toInt() != page && atRest(carousel); }, 5000)) {
            state.SkipWithError("the drag did not settle on another page");
            return;
        }
        clock.stop();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    reportFrames(state, clock.intervals());
}
BENCHMARK(BM_GalleryDrag)->UseManualTime()->Iterations(24)->Unit(benchmark::kMillisecond);

// Ten seconds of the demo video (25 fps) full screen: frames drawn by libmpv per second and
// frames dropped by the output and the decoder.
void BM_VideoPlayback(benchmark::State& state)
{
    marlowen::test::LogCapture log;
    PresentationApp app;
    if (!app.start()) {
        state.SkipWithError("the kiosk did not start");
        return;
    }
    app.app()->router()->replaceAll(QStringLiteral("VideoPlayerRoute"));
    auto* screen = app.waitForPage(QStringLiteral("VideoPlayerScreen"));
    auto* view = screen ? qobject_cast<marlowen::plugins::MpvVideoItem*>(app.item(QStringLiteral("videoView"))) : nullptr;
    auto* playerState = screen ? screen->findChild<marlowen::VideoPlayerState*>(QStringLiteral("videoPlayerState")) : nullptr;
    if (view == nullptr || playerState == nullptr || !waitFor([&] { return playerState->player()->playing(); }, 20000)) {
        state.SkipWithError("the video did not start");
        return;
    }
    marlowen::plugins::MpvPlayer* player = playerState->player();
    FrameClock clock{app.window()};
    for (auto _ : state) {
        const quint64 framesBefore = view->renderedFrames();
        const double positionBefore = player->position();
        const auto start = Clock::now();
        clock.start();
        (void)waitFor([] { return false; }, 10000);
        clock.stop();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        state.counters["drawn_fps"] = static_cast<double>(view->renderedFrames() - framesBefore) / seconds;
        state.counters["video_seconds_per_second"] = (player->position() - positionBefore) / seconds;
    }
    state.counters["dropped_output"] = static_cast<double>(player->droppedFrames());
    state.counters["dropped_decoder"] = static_cast<double>(player->decoderDroppedFrames());
    reportFrames(state, clock.intervals());
}
BENCHMARK(BM_VideoPlayback)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication application{argc, argv};
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
