#include "video_output/display_wake_lock.h"

#include <QProcess>
#include <QStandardPaths>
#include <QWindow>

#ifdef MARLOWEN_HAVE_QTDBUS
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#endif

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace marlowen::plugins {

namespace {
constexpr auto kApplicationName = "marlowen";
constexpr auto kReason = "Playing video";
} // namespace

DisplayWakeLock::DisplayWakeLock(QObject* parent) : QObject{parent} {}

DisplayWakeLock::~DisplayWakeLock()
{
    active_ = false;
    releaseLock();
}

void DisplayWakeLock::setWindow(QWindow* window)
{
    window_ = window;
}

void DisplayWakeLock::setActive(bool active)
{
    if (active == active_) {
        return;
    }
    active_ = active;
    if (active) {
        acquire();
    } else {
        releaseLock();
    }
}

void DisplayWakeLock::setMechanism(const QString& mechanism)
{
    if (mechanism == mechanism_) {
        return;
    }
    mechanism_ = mechanism;
    Q_EMIT mechanismChanged();
}

void DisplayWakeLock::acquire()
{
#ifdef Q_OS_WIN
    SetThreadExecutionState(ES_CONTINUOUS | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED);
    setMechanism(QStringLiteral("execution-state"));
    return;
#else
#ifdef MARLOWEN_HAVE_QTDBUS
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected() && bus.interface() != nullptr && bus.interface()->isServiceRegistered(QString::fromLatin1(kServiceName))) {
        if (requestInFlight_ || cookie_ != 0) {
            return;
        }
        QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kServiceName), QString::fromLatin1(kObjectPath),
                                                           QString::fromLatin1(kServiceName), QStringLiteral("Inhibit"));
        call << QString::fromLatin1(kApplicationName) << QString::fromLatin1(kReason);
        requestInFlight_ = true;
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
            finished->deleteLater();
            requestInFlight_ = false;
            const QDBusPendingReply<quint32> reply = *finished;
            if (reply.isError()) {
                qWarning("screen-saver inhibit failed: %s", qPrintable(reply.error().message()));
                return;
            }
            cookie_ = reply.value();
            setMechanism(QStringLiteral("screensaver-dbus"));
            // Deactivated while the request was on its way.
            if (!active_) {
                releaseLock();
            }
        });
        return;
    }
#endif
    const QString xdg = QStandardPaths::findExecutable(QStringLiteral("xdg-screensaver"));
    if (!xdg.isEmpty() && window_ != nullptr) {
        xdgWindow_ = static_cast<quintptr>(window_->winId());
        QProcess::startDetached(xdg, {QStringLiteral("suspend"), QStringLiteral("0x%1").arg(xdgWindow_, 0, 16)});
        setMechanism(QStringLiteral("xdg-screensaver"));
    }
#endif
}

void DisplayWakeLock::releaseLock()
{
#ifdef Q_OS_WIN
    SetThreadExecutionState(ES_CONTINUOUS);
    setMechanism(QString{});
#else
#ifdef MARLOWEN_HAVE_QTDBUS
    if (cookie_ != 0) {
        QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kServiceName), QString::fromLatin1(kObjectPath),
                                                           QString::fromLatin1(kServiceName), QStringLiteral("UnInhibit"));
        call << cookie_;
        QDBusConnection::sessionBus().asyncCall(call);
        cookie_ = 0;
        setMechanism(QString{});
    }
#endif
    if (xdgWindow_ != 0) {
        const QString xdg = QStandardPaths::findExecutable(QStringLiteral("xdg-screensaver"));
        if (!xdg.isEmpty()) {
            QProcess::startDetached(xdg, {QStringLiteral("resume"), QStringLiteral("0x%1").arg(xdgWindow_, 0, 16)});
        }
        xdgWindow_ = 0;
        setMechanism(QString{});
    }
#endif
}

} // namespace marlowen::plugins
