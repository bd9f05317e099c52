// The display wake lock against a desktop screen-saver service on a private session bus.

#include "support/log_capture.h"
#include "video_output/display_wake_lock.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <vector>

namespace marlowen {
namespace {

using plugins::DisplayWakeLock;
using test::waitUntil;

// What a desktop's org.freedesktop.ScreenSaver does with inhibitions: hands out cookies.
class FakeScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    // Each request is kept in order of arrival as application name, then reason, so a test can
    // count the calls and read who asked.
    std::vector<std::pair<QString, QString>> inhibits;
    std::vector<uint> uninhibits;

public Q_SLOTS:
    uint Inhibit(const QString& application, const QString& reason)
    {
        inhibits.emplace_back(application, reason);
        // The size is read after the append, so the first cookie is 41 and the second 42. The
        // tests compare against these numbers, and a cookie therefore also tells which inhibition
        // is being given back.
        return 40 + static_cast<uint>(inhibits.size());
    }
    void UnInhibit(uint cookie) { uninhibits.push_back(cookie); }
};

class DisplayWakeLockTest : public testing::Test {
protected:
    void SetUp() override
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty()) {
            // The skip leaves SetUp at once and the test body does not run, but TearDown still
            // does, with a daemon that was never started.
            GTEST_SKIP() << "dbus-daemon is not installed";
        }
        // With --nofork the daemon stays the direct child of this process, so the kill in TearDown
        // reaches it. The address it prints is the line read below.
        bus.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        ASSERT_TRUE(bus.waitForReadyRead(5000));
        const QByteArray address = bus.readLine().trimmed();
        // Read by QtDBus when the session bus is first used, which is after this.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        // The connection outlives this local handle: QtDBus keeps it under its name until TearDown
        // disconnects that name.
        QDBusConnection service = QDBusConnection::connectToBus(QString::fromUtf8(address), QStringLiteral("screensaver"));
        ASSERT_TRUE(service.isConnected());
        // The object is exported before the service name is claimed, so whoever sees the name also
        // finds the object behind it.
        ASSERT_TRUE(service.registerObject(QString::fromLatin1(DisplayWakeLock::kObjectPath), &screenSaver, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(service.registerService(QString::fromLatin1(DisplayWakeLock::kServiceName)));
    }
    void TearDown() override
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("screensaver"));
        bus.kill();
        bus.waitForFinished();
    }

    QProcess bus;
    FakeScreenSaver screenSaver;
};

TEST_F(DisplayWakeLockTest, InhibitsTheScreenSaverWhileActiveAndGivesTheCookieBack)
{
    DisplayWakeLock lock;
    lock.setActive(true);
    ASSERT_TRUE(waitUntil([&] { return lock.mechanism() == QStringLiteral("screensaver-dbus"); }));
    ASSERT_EQ(screenSaver.inhibits.size(), 1U);
    EXPECT_EQ(screenSaver.inhibits.front().first, QStringLiteral("marlowen"));
    lock.setActive(true); // already held: no second inhibition

    lock.setActive(false);
    ASSERT_TRUE(waitUntil([&] { return screenSaver.uninhibits.size() == 1; }));
    EXPECT_EQ(screenSaver.uninhibits.front(), 41U);
    EXPECT_TRUE(lock.mechanism().isEmpty());
    // Looked at again only after the release has come through, so an extra request from the
    // repeated activation would show here.
    EXPECT_EQ(screenSaver.inhibits.size(), 1U);
}

TEST_F(DisplayWakeLockTest, ReleasesWhatItGetsAfterBeingDeactivatedAndWhenDestroyed)
{
    {
        // The inner scope destroys the lock while it holds the second inhibition and while the bus
        // is still running, so the destructor's release can be observed.
        DisplayWakeLock lock;
        // Deactivated before the cookie arrives: it is handed back as soon as it does.
        lock.setActive(true);
        lock.setActive(false);
        ASSERT_TRUE(waitUntil([&] { return screenSaver.uninhibits.size() == 1; }));
        EXPECT_EQ(screenSaver.uninhibits.front(), 41U);

        lock.setActive(true);
        ASSERT_TRUE(waitUntil([&] { return !lock.mechanism().isEmpty(); }));
    }
    ASSERT_TRUE(waitUntil([&] { return screenSaver.uninhibits.size() == 2; }));
    EXPECT_EQ(screenSaver.uninhibits.back(), 42U);
}

} // namespace
} // namespace marlowen

#include "display_wake_lock_test.moc"
