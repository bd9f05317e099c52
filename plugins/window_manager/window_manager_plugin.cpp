#include "window_manager/window_manager_plugin.h"

#include <QMetaObject>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScreen>

#include <stdexcept>

namespace marlowen::plugins {

WindowManager::WindowManager(QWindow* window, QObject* parent) : QObject{parent}, window_{window} {}

void WindowManager::ensureInitialized() const
{
    if (window_.isNull()) {
        throw std::runtime_error("window manager: the host has no window");
    }
}

void WindowManager::setFullScreen(bool fullScreen)
{
    QMetaObject::invokeMethod(
        this, [this, fullScreen] { applyFullScreen(fullScreen); }, Qt::QueuedConnection);
}

bool WindowManager::isFullScreen() const
{
    return !window_.isNull() && window_->windowStates().testFlag(Qt::WindowFullScreen);
}

void WindowManager::applyFullScreen(bool fullScreen)
{
    if (window_.isNull() || isFullScreen() == fullScreen) {
        return;
    }
    if (fullScreen) {
        // Without a window manager (a bare X server in a kiosk or under Xvfb) the
        // full-screen state alone does not resize the window, so cover the screen too.
        if (QScreen* screen = window_->screen()) {
            window_->setGeometry(screen->geometry());
        }
        window_->setWindowStates(window_->windowStates() | Qt::WindowFullScreen);
    } else {
        window_->setWindowStates(window_->windowStates() & ~Qt::WindowFullScreen);
    }
    Q_EMIT fullScreenChanged(fullScreen);
}

void registerWindowManagerPlugin(PluginRegistrar& registrar)
{
    registrar.publish(new WindowManager(registrar.window(), registrar.engine()));
}

} // namespace marlowen::plugins
