#include "screen_info/screen_info_plugin.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScreen>

namespace marlowen::plugins {

namespace {
QScreen* screenOf(const QWindow* window)
{
    if (window != nullptr && window->screen() != nullptr) {
        return window->screen();
    }
    return QGuiApplication::primaryScreen();
}
} // namespace

ScreenInfo::ScreenInfo(QWindow* window, QObject* parent) : QObject{parent}, window_{window} {}

QRect ScreenInfo::geometry() const
{
    const QScreen* screen = screenOf(window_);
    return screen != nullptr ? screen->geometry() : QRect{};
}

qreal ScreenInfo::devicePixelRatio() const
{
    const QScreen* screen = screenOf(window_);
    return screen != nullptr ? screen->devicePixelRatio() : 1.0;
}

void registerScreenInfoPlugin(PluginRegistrar& registrar)
{
    registrar.publish(new ScreenInfo(registrar.window(), registrar.engine()));
}

} // namespace marlowen::plugins
