// The kiosk under a service manager that does what systemd does for Type=notify with
// WatchdogSec=: it listens on the notify socket, arms the watchdog once the kiosk says it is
// ready, kills it with SIGABRT when a watchdog period passes without a ping, and starts it
// again (Restart=on-failure). The real marlowen program is started with the same environment
// each time, as the unit would.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>

#include "support/build_paths.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include <csignal>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace marlowen {
namespace {

using namespace std::chrono_literals;

const QString kProgram = test::programDir() + QStringLiteral("/marlowen");

class NotifyManager {
public:
    struct Instance {
        std::unique_ptr<QProcess> process;
        QStringList messages; // what it sent to the notify socket, in order
        bool killedByWatchdog{false};
    };

    // watchdog: the WatchdogSec= it hands to the kiosk (0: none).
    NotifyManager(QProcessEnvironment environment, std::chrono::milliseconds watchdog)
        : environment_{std::move(environment)}, watchdog_{watchdog}
    {
        socket_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(QDir{dir_.path()}.filePath(QStringLiteral("notify")));
        std::memcpy(address.sun_path, path.constData(), std::min<size_t>(path.size(), sizeof address.sun_path - 1));
        if (socket_ < 0 || ::bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            return;
        }
        environment_.insert(QStringLiteral("NOTIFY_SOCKET"), QString::fromLocal8Bit(path));
        if (watchdog_.count() > 0) {
            environment_.insert(QStringLiteral("WATCHDOG_USEC"), QString::number(std::chrono::microseconds{watchdog_}.count()));
        }
        notifier_ = std::make_unique<QSocketNotifier>(socket_, QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { receive(); });
        watchdogTimer_.setSingleShot(true);
        QObject::connect(&watchdogTimer_, &QTimer::timeout, [this] { watchdogExpired(); });
    }

    ~NotifyManager()
    {
        watchdogTimer_.stop();
        for (Instance& instance : instances_) {
            if (instance.process->state() != QProcess::NotRunning) {
                instance.process->kill();
                instance.process->waitForFinished();
            }
        }
        if (socket_ >= 0) {
            ::close(socket_);
        }
    }

    [[nodiscard]] bool isValid() const { return notifier_ != nullptr; }

    void start()
    {
        Instance instance;
        instance.process = std::make_unique<QProcess>();
        instance.process->setProcessEnvironment(environment_);
        // The kiosk's log goes to the test's output, for a failure's sake.
        instance.process->setProcessChannelMode(QProcess::ForwardedChannels);
        QProcess* process = instance.process.get();
        QObject::connect(process, &QProcess::finished, [this, process](int, QProcess::ExitStatus status) {
            if (current() == nullptr || current()->process.get() != process) {
                return;
            }
            watchdogTimer_.stop();
            // Restart=on-failure: a crash, a kill by the watchdog or a status other than 0.
            if (restartOnFailure_ && (status == QProcess::CrashExit || process->exitCode() != 0)) {
                start();
            }
        });
        instances_.push_back(std::move(instance));
        process->start(kProgram);
    }

    void stopRestarting() { restartOnFailure_ = false; }
    [[nodiscard]] std::vector<Instance>& instances() { return instances_; }
    [[nodiscard]] Instance* current() { return instances_.empty() ? nullptr : &instances_.back(); }

private:
    void receive()
    {
        char buffer[4096];
        for (;;) {
            const ssize_t size = ::recv(socket_, buffer, sizeof buffer, 0);
            if (size <= 0) {
                return;
            }
            Instance* instance = current();
            if (instance == nullptr) {
                continue;
            }
            for (const QString& line : QString::fromUtf8(buffer, size).split(u'\n', Qt::SkipEmptyParts)) {
                instance->messages << line;
                if (watchdog_.count() == 0) {
                    continue;
                }
                const bool ready = instance->messages.contains(QStringLiteral("READY=1"));
                if ((line == QStringLiteral("READY=1") || line == QStringLiteral("WATCHDOG=1")) && ready) {
                    watchdogTimer_.start(watchdog_);
                }
            }
        }
    }

