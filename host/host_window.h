#pragma once

#include "engine_settings.h"
#include "marlowen/engine_entry.h"

#include <QAbstractNativeEventFilter>
#include <QLibrary>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWindow>

#include <functional>
#include <memory>
#include <vector>

class QQmlEngine;
class QQuickWindow;

namespace marlowen::host {

// Applies the title-bar theme again when the user switches between light and dark.
class ThemeChangeFilter : public QAbstractNativeEventFilter {
public:
    explicit ThemeChangeFilter(QWindow* window) : window_{window} {}
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    QPointer<QWindow> window_;
};

// The kiosk's top-level window with the engine that draws into it and the application
// library the engine runs. Hidden from creation until the application's first frame.
class HostWindow {
public:
    explicit HostWindow(EngineStartSettings settings);
    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    // Creates the window at origin and size in logical units (Qt scales them by the
    // monitor's DPI/96), the engine and the application. On failure the reason is in
    // errorString() and nothing is left half-built.
    [[nodiscard]] bool create(const QString& title, QPoint origin, QSize size);

    // Runs `handler` on the UI thread once the application's first frame is on screen.
    void whenFirstFrameDrawn(std::function<void()> handler);

    [[nodiscard]] const QString& errorString() const noexcept { return error_; }
    [[nodiscard]] QQuickWindow* window() const noexcept { return window_.get(); }
    [[nodiscard]] QQmlEngine* engine() const noexcept { return engine_.get(); }

private:
    bool loadApplication();
    [[nodiscard]] int runEntryPoint();
    void destroy();

    EngineStartSettings settings_;
    QLibrary appLibrary_;
    MarlowenEntryFunction entry_{nullptr};
    std::unique_ptr<QQmlEngine> engine_;
    std::unique_ptr<QQuickWindow> window_;
    std::unique_ptr<ThemeChangeFilter> themeFilter_;
    std::vector<std::function<void()>> firstFrameHandlers_;
    bool firstFrameDrawn_{false};
    QString error_;
};

} // namespace marlowen::host
