// Floor plans: what a plan view's work costs and whether it shows in the frames.
//
// Work: restyling plus parsing a plan (what a view's first look-up of a URL pays), and
// rasterising the parsed drawing at the sizes the kiosk shows it: the card's thumbnail
// (54x73), the card's opened plan (1840x600) and the details screen's plan (858x673). For the
// demo plan (about 3 KB) and a ~1 MB plan; librsvg (what the kiosk draws with) next to Qt's SVG
// module on the same restyled text, each parsed once beforehand (the raster alone).
//
// Pictures: what image://assets/<key> costs the thread that asks for it once the picture is
// decoded (the store's copy is converted to RGB32 for opaque pictures): the small ones that
// screens load synchronously (icons, logo, house and section outlines), the About screen's
// covers (915x520, synchronous too) and the full-screen pictures (asynchronous items).
//
// Frames: a 1920x1080 window kept drawing by a spinning square, with plan views made in it as
// the kiosk makes them when a visitor taps (a card opened, the details shown), a first look-up
// of a URL (fetched from a local server, restyled, parsed, rasterised) or a view of a URL
// already drawn; from the view's creation until its raster is on the screen (read back from
// the X server), the time (the benchmark's time, to_screen_ms the longest), the intervals
// between swapped frames and the longest the UI thread went without running its event loop.
// Runs under a display (OpenGL); bench/plan_frames/run provides one. Xvfb has no vsync, so
// the intervals are the cost of a frame.

#include "event_wait.h"
#include "frame_clock.h"
#include "plan_on_screen.h"
#include "sample_plans.h"
#include "services/asset_images.h"
#include "services/converter_svg_to_png.h"
#include "services/custom_image_cache.h"
#include "support/build_paths.h"
#include "support/http_test_server.h"
#include "support/log_capture.h"
#include "widgets/image_custom_widget/plan_cache.h"

#include <QGuiApplication>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSvgRenderer>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using marlowen::bench::waitFor;

using marlowen::bench::FrameClock;
using marlowen::bench::largePlan;
using marlowen::bench::reportFrames;
using marlowen::bench::typicalPlan;

const std::string& plan(std::int64_t which) { return which == 0 ? typicalPlan() : largePlan(); }

// The boxes the kiosk shows a plan in (logical pixels, device pixel ratio 1).
constexpr QSize kBoxes[]{{54, 73}, {1840, 600}, {858, 673}};
constexpr const char* kPlanNames[]{"demo plan", "1 MB plan"};

// Fetched text to drawing, as a view's first look-up does it.
std::shared_ptr<marlowen::PlanDrawing> restyleAndParse(const std::string& text)
{
    const QString fetched{QString::fromStdString(text)};
    return marlowen::PlanDrawing::fromSvgText(marlowen::ConverterSvgToPng::restyle(fetched.toStdString()));
}

void BM_RestyleAndParse(benchmark::State& state)
{
    const std::string& text{plan(state.range(0))};
    for (auto _ : state) {
        auto drawing{restyleAndParse(text)};
        benchmark::DoNotOptimize(drawing.get());
    }
    state.SetLabel(kPlanNames[state.range(0)]);
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_RestyleAndParse)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Rasterising at the size a box fits the drawing to; two sizes taken in turn so that the raster
// a drawing keeps for small views is never the answer.
void BM_Raster(benchmark::State& state)
{
    const auto drawing{restyleAndParse(plan(state.range(0)))};
    const QSize box{kBoxes[state.range(1)]};
    const QSize fitted{drawing->defaultSize().scaled(box, Qt::KeepAspectRatio)};
    bool other{false};
    for (auto _ : state) {
        const QImage image{drawing->raster(other ? fitted - QSize{1, 1} : fitted)};
        benchmark::DoNotOptimize(image.constBits());
        other = !other;
    }
    state.SetLabel(QStringLiteral("%1 at %2x%3").arg(QString::fromLatin1(kPlanNames[state.range(0)])).arg(fitted.width()).arg(fitted.height()).toStdString());
}
BENCHMARK(BM_Raster)->ArgsProduct({{0, 1}, {0, 1, 2}})->Unit(benchmark::kMillisecond);

