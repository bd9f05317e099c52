#pragma once

#include <QObject>
#include <QTimer>

namespace marlowen::host {

// Keeps a service manager (systemd, Type=notify with WatchdogSec=) informed: ready once the
// first frame is on screen, and alive for as long as the UI thread's event loop runs. The
// pings come from a timer on that loop, so a UI thread that stops turning stops them and the
// manager restarts the kiosk. Without a manager (no NOTIFY_SOCKET) and on Windows every call
// does nothing.
class ServiceNotifier : public QObject {
    Q_OBJECT
public:
    // Starts the watchdog pings when the manager asked for them (WATCHDOG_USEC), at half the
    // manager's timeout.
    explicit ServiceNotifier(QObject* parent = nullptr);
    ~ServiceNotifier() override;

    void notifyReady();
    void notifyStopping();

private:
    void ping();

    QTimer pingTimer_;
    bool ready_{false};
};

} // namespace marlowen::host