    void watchdogExpired()
    {
        Instance* instance = current();
        if (instance == nullptr || instance->process->state() == QProcess::NotRunning) {
            return;
        }
        // systemd's default WatchdogSignal=.
        instance->killedByWatchdog = true;
        ::kill(static_cast<pid_t>(instance->process->processId()), SIGABRT);
    }

    QTemporaryDir dir_;
    QProcessEnvironment environment_;
    std::chrono::milliseconds watchdog_;
    int socket_{-1};
    std::unique_ptr<QSocketNotifier> notifier_;
    QTimer watchdogTimer_;
    std::vector<Instance> instances_;
    bool restartOnFailure_{true};
};

QProcessEnvironment kioskEnvironment()
{
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("NOTIFY_SOCKET"));
    environment.remove(QStringLiteral("WATCHDOG_USEC"));
    environment.remove(QStringLiteral("WATCHDOG_PID"));
    return environment;
}

TEST(ServiceWatchdogTest, AKioskWhoseUiThreadHangsIsKilledByTheWatchdogAndStartedAgain)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        GTEST_SKIP() << "needs a display (run under xvfb-run)";
    }
    auto environment = kioskEnvironment();
    // Every start hangs a while after its first frame: long enough for a few pings first.
    environment.insert(QStringLiteral("MARLOWEN_TEST_FREEZE_UI_MS"), QStringLiteral("2500"));
    NotifyManager manager{environment, 2000ms};
    ASSERT_TRUE(manager.isValid());
    manager.start();

    const auto pingsAfterReady = [](const NotifyManager::Instance& instance) {
        const qsizetype ready = instance.messages.indexOf(QStringLiteral("READY=1"));
        return ready < 0 ? 0 : instance.messages.mid(ready).count(QStringLiteral("WATCHDOG=1"));
    };
    // The second start is ready and pinging: the first one was restarted.
    const bool restarted = test::waitUntil([&] { return manager.instances().size() >= 2 && pingsAfterReady(manager.instances()[1]) >= 1; }, 90000);
    manager.stopRestarting();
    ASSERT_TRUE(restarted) << "starts: " << manager.instances().size();

    NotifyManager::Instance& first = manager.instances()[0];
    EXPECT_TRUE(first.killedByWatchdog);
    EXPECT_EQ(first.process->exitStatus(), QProcess::CrashExit);
    EXPECT_GE(pingsAfterReady(first), 1) << first.messages.join(u',').toStdString();
    // Pings from the first start, then READY once the first frame is on screen.
    EXPECT_EQ(first.messages.count(QStringLiteral("READY=1")), 1) << first.messages.join(u',').toStdString();
    EXPECT_EQ(first.messages.first(), QStringLiteral("WATCHDOG=1"));
}

TEST(ServiceWatchdogTest, WithoutAWatchdogTheKioskOnlySaysReadyAndStopping)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        GTEST_SKIP() << "needs a display (run under xvfb-run)";
    }
    auto environment = kioskEnvironment();
    environment.insert(QStringLiteral("MARLOWEN_CLOSE_AFTER_FIRST_FRAME"), QStringLiteral("300"));
    NotifyManager manager{environment, 0ms};
    ASSERT_TRUE(manager.isValid());
    manager.stopRestarting();
    manager.start();
    NotifyManager::Instance& kiosk = *manager.current();
    ASSERT_TRUE(test::waitUntil([&] { return kiosk.process->state() == QProcess::NotRunning; }, 60000));
    EXPECT_EQ(kiosk.process->exitCode(), 0);
    // The last datagram may still be on its way when the process ends.
    (void)test::waitUntil([&] { return kiosk.messages.size() >= 2; }, 2000);
    EXPECT_EQ(kiosk.messages, (QStringList{QStringLiteral("READY=1"), QStringLiteral("STOPPING=1")}));
}

} // namespace
} // namespace marlowen
