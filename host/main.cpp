// marlowen: the kiosk's native host. Creates the window, starts the UI engine with the
// application library data/app.so and runs the event loop until the window is closed.

#include "display_check.h"
#include "engine_settings.h"
#include "host_window.h"
#include "input_method.h"
#include "marlowen/startup_trace.h"
#include "marlowen_version.h"
#include "platform/common/platform_logic.h"
#include "platform/platform.h"
#include "service_notifier.h"
#include "video_libraries/mpv_library.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>

namespace {

using namespace marlowen;

void printError(const QString& text)
{
    std::fprintf(stderr, "marlowen: %s\n", qPrintable(text));
    std::fflush(stderr);
}

// For the watchdog test only: MARLOWEN_TEST_FREEZE_UI_MS=<ms> stops the UI thread for good
// that long after the first frame, as a hung kiosk would.
void freezeUiThreadIfAsked(host::HostWindow& window)
{
    if (qEnvironmentVariableIsEmpty("MARLOWEN_TEST_FREEZE_UI_MS")) {
        return;
    }
    const int delayMs = qEnvironmentVariableIntValue("MARLOWEN_TEST_FREEZE_UI_MS");
    window.whenFirstFrameDrawn([delayMs] {
        QTimer::singleShot(delayMs, [] {
            std::fprintf(stderr, "marlowen: UI thread frozen (MARLOWEN_TEST_FREEZE_UI_MS)\n");
            std::fflush(stderr);
            for (;;) {
                std::this_thread::sleep_for(std::chrono::hours{1});
            }
        });
    });
}

constexpr const char* kHelp{
    "Usage: marlowen [--help | --version] [Qt options]\n"
    "\n"
    "The touch kiosk of the sales office: opens full screen, reads its settings from\n"
    "data/ui_assets/.env beside the program (BASE_URL, SERIAL_PORT, OFFICE_ASSETS), shows the\n"
    "quarter from the sales back-end and lights the model through the light controller. The\n"
    "log goes to standard error.\n"
    "\n"
    "Options:\n"
    "  -h, --help          this text\n"
    "  --version           the version\n"
    "\n"
    "Qt's own options for graphical programs are taken as well, for example -platform NAME,\n"
    "-qwindowgeometry WIDTHxHEIGHT+X+Y or -qwindowtitle TITLE; any other argument is ignored,\n"
    "so that a stray argument from a launcher never keeps the kiosk from starting.\n"
    "\n"
    "Exit status: 0 the window was closed, 1 start-up failed (one line on standard error or in\n"
    "the log says why: no display, the application library, the settings, the video engine).\n"};

// --help and --version answer and end the program before anything of the kiosk starts.
std::optional<int> answerInformationRequest(const QStringList& arguments)
{
    for (const QString& argument : arguments) {
        if (argument == u"--help" || argument == u"-h") {
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (argument == u"--version") {
            std::printf("marlowen %s\n", MARLOWEN_VERSION);
            return 0;
        }
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace marlowen;
    traceStartup("main");

    platform::attachConsole();
    const platform::ComApartment comApartment;

    QStringList arguments;
    for (const std::string& argument : platform::commandLineArguments(argc, argv)) {
        arguments << QString::fromStdString(argument);
    }

    if (const std::optional<int> status = answerInformationRequest(arguments)) {
        std::fflush(stdout);
        return *status;
    }

    // libmpv pulls in a few hundred milliseconds of libraries: start mapping them now. (The
    // dynamic loader opens one library at a time, so Qt's own plug-ins wait for it; what it
    // saves is the part of start-up that opens no library.)
    plugins::MpvLibrary::prefetch();

    if (const QString problem = host::displayProblem(); !problem.isEmpty()) {
        printError(problem);
        return 1;
    }

    // The scene graph packs small pictures into a texture atlas of 2048x2048 by default, which
    // costs about 12 MB of the process's memory under llvmpipe. The kiosk's icons and most
    // overlays fit in 1024x1024; a picture that does not fit gets a texture of its own.
    if (!qEnvironmentVariableIsSet("QSG_ATLAS_WIDTH") && !qEnvironmentVariableIsSet("QSG_ATLAS_HEIGHT")) {
        qputenv("QSG_ATLAS_WIDTH", "1024");
        qputenv("QSG_ATLAS_HEIGHT", "1024");
    }
    // The video view draws libmpv's frames with OpenGL, so the whole scene graph must use it.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    host::chooseOnScreenKeyboard();
    QGuiApplication application{argc, argv};
    traceStartup("application");
    // Without a console (Windows autostart) the log goes to a file, kept under its cap.
    QTimer logFileCap;
    if (!platform::logFilePath().empty()) {
        QObject::connect(&logFileCap, &QTimer::timeout, [] { platform::keepLogFileSmall(); });
        logFileCap.start(std::chrono::minutes{1});
    }

    // Watchdog pings start now; start-up itself is covered by the manager's start timeout.
    host::ServiceNotifier serviceManager;
    host::HostWindow window{host::EngineStartSettings::forProgramFolder(QCoreApplication::applicationDirPath(), arguments)};
    const platform::WindowGeometry& geometry{platform::kMainWindowGeometry};
    if (!window.create(QStringLiteral("marlowen"), QPoint{geometry.x, geometry.y}, QSize{geometry.width, geometry.height})) {
        printError(window.errorString());
        return 1;
    }
    window.whenFirstFrameDrawn([&serviceManager] { serviceManager.notifyReady(); });
    freezeUiThreadIfAsked(window);
    // Closing the window ends the loop (quit on last window closed) with exit code 0.
    const int status = QGuiApplication::exec();
    serviceManager.notifyStopping();
    return status;
}
