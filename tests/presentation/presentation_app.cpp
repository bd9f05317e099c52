/*
 * Builds a throwaway asset folder, starts the kiosk over it in a real window, and gives tests ways
 * to look at the top page and to send mouse input to it. The constructor prepares the folder,
 * window, engine and plug-ins; start() then runs the start-up sequence and waits for the window to
 * reach its size. Page lookups go through the navigation stack and give null while it is busy, so
 * a test waits for a page before it asks for items on it. Taps and drags enter through the window
 * at scene coordinates, not through the items themselves.
 */
#include "presentation/presentation_app.h"

#include "main.h"
#include "marlowen_app.h"
#include "plugin_api/plugin_registrar.h"
#include "plugin_registrant.h"
#include "routers/router.h"
#include "support/build_paths.h"
#include "support/log_capture.h"

#include <QDir>
#include <QFile>
#include <QQmlEngine>
#include <QTest>

namespace marlowen::test {

namespace {

// The parent folders are made first because QFile::link does not create them.
void link(const QString& target, const QString& linkPath)
{
    QDir{}.mkpath(QFileInfo{linkPath}.absolutePath());
    QFile::link(target, linkPath);
}

} // namespace

PresentationApp::PresentationApp(DemoAssets assets, const QString& video)
{
    QFile env{assets_.filePath(QStringLiteral(".env"))};
    if (env.open(QIODevice::WriteOnly)) {
        // Nothing in these screens talks to the back-end.
        env.write("BASE_URL=http://127.0.0.1:9\n");
        // The office folder is always one of its own (empty but for the video where one is
        // asked for): the machine's /etc/marlowen/assets never shows.
        QDir{}.mkpath(assets_.filePath(QStringLiteral("office")));
        env.write(QStringLiteral("OFFICE_ASSETS=%1\n").arg(assets_.filePath(QStringLiteral("office"))).toUtf8());
    }
    const QString demo = assetDir() + QStringLiteral("/assets");
    if (assets == DemoAssets::All) {
        // Here the whole assets folder is a single link, so a write below it would land in the
        // build's own demo assets.
        link(demo, assets_.filePath(QStringLiteral("assets")));
    } else {
        if (assets == DemoAssets::VideoFromOffice) {
            link(demo + QStringLiteral("/video/marlowen.mp4"), assets_.filePath(QStringLiteral("office/video/marlowen.mp4")));
        }
        if (assets == DemoAssets::OwnVideo) {
            link(video, assets_.filePath(QStringLiteral("assets/video/marlowen.mp4")));
        }
        // The folders are linked one by one, inside a real assets folder, so that video can be
        // left out or hold only the test's file. Files lying directly in the demo folder are not
        // linked.
        for (const QString& folder : QDir{demo}.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (folder != QLatin1String("video")) {
                link(demo + QLatin1Char('/') + folder, assets_.filePath(QStringLiteral("assets/") + folder));
            }
        }
    }
    window_ = std::make_unique<QQuickWindow>();
    engine_ = std::make_unique<QQmlEngine>();
    window_->setGeometry(0, 0, 1920, 1080);
    // Registration takes both the engine and the window, so both must exist by now.
    host::registerPlugins(engine_.get(), window_.get());
}

PresentationApp::~PresentationApp()
{
    // The window goes before the engine, so the QML items in it are not left without the engine
    // that runs them. The registry is shared by the whole process and is emptied last, ready for
    // the next instance.
    window_.reset();
    engine_.reset();
    plugins::PluginRegistry::instance().clear();
}

bool PresentationApp::start()
{
    // This is the kiosk's own start-up function, not the program's entry point. It gets plain
    // pointers; the window and engine stay owned here.
    app_ = marlowen::main(StartupContext{engine_.get(), window_.get(), assets_.path(), {}});
    if (app_ == nullptr) {
        error_ = QStringLiteral("start-up failed");
        return false;
    }
    window_->show();
    if (!QTest::qWaitForWindowExposed(window_.get())) {
        error_ = QStringLiteral("the window was not exposed");
        return false;
    }
    // The full-screen request lands a little later; the screen is 1920x1080 either way.
    if (!waitUntil([this] { return window_->width() == 1920 && window_->height() == 1080; })) {
        error_ = QStringLiteral("the window is %1x%2, not 1920x1080").arg(window_->width()).arg(window_->height());
        return false;
    }
    return true;
}

QStringList PresentationApp::routeStack() const
{
    return app_ != nullptr ? app_->router()->stack() : QStringList{};
}

QQuickItem* PresentationApp::currentPage() const
{
    if (app_ == nullptr || app_->rootItem() == nullptr) {
        return nullptr;
    }
    auto* stack = app_->rootItem()->findChild<QQuickItem*>(QStringLiteral("navigationStack"));
    // During a transition the answer is null rather than the incoming or outgoing page, so callers
    // do not aim at items that are still moving.
    if (stack == nullptr || stack->property("busy").toBool()) {
        return nullptr;
    }
    return stack->property("currentItem").value<QQuickItem*>();
}

QQuickItem* PresentationApp::waitForPage(const QString& objectName, int timeoutMs) const
{
    QQuickItem* page = nullptr;
    (void)waitUntil(
        [&] {
            page = currentPage();
            return page != nullptr && page->objectName() == objectName;
        },
        timeoutMs);
    // Checked again because the wait may have run out with another page on top, which must not be
    // returned under the wrong name.
    return page != nullptr && page->objectName() == objectName ? page : nullptr;
}

QQuickItem* PresentationApp::item(const QString& objectName) const
{
    QQuickItem* page = currentPage();
    // Null means either that no page has settled or that the page has no such item.
    return page != nullptr ? page->findChild<QQuickItem*>(objectName) : nullptr;
}

QPointF centreOf(const QQuickItem* item)
{
    return item->mapToScene(QPointF{item->width() / 2, item->height() / 2});
}

void PresentationApp::tap(QQuickItem* item)
{
    tapAt(centreOf(item));
}

void PresentationApp::tapAt(QPointF scenePoint)
{
    QTest::mouseClick(window_.get(), Qt::LeftButton, Qt::NoModifier, scenePoint.toPoint());
}

void PresentationApp::drag(QPointF from, QPointF distance, int steps)
{
    QTest::mousePress(window_.get(), Qt::LeftButton, Qt::NoModifier, from.toPoint());
    for (int step = 1; step <= steps; ++step) {
        // Each position is computed from the start, so rounding does not add up: a drag of -900
        // from x 1400 in 12 steps moves 75 at a time, to 1325 first and 500 last.
        const QPointF at = from + distance * (static_cast<double>(step) / steps);
        QTest::mouseMove(window_.get(), at.toPoint(), 16);
    }
    QTest::mouseRelease(window_.get(), Qt::LeftButton, Qt::NoModifier, (from + distance).toPoint(), 16);
}

QString PresentationApp::grab(const QString& name)
{
    const QString folder = screenshotDir() + QStringLiteral("/presentation");
    QDir{}.mkpath(folder);
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    // A later grab under the same name replaces the earlier picture.
    window_->grabWindow().save(path);
    return path;
}

} // namespace marlowen::test
