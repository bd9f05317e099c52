// marlowen: the kiosk's native host. Creates the window, starts the UI engine with the
// application library data/app.so and runs the event loop until the window is closed.

#include "display_check.h"
#include "engine_settings.h"
#include "host_window.h"
#include "marlowen/startup_trace.h"
#include "platform/platform.h"
#include "video_libraries/mpv_library.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <cstdio>

namespace {

void printError(const QString& text)
{
    std::fprintf(stderr, "marlowen: %s\n", qPrintable(text));
    std::fflush(stderr);
}

} // namespace

int main(int argc, char** argv)
{
    using namespace marlowen;
    traceStartup("main");
    // libmpv pulls in a few hundred milliseconds of libraries: start mapping them now. (The
    // dynamic loader opens one library at a time, so Qt's own plug-ins wait for it; what it
    // saves is the part of start-up that opens no library.)
    plugins::MpvLibrary::prefetch();

    platform::attachConsole();
    const platform::ComApartment comApartment;

    QStringList arguments;
    for (const std::string& argument : platform::commandLineArguments(argc, argv)) {
        arguments << QString::fromStdString(argument);
    }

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
    QGuiApplication application{argc, argv};
    traceStartup("application");

    host::HostWindow window{host::EngineStartSettings::forProgramFolder(QCoreApplication::applicationDirPath(), arguments)};
    if (!window.create(QStringLiteral("marlowen"), QPoint{10, 10}, QSize{1280, 720})) {
        printError(window.errorString());
        return 1;
    }
    // Closing the window ends the loop (quit on last window closed) with exit code 0.
    return QGuiApplication::exec();
}
