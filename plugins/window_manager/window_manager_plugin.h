#pragma once

#include "plugin_api/plugin_registrar.h"

#include <QObject>
#include <QPointer>

class QWindow;

namespace marlowen::plugins {

inline constexpr auto kWindowManagerPluginName = "window_manager";

// Switches the host's top-level window to full screen on the application's request.
class WindowManager : public QObject {
    Q_OBJECT
public:
    explicit WindowManager(QWindow* window, QObject* parent = nullptr);

    // Throws std::runtime_error when there is no window to manage.
    void ensureInitialized() const;

    // Queued: returns at once; the window changes on the next event-loop turn.
    void setFullScreen(bool fullScreen);

    [[nodiscard]] bool isFullScreen() const;

Q_SIGNALS:
    void fullScreenChanged(bool fullScreen);

private:
    void applyFullScreen(bool fullScreen);

    QPointer<QWindow> window_;
};

void registerWindowManagerPlugin(PluginRegistrar& registrar);

} // namespace marlowen::plugins
