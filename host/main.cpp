// marlowen: the kiosk's native host. Creates the window, starts the UI engine with the
// application library data/app.so and runs the event loop until the window is closed.

#include "display_check.h"
#include "engine_settings.h"
#include "host_window.h"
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
    // libmpv pulls in a few hundred milliseconds of libraries: map them while Qt starts.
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

    // The video view draws libmpv's frames with OpenGL, so the whole scene graph must use it.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication application{argc, argv};

    host::HostWindow window{host::EngineStartSettings::forProgramFolder(QCoreApplication::applicationDirPath(), arguments)};
    if (!window.create(QStringLiteral("marlowen"), QPoint{10, 10}, QSize{1280, 720})) {
        printError(window.errorString());
        return 1;
    }
    // Closing the window ends the loop (quit on last window closed) with exit code 0.
    return QGuiApplication::exec();
}
