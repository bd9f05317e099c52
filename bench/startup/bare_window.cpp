// A bare Qt Quick window at 1920x1080 on the OpenGL scene graph: what any Qt Quick program
// costs before it does anything. Prints its first frame like marlowen does.

#include <QDateTime>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

// The same start-up trace as marlowen's (MARLOWEN_STARTUP_TRACE), for bench/startup/trace.
void traceStartup(const char* step)
{
    static const bool enabled = std::getenv("MARLOWEN_STARTUP_TRACE") != nullptr;
    if (enabled) {
        std::fprintf(stderr, "marlowen: trace %s at %lld ms since the epoch\n", step, static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
        std::fflush(stderr);
    }
}

} // namespace

int main(int argc, char** argv)
{
    traceStartup("main");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication application{argc, argv};
    traceStartup("application");
    QQuickWindow window;
    traceStartup("window created");
    window.setColor(QColor{0xF6, 0xF8, 0xFC});
    window.setGeometry(0, 0, 1920, 1080);
    const int closeDelayMs = qEnvironmentVariableIntValue("MARLOWEN_CLOSE_AFTER_FIRST_FRAME");
    bool seen = false;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] {
        if (std::exchange(seen, true)) {
            return;
        }
        std::fprintf(stderr, "marlowen: first frame at %lld ms since the epoch\n", static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
        std::fflush(stderr);
        QTimer::singleShot(closeDelayMs, &window, &QQuickWindow::close);
    });
    window.show();
    traceStartup("window shown");
    return QGuiApplication::exec();
}
