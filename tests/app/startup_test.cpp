#include "main.h"
#include "marlowen_app.h"
#include "plugin_registrant.h"
#include "routers/router.h"
#include "services/asset_images.h"
#include "support/build_paths.h"
#include "support/log_capture.h"
#include "video_libraries/mpv_library.h"
#include "window_manager/window_manager_plugin.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace marlowen {
namespace {

// A window and engine as the host makes them, with the plug-ins registered.
struct HostedEngine {
    std::unique_ptr<QQuickWindow> window{std::make_unique<QQuickWindow>()};
    std::unique_ptr<QQmlEngine> engine{std::make_unique<QQmlEngine>()};

    HostedEngine()
    {
        window->setGeometry(10, 10, 1280, 720);
        host::registerPlugins(engine.get(), window.get());
    }
    ~HostedEngine()
    {
        window.reset();
        engine.reset();
        plugins::PluginRegistry::instance().clear();
    }
    MarlowenApp* start(const QString& assets) { return main(StartupContext{engine.get(), window.get(), assets, {}}); }
};

// Settings of a kiosk without a back-end whose office folder is an empty one of its own, so
// that the machine's /etc/marlowen/assets never shows in a test.
const QByteArray kOfflineSettings{"BASE_URL=http://127.0.0.1:9\nOFFICE_ASSETS=@OFFICE@\n"};

// An asset folder with the demo pictures' location and the given .env text (none if nullopt),
// in which @OFFICE@ stands for an empty office folder inside it.
struct AssetFolder {
    QTemporaryDir dir;
    explicit AssetFolder(const std::optional<QByteArray>& env)
    {
        if (env) {
            const QString office = dir.filePath(QStringLiteral("office-assets"));
            EXPECT_TRUE(QDir{}.mkpath(office));
            QFile file{dir.filePath(QStringLiteral(".env"))};
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray{*env}.replace("@OFFICE@", office.toUtf8()));
        }
        // The pictures themselves are the build's generated ones.
        QFile::link(test::assetDir() + QStringLiteral("/assets"), dir.filePath(QStringLiteral("assets")));
    }
    [[nodiscard]] QString path() const { return dir.path(); }
};

TEST(StartupTest, BuildsTheRootWithTheMasterPlanAsFirstPage)
{
    test::LogCapture log;
    HostedEngine hosted;
    AssetFolder assets{kOfflineSettings};
    MarlowenApp* app = hosted.start(assets.path());
    ASSERT_NE(app, nullptr) << log.lines().join('\n').toStdString();
    EXPECT_EQ(app->rootItem()->parentItem(), hosted.window->contentItem());
    auto* stack = app->rootItem()->findChild<QQuickItem*>(QStringLiteral("navigationStack"));
    ASSERT_NE(stack, nullptr);
    auto* current = stack->property("currentItem").value<QQuickItem*>();
    ASSERT_NE(current, nullptr) << log.warnings().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(current->objectName(), QStringLiteral("MainScreen"));
    EXPECT_EQ(app->router()->stack(), QStringList{QStringLiteral("MainRoute")});
    EXPECT_FALSE(log.contains(QStringLiteral("Start-up failed"))) << log.lines().join('\n').toStdString();
    // The test's own (empty) office folder, never the machine's.
    EXPECT_TRUE(log.lines().contains(QStringLiteral("Office assets: %1/office-assets replaces 0 of 51 assets").arg(assets.path())))
        << log.lines().join('\n').toStdString();
}

TEST(StartupTest, TheOfficeAssetFolderNamedInTheSettingsOverridesTheBuiltInPicturesKeyByKey)
{
    QTemporaryDir office;
    ASSERT_TRUE(QDir{office.path()}.mkpath(QStringLiteral("gen_plans")));
    QImage plan{1920, 1080, QImage::Format_RGB888};
    plan.fill(Qt::red);
    ASSERT_TRUE(plan.save(office.filePath(QStringLiteral("gen_plans/gp_1.png"))));

    test::LogCapture log;
    HostedEngine hosted;
    AssetFolder assets{QStringLiteral("BASE_URL=http://127.0.0.1:9\nOFFICE_ASSETS=%1\n").arg(office.path()).toUtf8()};
    MarlowenApp* app = hosted.start(assets.path());
    ASSERT_NE(app, nullptr) << log.lines().join('\n').toStdString();
    EXPECT_TRUE(log.lines().contains(QStringLiteral("Office assets: %1 replaces 1 of 51 assets").arg(office.path()))) << log.lines().join('\n').toStdString();
    const QImage shown = app->images().image(QStringLiteral("assets/gen_plans/gp_1.png"));
    EXPECT_EQ(shown.pixelColor(960, 540), QColor{Qt::red});
    const QImage builtIn = app->images().image(QStringLiteral("assets/gen_plans/gp_16.png"));
    ASSERT_FALSE(builtIn.isNull());
    EXPECT_NE(builtIn.pixelColor(960, 540), QColor{Qt::red});
}

