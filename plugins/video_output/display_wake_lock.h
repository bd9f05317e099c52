#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QWindow;

namespace marlowen::plugins {

// Keeps the display from blanking while active. Linux: the desktop's screen-saver service
// (org.freedesktop.ScreenSaver Inhibit over D-Bus), else xdg-screensaver when installed, else
// (a bare X session) the X server's screen saver suspended and DPMS switched off through XCB;
// Windows: the thread's execution state. Released when inactive or destroyed. The log says
// which mechanism holds it.
class DisplayWakeLock : public QObject {
    Q_OBJECT
public:
    explicit DisplayWakeLock(QObject* parent = nullptr);
    ~DisplayWakeLock() override;
    DisplayWakeLock(const DisplayWakeLock&) = delete;
    DisplayWakeLock& operator=(const DisplayWakeLock&) = delete;

    // The window whose id xdg-screensaver needs; optional elsewhere.
    void setWindow(QWindow* window);
    void setActive(bool active);
    [[nodiscard]] bool isActive() const noexcept { return active_; }

    // How the lock is held right now: "screensaver-dbus", "xdg-screensaver", "x11-screensaver"
    // (with "+dpms" when DPMS was on and is held off), "execution-state", or empty when
    // nothing holds it.
    [[nodiscard]] QString mechanism() const { return mechanism_; }

    static constexpr auto kServiceName = "org.freedesktop.ScreenSaver";
    static constexpr auto kObjectPath = "/org/freedesktop/ScreenSaver";

Q_SIGNALS:
    void mechanismChanged();

private:
    void acquire();
    void releaseLock();
    void setMechanism(const QString& mechanism);
    bool suspendX11ScreenSaver();
    void resumeX11ScreenSaver();

    QPointer<QWindow> window_;
    bool active_{false};
    QString mechanism_;
    // The cookie of a D-Bus inhibition; 0 while none is held or a request is in flight.
    quint32 cookie_{0};
    bool requestInFlight_{false};
    quintptr xdgWindow_{0};
    bool x11Suspended_{false};
    bool x11DpmsWasOn_{false};
};

} // namespace marlowen::plugins
