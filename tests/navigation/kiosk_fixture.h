#pragma once

#include "demo_backend/demo_server.h"
#include "lighting/pseudo_terminal.h"
#include "support/demo_backend_server.h"
#include "support/log_capture.h"

#include <QByteArray>
#include <QColor>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>

class QQmlEngine;
class QQuickItem;
class QQuickWindow;

namespace marlowen {
class MarlowenApp;
}

namespace marlowen::test {

// The whole application in a real window, against the demo back-end served in-process and a
// pseudo-terminal as the light controller; driven with real mouse events.
class KioskFixture {
public:
    struct Options {
        demo::FaultOptions faults;
        bool backendDown{false};
        // Written into BASE_URL before the host ("kiosk:s3cret@"): credentials in the address.
        QString userInfo;
        // The demo quarter's apartments times this.
        int scale{1};
        // More settings lines ("KEY=value"), written first, so they win over the fixture's own.
        QStringList settings;
        // Called with the kiosk's window once the back-end and the controller are up, before
        // the kiosk starts (a start-up benchmark sees the window's first frame).
        std::function<void(QQuickWindow&)> beforeStart;
        // The demo quarter's texts, or the longest a back-end may send.
        demo::Texts texts{demo::Texts::Demo};
        // IDLE_RESET_SECONDS in the settings; absent by default (the kiosk's 180 s).
        std::optional<int> idleResetSeconds;
    };
    KioskFixture() : KioskFixture(Options{}) {}
    explicit KioskFixture(Options options);
    ~KioskFixture();

    [[nodiscard]] MarlowenApp* app() const { return app_; }
    [[nodiscard]] QQuickWindow* window() const { return window_.get(); }
    [[nodiscard]] DemoBackendServer& backend() { return backend_; }
    [[nodiscard]] PseudoTerminal& controller() { return controller_; }
    [[nodiscard]] LogCapture& log() { return log_; }

    // The visible item with this objectName on the current screen (null if there is none).
    [[nodiscard]] QQuickItem* find(const QString& objectName) const;
    [[nodiscard]] QQuickItem* waitFor(const QString& objectName, int timeoutMs = 5000) const;
    [[nodiscard]] QStringList stack() const;
    // Waits until the navigation stack has finished its page transition (true when it has).
    bool waitForPageTransitions(int timeoutMs = 5000) const;
    // Waits until the window has drawn a frame from now on (true when it has): items made
    // before it are then laid out where the visitor sees them.
    bool waitForFrame(int timeoutMs = 2000) const;
    [[nodiscard]] QColor tint(const QString& overlayName) const;

    void tap(QQuickItem* item);
    // A tap at a point of the window (scene coordinates).
    void tapAt(QPointF scenePoint);
    void longPress(QQuickItem* item);

    // What reached the controller since the last call (waits for the first byte up to timeoutMs).
    [[nodiscard]] QByteArray serial(int timeoutMs = 1000);
    // Reads until `expected` has arrived (or the time is up) and returns all that was read.
    [[nodiscard]] QByteArray serialUntil(const QByteArray& expected, int timeoutMs = 5000);

private:
    LogCapture log_;
    DemoBackendServer backend_;
    PseudoTerminal controller_;
    QTemporaryDir assets_;
    std::unique_ptr<QQuickWindow> window_;
    std::unique_ptr<QQmlEngine> engine_;
    MarlowenApp* app_{nullptr};
};

} // namespace marlowen::test
