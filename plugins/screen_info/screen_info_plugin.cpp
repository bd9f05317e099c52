/*
 * Answers each query from the window's current screen, keeping no copy of the values, and re-hooks
 * its change signals whenever the window changes screen.
 */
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

ScreenInfo::ScreenInfo(QWindow* window, QObject* parent) : QObject{parent}, window_{window}
{
    if (window != nullptr) {
        connect(window, &QWindow::screenChanged, this, [this](QScreen* screen) {
            followScreen(screen);
            Q_EMIT screenChanged();
        });
    }
    followScreen(screenOf(window));
}

void ScreenInfo::followScreen(QScreen* screen)
{
    // The former screen must be let go first, or its changes would still raise screenChanged. On
    // the first call the handles are empty and disconnecting them does nothing.
    disconnect(geometryConnection_);
    disconnect(ratioConnection_);
    disconnect(rateConnection_);
    if (screen == nullptr) {
        return;
    }
    geometryConnection_ = connect(screen, &QScreen::geometryChanged, this, &ScreenInfo::screenChanged);
    // QScreen has no separate signal for the pixel ratio; this one is the notifier of its
    // devicePixelRatio property too.
    ratioConnection_ = connect(screen, &QScreen::physicalDotsPerInchChanged, this, &ScreenInfo::screenChanged);
    rateConnection_ = connect(screen, &QScreen::refreshRateChanged, this, &ScreenInfo::screenChanged);
}

QRect ScreenInfo::geometry() const
{
    // The guarded pointer turns null once the window is destroyed, and the primary screen answers
    // instead.
    const QScreen* screen = screenOf(window_);
    return screen != nullptr ? screen->geometry() : QRect{};
}

qreal ScreenInfo::devicePixelRatio() const
{
    const QScreen* screen = screenOf(window_);
    return screen != nullptr ? screen->devicePixelRatio() : 1.0;
}

qreal ScreenInfo::refreshRate() const
{
    const QScreen* screen = screenOf(window_);
    return screen != nullptr ? screen->refreshRate() : 0.0;
}

void registerScreenInfoPlugin(PluginRegistrar& registrar)
{
    registrar.publish(new ScreenInfo(registrar.window(), registrar.engine()));
}

} // namespace marlowen::plugins
