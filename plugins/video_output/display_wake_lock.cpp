/*
 * Keeps the display awake through the first mechanism that is available and lets it go again.
 * setActive() drives acquire() and releaseLock(). What was obtained is remembered as a D-Bus
 * cookie, a window id or an X11 flag, and releaseLock() undoes whatever these show. The D-Bus
 * answer arrives later, so a request in flight is a state of its own. setMechanism() publishes the
 * name of what holds the display.
 */
#include "video_output/display_wake_lock.h"

#include <QGuiApplication>
#include <QLoggingCategory>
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

#ifdef MARLOWEN_HAVE_XCB_SAVER
#include <xcb/dpms.h>
#include <xcb/screensaver.h>
#include <xcb/xcb.h>

#include <cstdlib>
#endif

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace marlowen::plugins {

namespace {
constexpr auto kApplicationName = "marlowen";
constexpr auto kReason = "Playing video";

Q_LOGGING_CATEGORY(lcWakeLock, "marlowen.wakelock")

#ifdef MARLOWEN_HAVE_XCB_SAVER
// The application's own connection to the X server; null on another platform (Wayland,
// offscreen).
xcb_connection_t* x11Connection()
{
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 != nullptr ? x11->connection() : nullptr;
}

// Asked before a request of the extension is sent, because XCB shuts down the whole connection on
// a request of an absent extension, and Qt is using this one. The reply belongs to XCB's cache and
// must not be freed.
bool hasExtension(xcb_connection_t* connection, xcb_extension_t* extension)
{
    const xcb_query_extension_reply_t* data = xcb_get_extension_data(connection, extension);
    return data != nullptr && data->present != 0;
}

// True when the request went through.
bool succeeded(xcb_connection_t* connection, xcb_void_cookie_t cookie)
{
    // Waits for the server's answer, so the cookie has to come from a _checked request. Null means
    // no error.
    xcb_generic_error_t* error = xcb_request_check(connection, cookie);
    std::free(error);
    return error == nullptr;
}
#endif
} // namespace

DisplayWakeLock::DisplayWakeLock(QObject* parent) : QObject{parent} {}

DisplayWakeLock::~DisplayWakeLock()
{
    active_ = false;
    releaseLock();
}

void DisplayWakeLock::setWindow(QWindow* window)
{
    // Read only when acquire() gets as far as xdg-screensaver, so set the window before
    // activating.
    window_ = window;
}

void DisplayWakeLock::setActive(bool active)
{
    if (active == active_) {
        return;
    }
    // Stored first, because the D-Bus reply handler reads it to learn whether the lock is still
    // wanted.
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
    if (!mechanism.isEmpty()) {
        qCInfo(lcWakeLock).noquote() << QStringLiteral("Display kept awake while the video plays: %1").arg(mechanism);
    }
    Q_EMIT mechanismChanged();
}

void DisplayWakeLock::acquire()
{
#ifdef Q_OS_WIN
    // ES_CONTINUOUS makes the state last until the next such call; without it the idle timers are
    // reset just once. The state belongs to the calling thread, so the release has to come from
    // the same one.
    SetThreadExecutionState(ES_CONTINUOUS | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED);
    setMechanism(QStringLiteral("execution-state"));
    return;
#else
#ifdef MARLOWEN_HAVE_QTDBUS
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected() && bus.interface() != nullptr && bus.interface()->isServiceRegistered(QString::fromLatin1(kServiceName))) {
        // One inhibition is enough. If the lock goes off and on again before the reply, the reply
        // finds active_ true and keeps its cookie; a second Inhibit would overwrite cookie_ and
        // leave the first inhibition without a release.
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
            // Cleared before the error check, so that a later activation can ask again after a
            // failure.
            requestInFlight_ = false;
            const QDBusPendingReply<quint32> reply = *finished;
            if (reply.isError()) {
                qWarning("screen-saver inhibit failed: %s", qPrintable(reply.error().message()));
                return;
            }
            // Has to precede the active_ test, since releaseLock() sends UnInhibit only for a
            // nonzero cookie_.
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
        // Kept because "resume" must name the same window as "suspend", even if the window is gone
        // by then. The id is passed in hexadecimal: 4194311 becomes 0x400007.
        xdgWindow_ = static_cast<quintptr>(window_->winId());
        QProcess::startDetached(xdg, {QStringLiteral("suspend"), QStringLiteral("0x%1").arg(xdgWindow_, 0, 16)});
        setMechanism(QStringLiteral("xdg-screensaver"));
        return;
    }
    if (!suspendX11ScreenSaver()) {
        qCInfo(lcWakeLock) << "Nothing keeps the display awake while the video plays: no screen-saver service, no xdg-screensaver, no X screen saver";
    }
#endif
}

bool DisplayWakeLock::suspendX11ScreenSaver()
{
#ifdef MARLOWEN_HAVE_XCB_SAVER
    xcb_connection_t* connection = x11Connection();
    // A second call must not go on: it would find DPMS off, because the first call disabled it,
    // and forget that it has to be restored.
    if (connection == nullptr || x11Suspended_) {
        return x11Suspended_;
    }
    bool suspended = hasExtension(connection, &xcb_screensaver_id) && succeeded(connection, xcb_screensaver_suspend_checked(connection, 1));
    x11DpmsWasOn_ = false;
    if (hasExtension(connection, &xcb_dpms_id)) {
        xcb_dpms_info_reply_t* info = xcb_dpms_info_reply(connection, xcb_dpms_info(connection), nullptr);
        if (info != nullptr && info->state != 0) {
            x11DpmsWasOn_ = succeeded(connection, xcb_dpms_disable_checked(connection));
        }
        std::free(info);
    }
    // Either part is enough. With no screen-saver extension but DPMS switched off here, suspended
    // is false and x11DpmsWasOn_ true, so the lock counts as held.
    x11Suspended_ = suspended || x11DpmsWasOn_;
    if (x11Suspended_) {
        setMechanism(QStringLiteral("x11-screensaver") + (x11DpmsWasOn_ ? QStringLiteral("+dpms") : QString{}));
    }
    return x11Suspended_;
#else
    return false;
#endif
}

void DisplayWakeLock::resumeX11ScreenSaver()
{
#ifdef MARLOWEN_HAVE_XCB_SAVER
    if (!x11Suspended_) {
        return;
    }
    x11Suspended_ = false;
    if (xcb_connection_t* connection = x11Connection()) {
        if (hasExtension(connection, &xcb_screensaver_id)) {
            xcb_screensaver_suspend(connection, 0);
        }
        // DPMS goes back on only if it was on before.
        if (x11DpmsWasOn_) {
            xcb_dpms_enable(connection);
        }
        // The requests above are unchecked and merely buffered; the flush sends them now instead
        // of with some later request.
        xcb_flush(connection);
    }
    x11DpmsWasOn_ = false;
    setMechanism(QString{});
#endif
}

// Outside Windows each step tests the state its own acquisition left and then clears it, so a call
// with nothing held, as from the destructor, does nothing.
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
    resumeX11ScreenSaver();
#endif
}

} // namespace marlowen::plugins
