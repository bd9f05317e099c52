/*
 * Brings the kiosk up from the context that the host passes through a C entry point. The entry
 * point checks the context and copies it into Qt types; main() then prepares the QML engine, video
 * library and window, reads the settings, and builds the services and the root component. The
 * order matters: the settings must be loaded before the services that read them, and metrics and
 * the idle return start only once the root component is mounted. A failed mount or a
 * std::exception is logged and gives null, which the host sees as 1.
 */
#include "main.h"

#include "idle_return.h"

#include "core/background.h"
#include "core/developer_log.h"
#include "core/dot_env.h"
#include "core/my_http_overrides.h"
#include "kiosk_metrics.h"
#include "marlowen/engine_entry.h"
#include "marlowen/startup_trace.h"
#include "marlowen_app.h"
#include "services/asset_catalog.h"
#include "services/com_port_commands.h"
#include "services/plan_renderers.h"
#include "services/server_api.h"
#include "video_libraries/mpv_library.h"
#include "window_manager/window_manager_plugin.h"

#include <QDir>
#include <QFileInfo>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickWindow>

#include <algorithm>
#include <clocale>
#include <exception>

namespace marlowen {

namespace {

void initialiseUiBinding(QQmlEngine& engine)
{
    // Qt 6.4 does not look in the module resource root by default.
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    // Has to be set before any QML that imports Qt Quick Controls is loaded; later calls do not
    // change the style.
    QQuickStyle::setStyle(QStringLiteral("Material"));
}

void initialiseVideoEngine()
{
    plugins::MpvLibrary::ensureLoaded();
    // libmpv parses numbers with the C locale and refuses to start under another one.
    std::setlocale(LC_NUMERIC, "C");
}

// Needs the plug-in to be registered beforehand. If it is not, the exception ends in main()'s
// handler, which logs it and gives up the start.
plugins::WindowManager& windowManager()
{
    auto* manager = plugins::PluginRegistry::instance().service<plugins::WindowManager>(QString::fromLatin1(plugins::kWindowManagerPluginName));
    if (manager == nullptr) {
        throw std::runtime_error("window manager: the plug-in is not registered");
    }
    // Done before the reference is handed out, so the caller can switch to full screen straight
    // away.
    manager->ensureInitialized();
    return *manager;
}

// The office's own content, if its folder exists; the log says which and how much of it counts.
QString officeAssetFolder(const DotEnv& environment)
{
    const QString named = environment.value(QString::fromLatin1(AssetFolders::kOfficeFolderKey)).value_or(QString{});
    const QString folder = named.isEmpty() ? AssetFolders::defaultOfficeFolder() : named;
    if (!QFileInfo{folder}.isDir()) {
        // Only a folder named in the settings is worth a log line; the default one may simply not
        // exist. Either way the empty result stands for no office folder.
        if (!named.isEmpty()) {
            devLog(QStringLiteral("Office assets: %1 is not a folder; showing the built-in assets").arg(folder));
        }
        return {};
    }
    const AssetFolders folders{QString{}, folder};
    const auto& catalog = assetCatalog();
    // Counts the catalog entries that the folder really replaces, so a folder with wrongly named
    // files shows up in the log as replacing 0.
    const auto overridden = std::count_if(catalog.begin(), catalog.end(), [&](const AssetSpec& spec) { return folders.fromOffice(spec.key); });
    devLog(QStringLiteral("Office assets: %1 replaces %2 of %3 assets").arg(folder).arg(overridden).arg(catalog.size()));
    return folder;
}

// The plan renderers start with the kiosk, under the site's memory limit, so that the first
// plan shown does not wait for one.
void startPlanRenderers(const DotEnv& environment)
{
    PlanRendererLimits limits;
    if (const auto named = environment.value(u"PLAN_RENDERER_MEMORY_MB"); named && !named->isEmpty()) {
        bool number = false;
        const int megabytes = named->toInt(&number);
        // "512" sets 512; "64" is below the minimum and "512MB" is not a number, so both are
        // logged and leave the default limit in place. An absent or empty setting keeps the
        // default without a message.
        if (number && megabytes >= 128) {
            limits.memoryMb = static_cast<std::size_t>(megabytes);
        } else {
            devLog(QStringLiteral("Plan renderer: PLAN_RENDERER_MEMORY_MB=%1 is not a number of megabytes from 128 on; using %2")
                       .arg(*named)
                       .arg(limits.memoryMb));
        }
    }
    // The limits go in before start(), so that the first renderers already run under them.
    PlanRenderers::session().configure(limits);
    PlanRenderers::session().start();
}

} // namespace

MarlowenApp* main(const StartupContext& context)
{
    // Comes first, so that messages from the steps below reach the developer log.
    installDeveloperLogHandler();
    keepLargeBlocksOutOfTheArenas();
    try {
        MyHttpOverrides::install(context.engine);
        initialiseUiBinding(*context.engine);
        initialiseVideoEngine();
        traceStartup("video engine ready");
        plugins::WindowManager& manager = windowManager();
        manager.setFullScreen(true);
        const DotEnv environment = DotEnv::load(QDir{context.assetsPath}.filePath(QStringLiteral(".env")));
        // Step 7: the single API client; a BASE_URL without scheme and host ends start-up here.
        ServerApi& serverApi = ServerApi::instance(&environment);

        // Placed after the API client, so that a start-up ended by a bad address has not started
        // renderers.
        startPlanRenderers(environment);

        // The single serial link; its port opens when WritePortCommandCubit is first looked up.
        const QString serialPort = environment.value(u"SERIAL_PORT").value_or(QString{});
        // An empty SERIAL_PORT counts as unset and selects the default port name.
        auto* comPortCommands = new ComPortCommands(serialPort.isEmpty() ? QString::fromLatin1(ComPortCommands::kDefaultPortName) : serialPort);
        BlocDependencies dependencies{};
        dependencies.comPortCommands = comPortCommands;
        dependencies.salesBackend = &serverApi;

        const QString officeAssets = officeAssetFolder(environment);
        auto* app = new MarlowenApp(*context.engine, *context.window, context.assetsPath, dependencies, officeAssets);
        // Owned by the root so that it outlives the holder that uses it.
        comPortCommands->setParent(app);
        QString error;
        // Deleting the root also deletes the serial link, which is its child by now, so a failed
        // mount needs no further clean-up of the two.
        if (!app->mount(&error)) {
            delete app;
            devLog(QStringLiteral("Start-up failed: the root component could not be built: %1").arg(error));
            return nullptr;
        }
        (void)startKioskMetrics(environment, *context.window, *comPortCommands, *app);
        QString idleProblem;
        // A bad value does not stop the start: the problem is logged and the default wait is used.
        const int idleSeconds = IdleReturn::secondsFrom(environment.value(QString::fromLatin1(IdleReturn::kSettingKey)), &idleProblem);
        if (!idleProblem.isEmpty()) {
            devLog(idleProblem);
        }
        app->startIdleReturn(idleSeconds);
        return app;
    } catch (const std::exception& error) {
        // Turns the exceptions thrown by the steps above into a log line and a null result, so
        // that they do not cross the C entry point.
        devLog(QStringLiteral("Start-up failed: %1").arg(QString::fromUtf8(error.what())));
    }
    return nullptr;
}

} // namespace marlowen

// The C boundary between host and application: 0 means that the root component is up, 1 that
// start-up failed.
extern "C" Q_DECL_EXPORT int marlowen_app_main(const MarlowenEngineContext* context)
{
    // The order of the tests matters: null first, then the version, because the other fields can
    // be relied on only when both sides agree on the struct's layout.
    if (context == nullptr || context->abiVersion != kMarlowenEntryAbiVersion || context->engine == nullptr || context->window == nullptr) {
        // main() normally installs the handler, but this path never gets there, and the message
        // below needs it.
        marlowen::installDeveloperLogHandler();
        marlowen::devLog(QStringLiteral("Start-up failed: the host passed no engine (entry ABI %1 expected)").arg(kMarlowenEntryAbiVersion));
        return 1;
    }
    marlowen::StartupContext startup;
    startup.engine = context->engine;
    startup.window = context->window;
    // fromUtf8() copies the bytes and turns a null pointer into an empty string, so the start-up
    // data does not depend on the host's buffers.
    startup.assetsPath = QString::fromUtf8(context->assetsPath);
    for (int i = 0; i < context->argc; ++i) {
        startup.arguments << QString::fromUtf8(context->argv[i]);
    }
    return marlowen::main(startup) != nullptr ? 0 : 1;
}
