// A bare Qt Quick window at 1920x1080 on the OpenGL scene graph: what any Qt Quick program
// costs before it does anything. Prints its first frame like marlowen does.

#include <QDateTime>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication application{argc, argv};
    QQuickWindow window;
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
    return QGuiApplication::exec();
}
