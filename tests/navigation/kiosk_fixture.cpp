#include "navigation/kiosk_fixture.h"

#include "main.h"
#include "marlowen_app.h"
#include "plugin_api/plugin_registrar.h"
#include "plugin_registrant.h"
#include "routers/router.h"
#include "support/build_paths.h"

#include <QDir>
#include <QFile>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace marlowen::test {

KioskFixture::KioskFixture(Options options) : backend_{std::move(options.faults), options.scale, options.texts}
{
    if (options.backendDown) {
        backend_.stop();
    }
    QFile env{assets_.filePath(QStringLiteral(".env"))};
    if (env.open(QIODevice::WriteOnly)) {
        QString origin{backend_.origin()};
        origin.insert(origin.indexOf(QLatin1String{"://"}) + 3, options.userInfo);
        // The test's own lines first: a key given twice keeps its first value.
        for (const QString& line : options.settings) {
            env.write((line + u'\n').toUtf8());
        }
        // An empty office folder of its own: the machine's /etc/marlowen/assets never shows.
        const QString office = assets_.filePath(QStringLiteral("office-assets"));
        QDir{}.mkpath(office);
        env.write(QStringLiteral("BASE_URL=%1\nSERIAL_PORT=%2\nOFFICE_ASSETS=%3\n").arg(origin, controller_.linkPath(), office).toUtf8());
        if (options.idleResetSeconds) {
            env.write(QStringLiteral("IDLE_RESET_SECONDS=%1\n").arg(*options.idleResetSeconds).toUtf8());
        }
        env.close();
    }
    QFile::link(assetDir() + QStringLiteral("/assets"), assets_.filePath(QStringLiteral("assets")));

    window_ = std::make_unique<QQuickWindow>();
    if (options.beforeStart) {
        options.beforeStart(*window_);
    }
    engine_ = std::make_unique<QQmlEngine>();
    window_->setGeometry(0, 0, 1920, 1080);
    host::registerPlugins(engine_.get(), window_.get());
    app_ = marlowen::main(StartupContext{engine_.get(), window_.get(), assets_.path(), {}});
    window_->show();
    (void)QTest::qWaitForWindowExposed(window_.get());
}

KioskFixture::~KioskFixture()
{
    window_.reset();
    engine_.reset();
    plugins::PluginRegistry::instance().clear();
}

namespace {
QQuickItem* findVisible(QQuickItem* item, const QString& name)
{
    if (item == nullptr || !item->isVisible()) {
        return nullptr;
    }
    if (item->objectName() == name) {
        return item;
    }
    const auto children = item->childItems();
    // Later children lie above earlier ones: search from the top.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (QQuickItem* found = findVisible(*it, name)) {
            return found;
        }
    }
    return nullptr;
}
} // namespace

QQuickItem* KioskFixture::find(const QString& objectName) const
{
    return findVisible(window_->contentItem(), objectName);
}

QQuickItem* KioskFixture::waitFor(const QString& objectName, int timeoutMs) const
{
    QQuickItem* item = nullptr;
    (void)waitUntil([&] { return (item = find(objectName)) != nullptr && item->width() > 0; }, timeoutMs);
    return item;
}

QStringList KioskFixture::stack() const
{
    return app_ != nullptr ? app_->router()->stack() : QStringList{};
}

bool KioskFixture::waitForPageTransitions(int timeoutMs) const
{
    return waitUntil([&] {
        auto* stackView = app_->rootItem()->findChild<QQuickItem*>(QStringLiteral("navigationStack"));
        return stackView == nullptr || !stackView->property("busy").toBool();
    },
                     timeoutMs);
}

QColor KioskFixture::tint(const QString& overlayName) const
{
    QQuickItem* overlay = find(overlayName);
    return overlay != nullptr ? overlay->property("tint").value<QColor>() : QColor{};
}

void KioskFixture::tap(QQuickItem* item)
{
    if (item == nullptr) {
        ADD_FAILURE() << "tap on a missing item";
        return;
    }
    // Where the item is once its page has come to rest and it has been drawn: a visitor taps
    // only what is on screen, and items made since the last frame are laid out (rows and
    // columns placed, and the clipping areas sized by them) only when the next one is drawn.
    // Before that, a press may find a clipping parent of width 0 and miss the item.
    (void)waitForPageTransitions();
    (void)waitForFrame();
    tapAt(item->mapToScene(QPointF{item->width() / 2, item->height() / 2}));
}

bool KioskFixture::waitForFrame(int timeoutMs) const
{
    // Emitted on the render thread; the flag is read on this one.
    auto swapped = std::make_shared<std::atomic<bool>>(false);
    const QMetaObject::Connection connection
        = QObject::connect(
            window_.get(), &QQuickWindow::frameSwapped, window_.get(), [swapped] { *swapped = true; }, Qt::DirectConnection);
    window_->update();
    const bool drawn = waitUntil([&] { return swapped->load(); }, timeoutMs);
    QObject::disconnect(connection);
    return drawn;
}

void KioskFixture::tapAt(QPointF scenePoint)
{
    // Page transitions must be over, or the press lands on the page that leaves.
    (void)waitForPageTransitions();
    QTest::mouseClick(window_.get(), Qt::LeftButton, Qt::NoModifier, scenePoint.toPoint());
    QCoreApplication::processEvents();
}

void KioskFixture::longPress(QQuickItem* item)
{
    if (item == nullptr) {
        ADD_FAILURE() << "long press on a missing item";
        return;
    }
    // Hold until a touch area under the item has reported the hold: a fixed wait would release
    // early on a busy machine, where the hold timer fires late, and the press would count as a tap.
    std::vector<std::unique_ptr<QSignalSpy>> holds;
    std::function<void(QQuickItem*)> watch = [&](QQuickItem* candidate) {
        const QMetaObject* type = candidate->metaObject();
        for (int i = 0; i < type->methodCount(); ++i) {
            const QMetaMethod method = type->method(i);
            if (method.methodType() == QMetaMethod::Signal && method.name() == "pressAndHold") {
                holds.push_back(std::make_unique<QSignalSpy>(candidate, method));
            }
        }
        for (QQuickItem* child : candidate->childItems()) {
            watch(child);
        }
    };
    watch(item);
    const QPoint centre = item->mapToScene(QPointF{item->width() / 2, item->height() / 2}).toPoint();
    QTest::mousePress(window_.get(), Qt::LeftButton, Qt::NoModifier, centre);
    if (holds.empty()) {
        QTest::qWait(700); // nothing reports the hold: past the 500 ms it takes
    } else {
        (void)waitUntil([&] { return std::any_of(holds.begin(), holds.end(), [](const auto& spy) { return !spy->isEmpty(); }); }, 5000);
    }
    QTest::mouseRelease(window_.get(), Qt::LeftButton, Qt::NoModifier, centre);
    QCoreApplication::processEvents();
}

QByteArray KioskFixture::serial(int timeoutMs)
{
    QCoreApplication::processEvents();
    return controller_.read(timeoutMs);
}

QByteArray KioskFixture::serialUntil(const QByteArray& expected, int timeoutMs)
{
    QByteArray received;
    (void)waitUntil([&] {
        received += controller_.read(20);
        return received.contains(expected);
    },
                    timeoutMs);
    return received;
}

} // namespace marlowen::test