// The same restyled plans at the same sizes drawn by Qt's SVG module (what drew plans before
// librsvg), for comparison.
void BM_RasterQtSvg(benchmark::State& state)
{
    const QByteArray restyled{QByteArray::fromStdString(marlowen::ConverterSvgToPng::restyle(plan(state.range(0))))};
    QSvgRenderer renderer{restyled};
    const QSize fitted{renderer.defaultSize().scaled(kBoxes[state.range(1)], Qt::KeepAspectRatio)};
    bool other{false};
    for (auto _ : state) {
        const QSize pixels{other ? fitted - QSize{1, 1} : fitted};
        QImage image{pixels, QImage::Format_ARGB32_Premultiplied};
        image.fill(Qt::transparent);
        {
            QPainter painter{&image};
            painter.setRenderHint(QPainter::Antialiasing);
            renderer.render(&painter, QRectF{QPointF{}, QSizeF{pixels}});
        }
        benchmark::DoNotOptimize(image.constBits());
        other = !other;
    }
    state.SetLabel(QStringLiteral("%1 at %2x%3").arg(QString::fromLatin1(kPlanNames[state.range(0)])).arg(fitted.width()).arg(fitted.height()).toStdString());
}
BENCHMARK(BM_RasterQtSvg)->ArgsProduct({{0, 1}, {0, 1, 2}})->Unit(benchmark::kMillisecond);

// Keys of the pre-cached pictures, by group: 0 small (icons, logo, outlines), 1 the About
// screen's covers, 2 full-screen plans and gallery pages.
QStringList assetKeys(std::int64_t group)
{
    QStringList keys;
    for (const QString& key : marlowen::CustomImageCache::precachedImages()) {
        const bool cover{key.endsWith(QStringLiteral("_main.png"))};
        const bool small{key.startsWith(QStringLiteral("assets/image/")) || key.startsWith(QStringLiteral("assets/objects/"))};
        if ((group == 0 && small) || (group == 1 && cover) || (group == 2 && !small && !cover)) {
            keys << key;
        }
    }
    return keys;
}

