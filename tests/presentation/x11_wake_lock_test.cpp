// The display wake lock on a bare X session: no screen-saver service on the session bus and
// no xdg-screensaver, so the X server's own screen saver is suspended through XCB while the
// lock is held. Another client of the same server shortens the screen saver's timeout to a
// second and sees whether it comes on.

#include "support/log_capture.h"
#include "video_output/display_wake_lock.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QWindow>

#include <gtest/gtest.h>

#include <xcb/screensaver.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <optional>

namespace marlowen {
namespace {

using plugins::DisplayWakeLock;

// The screen saver's state as another client of the X server reads it.
class ScreenSaverObserver {
public:
    ScreenSaverObserver() : connection_{xcb_connect(nullptr, nullptr), &xcb_disconnect} {}

    [[nodiscard]] bool isValid() const { return xcb_connection_has_error(connection_.get()) == 0; }

    // A one-second timeout for the test, the server's own settings back afterwards (the display
    // is shared with other tests).
    void shortenTimeout()
    {
        xcb_get_screen_saver_reply_t* saved = xcb_get_screen_saver_reply(connection_.get(), xcb_get_screen_saver(connection_.get()), nullptr);
        if (saved != nullptr) {
            saved_ = *saved;
            std::free(saved);
            xcb_set_screen_saver(connection_.get(), 1, 0, XCB_BLANKING_PREFERRED, XCB_EXPOSURES_ALLOWED);
            xcb_flush(connection_.get());
        }
    }
    ~ScreenSaverObserver()
    {
        if (saved_) {
            reset();
            xcb_set_screen_saver(connection_.get(), static_cast<int16_t>(saved_->timeout), static_cast<int16_t>(saved_->interval),
                                 saved_->prefer_blanking, saved_->allow_exposures);
            xcb_flush(connection_.get());
        }
    }
    ScreenSaverObserver(const ScreenSaverObserver&) = delete;
    ScreenSaverObserver& operator=(const ScreenSaverObserver&) = delete;

    void reset() const
    {
        xcb_force_screen_saver(connection_.get(), XCB_SCREEN_SAVER_RESET);
        xcb_flush(connection_.get());
    }

    [[nodiscard]] int state() const
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_.get())).data;
        xcb_screensaver_query_info_reply_t* info = xcb_screensaver_query_info_reply(connection_.get(), xcb_screensaver_query_info(connection_.get(), screen->root), nullptr);
        const int state = info != nullptr ? info->state : -1;
        std::free(info);
        return state;
    }

private:
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection_;
    std::optional<xcb_get_screen_saver_reply_t> saved_;
};

TEST(X11WakeLockTest, WithoutAServiceOrToolTheXScreenSaverIsSuspendedWhileTheLockIsHeld)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    }
    // No desktop: a session bus that is not there, and no xdg-screensaver on the path.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    const QTemporaryDir emptyPath;
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(emptyPath.path()));

    ScreenSaverObserver observer;
    ASSERT_TRUE(observer.isValid());
    observer.shortenTimeout();
    const auto comesOn = [&observer](int withinMs) {
        return test::waitUntil([&observer] { return observer.state() == XCB_SCREENSAVER_STATE_ON; }, withinMs);
    };
    // Without the lock the screen saver comes on after its second.
    ASSERT_TRUE(comesOn(5000));
    observer.reset();

    QWindow window;
    {
        DisplayWakeLock lock;
        lock.setWindow(&window);
        lock.setActive(true);
        EXPECT_EQ(lock.mechanism(), QStringLiteral("x11-screensaver"));
        // Held for well over the timeout: it stays off.
        EXPECT_FALSE(comesOn(2500));

        lock.setActive(false);
        EXPECT_TRUE(lock.mechanism().isEmpty());
        EXPECT_TRUE(comesOn(5000));
        observer.reset();

        // Destroyed while held: the screen saver works again afterwards.
        lock.setActive(true);
        EXPECT_FALSE(comesOn(1500));
    }
    EXPECT_TRUE(comesOn(5000));
    qputenv("PATH", path);
}

} // namespace
} // namespace marlowen
