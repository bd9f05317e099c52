/*
 * Reads the platform variables and then, where xcb is built in, tries a real X connection; outside
 * Linux it reports no problem.
 */
#include "display_check.h"

#include <QtGlobal>

#if defined(MARLOWEN_HAVE_XCB)
#include <xcb/xcb.h>
#endif

namespace marlowen::host {

QString displayProblem()
{
#if defined(Q_OS_LINUX)
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith("xcb")) {
        return {}; // offscreen, wayland, eglfs...: Qt reports its own failures without aborting
    }
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty()) {
        // Only an unset platform may fall back to Wayland; an explicit xcb still needs DISPLAY.
        if (platform.isEmpty() && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
            return {};
        }
        return QStringLiteral("no display: DISPLAY is not set (start it under an X server or xvfb-run)");
    }
#if defined(MARLOWEN_HAVE_XCB)
    xcb_connection_t* connection = xcb_connect(display.constData(), nullptr);
    // xcb_connect returns an object even on failure, so the error is read first and the disconnect
    // frees it either way.
    const int error = xcb_connection_has_error(connection);
    xcb_disconnect(connection);
    if (error != 0) {
        return QStringLiteral("no display: cannot connect to the X server on DISPLAY=%1").arg(QString::fromLocal8Bit(display));
    }
#endif
#endif
    return {};
}

} // namespace marlowen::host