TEST(StartupTest, AnOfficeAssetFolderThatIsNotThereIsLoggedAndTheBuiltInPicturesShow)
{
    test::LogCapture log;
    HostedEngine hosted;
    AssetFolder assets{QByteArray{"BASE_URL=http://127.0.0.1:9\nOFFICE_ASSETS=/nonexistent/office\n"}};
    MarlowenApp* app = hosted.start(assets.path());
    ASSERT_NE(app, nullptr) << log.lines().join('\n').toStdString();
    EXPECT_TRUE(log.lines().contains(QStringLiteral("Office assets: /nonexistent/office is not a folder; showing the built-in assets")))
        << log.lines().join('\n').toStdString();
    EXPECT_FALSE(app->images().image(QStringLiteral("assets/gen_plans/gp_1.png")).isNull());
}

TEST(StartupTest, AsksForFullScreenWithoutWaiting)
{
    HostedEngine hosted;
    AssetFolder assets{kOfflineSettings};
    auto* manager = plugins::PluginRegistry::instance().service<plugins::WindowManager>(QString::fromLatin1(plugins::kWindowManagerPluginName));
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(hosted.start(assets.path()), nullptr);
    EXPECT_FALSE(manager->isFullScreen()); // requested, not yet applied
    QTRY_VERIFY(manager->isFullScreen());
}

TEST(StartupTest, StopsWithOneLogLineAndNoScreenWhenTheSettingsCannotBeUsed)
{
    struct Case {
        const char* name;
        std::optional<QByteArray> env;
        const char* expected;
        // The line names the settings file (the file's own failures do, the API client's not).
        bool namesFile;
    };
    // Over the size limit: a valid first line, then comment lines past 1 MB.
    const QByteArray huge{"BASE_URL=http://127.0.0.1:9\n" + QByteArray{"# padding padding padding\n"}.repeated(45000)};
    for (const Case& c : {Case{"missing", std::nullopt, "not found", true}, Case{"empty", QByteArray{}, "empty", true},
                          Case{"over 1 MB", huge, "larger than the limit of 1048576 bytes", true},
                          Case{"user info, no http", QByteArray{"BASE_URL=ftp://kiosk:s3cret@sales.example.org\n"}, "invalid base address", false},
                          Case{"no BASE_URL", QByteArray{"SERIAL_PORT=/dev/ttyUSB0\n"}, "BASE_URL is missing", false},
                          Case{"empty BASE_URL", QByteArray{"BASE_URL=\nSERIAL_PORT=/dev/ttyUSB0\n"}, "BASE_URL is missing", false}}) {
        test::LogCapture log;
        HostedEngine hosted;
        AssetFolder assets{c.env};
        EXPECT_EQ(hosted.start(assets.path()), nullptr) << c.name;
        ASSERT_EQ(log.lines().size(), 1) << c.name << ": " << log.lines().join(u'\n').toStdString();
        const QString line = log.lines().front();
        EXPECT_TRUE(line.startsWith(QStringLiteral("Start-up failed: "))) << line.toStdString();
        EXPECT_TRUE(line.contains(QLatin1String(c.expected))) << line.toStdString();
        EXPECT_EQ(line.contains(assets.path()), c.namesFile) << line.toStdString();
        EXPECT_FALSE(line.contains(QLatin1String("s3cret"))) << line.toStdString();
        EXPECT_TRUE(hosted.window->contentItem()->childItems().isEmpty()) << c.name;
    }
}

TEST(StartupTest, StopsAtTheVideoEngineWhenLibmpvIsMissing)
{
    if (plugins::MpvLibrary::functions() != nullptr) {
        GTEST_SKIP() << "libmpv was already loaded by an earlier test in this process";
    }
    qputenv("MARLOWEN_MPV_LIBRARY", "/nonexistent/libmpv.so.2");
    test::LogCapture log;
    HostedEngine hosted;
    AssetFolder assets{kOfflineSettings};
    EXPECT_EQ(hosted.start(assets.path()), nullptr);
    qunsetenv("MARLOWEN_MPV_LIBRARY");
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines().front().startsWith(QStringLiteral("Start-up failed: "))) << log.lines().front().toStdString();
    // Later steps never ran: no full-screen request reached the window.
    QCoreApplication::processEvents();
    auto* manager = plugins::PluginRegistry::instance().service<plugins::WindowManager>(QString::fromLatin1(plugins::kWindowManagerPluginName));
    EXPECT_FALSE(manager->isFullScreen());
}

} // namespace
} // namespace marlowen