// One request for each picture of the group, all decoded beforehand: time per request.
void BM_AssetRequest(benchmark::State& state)
{
    auto store{std::make_shared<marlowen::AssetImageStore>(marlowen::test::assetDir())};
    const QStringList keys{assetKeys(state.range(0))};
    for (const QString& key : keys) {
        store->preload(key);
    }
    store->waitForAll();
    marlowen::AssetImageProvider provider{store};
    for (auto _ : state) {
        for (const QString& key : keys) {
            QSize size;
            const QImage image{provider.requestImage(key, &size, QSize{})};
            benchmark::DoNotOptimize(image.constBits());
        }
    }
    state.SetItemsProcessed(state.iterations() * keys.size());
    state.counters["per_request_us"] = benchmark::Counter(static_cast<double>(state.iterations() * keys.size()),
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["pictures"] = static_cast<double>(keys.size());
    constexpr const char* kGroups[]{"icons, logo, outlines (sync)", "About covers 915x520 (sync)", "full-screen pictures (async)"};
    state.SetLabel(kGroups[state.range(0)]);
}
BENCHMARK(BM_AssetRequest)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

struct Stage {
    marlowen::test::XDisplay display;
    QQmlEngine engine;
    QQuickWindow window;
    marlowen::test::HttpTestServer server;
    std::unique_ptr<QQuickItem> spinner;

    Stage()
    {
        server.handlePrefix("/plans/", [](const marlowen::test::RecordedRequest& request) {
            return marlowen::test::CannedResponse{200, "image/svg+xml", plan(request.path.find("large") != std::string::npos ? 1 : 0), {}};
        });
        (void)display.open(qEnvironmentVariable("DISPLAY"));
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        window.setColor(Qt::white);
        window.setGeometry(0, 0, 1920, 1080);
        window.show();
        (void)waitFor([this] { return window.isExposed(); }, 5000);
        QQmlComponent component{&engine};
        component.setData("import QtQuick\nRectangle { x: 1700; y: 900; width: 100; height: 100; color: \"teal\";"
                          " RotationAnimation on rotation { from: 0; to: 360; duration: 1000; loops: Animation.Infinite } }",
                          QUrl{QStringLiteral("qrc:/plan_frames/Spinner.qml")});
        spinner.reset(qobject_cast<QQuickItem*>(component.create()));
        spinner->setParentItem(window.contentItem());
    }

    std::unique_ptr<QQuickItem> view(const QString& url, QSize box)
    {
        QQmlComponent component{&engine};
        component.setData("import QtQuick\nimport Marlowen\nImageCustomWidget { shared: true }", QUrl{QStringLiteral("qrc:/plan_frames/View.qml")});
        std::unique_ptr<QQuickItem> item{qobject_cast<QQuickItem*>(component.create())};
        item->setSize(QSizeF{box});
        item->setProperty("url", url);
        item->setParentItem(window.contentItem());
        return item;
    }
};

Stage& stage()
{
    static Stage* instance{new Stage}; // lives until the process ends, with the application
    return *instance;
}

// The widget's plan raster is on the screen.
bool showsPlan(QQuickItem* widget)
{
    return marlowen::bench::planOnScreen(stage().display, widget->findChild<QQuickItem*>(QStringLiteral("planSvg")));
}

// range(0): plan; range(1): box (3: no view at all, the floor); range(2): 1 = the URL was drawn before (cache hit), 0 = first
// look-up. Five views a run (two of the 1 MB plan), each of a URL of its own.
void BM_Frames(benchmark::State& state)
{
    Stage& s{stage()};
    static int serial{0};
    const QSize box{state.range(1) < 3 ? kBoxes[state.range(1)] : QSize{}};
    const bool cached{state.range(2) == 1};
    // A 1 MB plan takes librsvg seconds at the larger sizes: it is given time to appear, and
    // the rasters the run before left on the workers end before this run starts.
    const bool large{state.range(0) == 1};
    const int waitMs{large ? 60000 : 10000};
    marlowen::planWorkers().waitForDone();
    FrameClock clock{s.window, FrameClock::FirstInterval::FromStart, true};
    bool shownAll{true};
    double longestToScreen{0};
    for (auto _ : state) {
        for (int round{0}; round < (large ? 2 : 5); ++round) {
            const QString url{s.server.origin() + QStringLiteral("/plans/%1-%2.svg").arg(++serial).arg(state.range(0) == 1 ? "large" : "demo")};
            if (cached) {
                // The card's thumbnail drew it first.
                auto thumbnail{s.view(url, kBoxes[0])};
                shownAll = waitFor([&] { return showsPlan(thumbnail.get()); }, waitMs) && shownAll;
                (void)waitFor([] { return false; }, 50);
            }
            (void)waitFor([] { return false; }, 100);
            const auto started{Clock::now()};
            clock.start();
            if (state.range(1) == 3) {
                // No view: what the spinner's frames cost on this machine now.
                (void)waitFor([] { return false; }, 300);
                clock.stop();
                state.SetIterationTime(std::chrono::duration<double>(Clock::now() - started).count());
                continue;
            }
            auto widget{s.view(url, box)};
            shownAll = waitFor([&] { return showsPlan(widget.get()); }, waitMs) && shownAll;
            clock.stop();
            const double toScreen{std::chrono::duration<double>(Clock::now() - started).count()};
            longestToScreen = std::max(longestToScreen, toScreen);
            state.SetIterationTime(toScreen);
        }
    }
    const std::vector<double> intervals{clock.intervals()};
    state.SetLabel(box.isEmpty() ? std::string{"no plan view (the floor)"}
                                 : QStringLiteral("%1, %2x%3, %4").arg(QString::fromLatin1(kPlanNames[state.range(0)])).arg(box.width()).arg(box.height()).arg(cached ? QStringLiteral("drawn before") : QStringLiteral("first look-up")).toStdString());
    if (!shownAll) {
        state.SkipWithError("a view did not show its plan");
    }
    if (intervals.empty()) {
        return;
    }
    reportFrames(state, intervals);
    state.counters["ui_gap_ms"] = clock.uiGap();
    if (!box.isEmpty()) {
        state.counters["to_screen_ms"] = longestToScreen * 1000;
    }
}
BENCHMARK(BM_Frames)
    ->Args({0, 3, 0})
    ->ArgsProduct({{0, 1}, {0, 1, 2}, {0}})
    ->Args({0, 1, 1})
    ->Args({0, 2, 1})
    ->Args({1, 1, 1})
    ->Args({1, 2, 1})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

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
