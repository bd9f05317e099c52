// The serial link and its state holder against a real pseudo-terminal: bytes are written
// through libserialport and read back at the far end.

#include "pseudo_terminal.h"
#include "services/com_port_commands.h"
#include "services/write_port_command_cubit.h"
#include "support/log_capture.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <termios.h>

namespace marlowen {
namespace {

using test::LogCapture;
using test::PseudoTerminal;

const QString kPortClosed = QStringLiteral("Порт закрыт");

// Descriptors of this process open on the given device.
int descriptorsOpenOn(const QString& device)
{
    int count = 0;
    const QDir descriptors{QStringLiteral("/proc/self/fd")};
    for (const QString& entry : descriptors.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        if (QFileInfo{descriptors.filePath(entry)}.symLinkTarget() == device) {
            ++count;
        }
    }
    return count;
}

// The application's active state as the window system reports it: a focused window makes
// it active, losing the last focused window makes it inactive.
class ApplicationFocus {
public:
    ApplicationFocus() { window_.resize(64, 64); }
    ~ApplicationFocus() { (void)deactivate(); }
    ApplicationFocus(const ApplicationFocus&) = delete;
    ApplicationFocus& operator=(const ApplicationFocus&) = delete;

    bool activate()
    {
        window_.show();
        window_.requestActivate();
        return test::waitUntil([] { return QGuiApplication::applicationState() == Qt::ApplicationActive; });
    }

    bool deactivate()
    {
        window_.hide();
        return test::waitUntil([] { return QGuiApplication::applicationState() != Qt::ApplicationActive; });
    }

private:
    QWindow window_;
};

struct WireCase {
    const char* name;
    std::function<void(WritePortCommandCubit&)> send;
    QByteArray bytes;
};

TEST(SerialLinkTest, WritesEachCommandFormByteForByteWithTheLogLines)
{
    const std::vector<WireCase> cases{
        {"house 16 up on", [](auto& cubit) { cubit.writeCommandUpInPort(true, 16); }, "F16C1;"},
        {"house 16 down off", [](auto& cubit) { cubit.writeCommandDownInPort(false, 16); }, "F160C0;"},
        {"all on", [](auto& cubit) { cubit.writeCommandDisableEnableAllInPort(true); }, "F999C1;"},
        {"all off", [](auto& cubit) { cubit.writeCommandDisableEnableAllInPort(false); }, "F999C0;"},
        {"section 1.2 up on", [](auto& cubit) { cubit.writeCommandUpInPort(true, 12); }, "F12C1;"},
        {"house 3 down on", [](auto& cubit) { cubit.writeCommandDownInPort(true, 3); }, "F30C1;"},
        {"menu group off", [](auto& cubit) { cubit.writeCommandUpInPort(false, 998); }, "F998C0;"},
    };
    PseudoTerminal terminal;
    ASSERT_TRUE(terminal.isValid());
    ComPortCommands link{terminal.linkPath()};
    WritePortCommandCubit cubit{link};
    ASSERT_TRUE(link.isPortOpen());

    for (const WireCase& wire : cases) {
        SCOPED_TRACE(wire.name);
        LogCapture log;
        wire.send(cubit);
        // Everything that arrives: exactly the command, no line ending.
        EXPECT_EQ(terminal.read(), wire.bytes);
        ASSERT_EQ(log.lines().size(), 3) << log.lines().join(u'\n').toStdString();
        EXPECT_TRUE(log.lines()[0].startsWith(QStringLiteral("AvailablePort [")));
        EXPECT_TRUE(log.lines()[0].endsWith(u']'));
        EXPECT_EQ(log.lines()[1], QStringLiteral("Command ") + QString::fromLatin1(wire.bytes));
        EXPECT_EQ(log.lines()[2], QStringLiteral("Write Bytes: %1").arg(wire.bytes.size()));
    }
}

TEST(SerialLinkTest, ConfiguresTheLineOnceAt9600EightNoneOneWithoutSoftwareFlowControl)
{
    PseudoTerminal terminal;
    ASSERT_TRUE(terminal.isValid());
    termios before{};
    ASSERT_EQ(::tcgetattr(terminal.master(), &before), 0);
    cfsetspeed(&before, B38400);
    before.c_iflag |= IXON | IXOFF;
    before.c_cflag |= PARENB | CSTOPB;
    ASSERT_EQ(::tcsetattr(terminal.master(), TCSANOW, &before), 0);

    ComPortCommands link{terminal.linkPath()};
    link.initPort();
    ASSERT_TRUE(link.isPortOpen());

    termios line{};
    ASSERT_EQ(::tcgetattr(terminal.master(), &line), 0);
    EXPECT_EQ(cfgetospeed(&line), speed_t{B9600});
    EXPECT_EQ(cfgetispeed(&line), speed_t{B9600});
    EXPECT_EQ(line.c_cflag & CSIZE, tcflag_t{CS8});
    EXPECT_EQ(line.c_cflag & (PARENB | CSTOPB), tcflag_t{0});
    EXPECT_EQ(line.c_iflag & (IXON | IXOFF), tcflag_t{0});
    EXPECT_EQ(line.c_cflag & CRTSCTS, tcflag_t{0});
}

TEST(SerialLinkTest, APortThatCannotBeOpenedSkipsCommandsWithThreeLogLines)
{
    QTemporaryDir dir;
    ComPortCommands link{dir.filePath(QStringLiteral("no-controller"))};
    WritePortCommandCubit cubit{link};
    EXPECT_FALSE(link.isPortOpen());

    LogCapture log;
    EXPECT_NO_THROW(link.writeCommandsUpInPort(1, 16));
    ASSERT_EQ(log.lines().size(), 3);
    EXPECT_TRUE(log.lines()[0].startsWith(QStringLiteral("AvailablePort [")));
    EXPECT_EQ(log.lines()[1], QStringLiteral("Command F16C1;"));
    EXPECT_EQ(log.lines()[2], kPortClosed);

    // Through the holder nothing more is logged: a closed port is not a failure.
    log.clear();
    cubit.writeCommandDisableEnableAllInPort(false);
    EXPECT_EQ(log.lines().size(), 3);
    EXPECT_EQ(log.lines().last(), kPortClosed);
}

TEST(SerialLinkTest, FollowsTheApplicationsActiveState)
{
    PseudoTerminal terminal;
    ASSERT_TRUE(terminal.isValid());
    ComPortCommands link{terminal.linkPath()};
    WritePortCommandCubit cubit{link};
    ASSERT_TRUE(link.isPortOpen());

    // Becoming active with the port already open must not open it again: the old
    // descriptor would leak.
    ApplicationFocus focus;
    ASSERT_TRUE(focus.activate());
    EXPECT_EQ(descriptorsOpenOn(terminal.slavePath()), 1);

    ASSERT_TRUE(focus.deactivate());
    EXPECT_EQ(descriptorsOpenOn(terminal.slavePath()), 0);
    LogCapture log;
    cubit.writeCommandUpInPort(true, 16);
    EXPECT_EQ(log.lines().value(2), kPortClosed);
    EXPECT_EQ(terminal.read(), QByteArray{});
    // An inactive application's commands do not reopen the port.
    EXPECT_EQ(descriptorsOpenOn(terminal.slavePath()), 0);

    ASSERT_TRUE(focus.activate());
    ASSERT_TRUE(link.isPortOpen());
    log.clear();
    cubit.writeCommandUpInPort(true, 16);
    EXPECT_EQ(terminal.read(), QByteArray{"F16C1;"});
    EXPECT_EQ(log.lines().value(2), QStringLiteral("Write Bytes: 6"));

    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(focus.deactivate());
        ASSERT_TRUE(focus.activate());
    }
    EXPECT_EQ(descriptorsOpenOn(terminal.slavePath()), 1);
    cubit.writeCommandUpInPort(false, 16);
    EXPECT_EQ(terminal.read(), QByteArray{"F16C0;"});
}

// A clock the test moves by hand, to step over the reopen pause without waiting for it.
struct ManualClock {
    std::shared_ptr<qint64> now = std::make_shared<qint64>(1'000'000);
    [[nodiscard]] ComPortCommands::MonotonicClock clock() const
    {
        return [now = now] { return *now; };
    }
    void advance(qint64 ms) const { *now += ms; }
};

speed_t lineSpeed(const PseudoTerminal& terminal)
{
    termios line{};
    return ::tcgetattr(terminal.master(), &line) == 0 ? cfgetospeed(&line) : speed_t{0};
}

TEST(SerialLinkTest, AWriteErrorClosesThePortAndWhileActiveACommandReopensItAtMostEveryTwoSeconds)
{
    ApplicationFocus focus;
    ASSERT_TRUE(focus.activate());
    PseudoTerminal terminal;
    ASSERT_TRUE(terminal.isValid());
    const ManualClock time;
    ComPortCommands link{terminal.linkPath(), nullptr, time.clock()};
    WritePortCommandCubit cubit{link};
    ASSERT_TRUE(link.isPortOpen());

    // Unplugged: the write fails and closes the port.
    terminal.hangUp();
    LogCapture log;
    EXPECT_NO_THROW(cubit.writeCommandUpInPort(true, 16));
    EXPECT_FALSE(link.isPortOpen());
    ASSERT_EQ(log.lines().size(), 4) << log.lines().join(u'\n').toStdString();
    EXPECT_EQ(log.lines()[1], QStringLiteral("Command F16C1;"));
    const QString serialError = log.lines()[2];
    EXPECT_TRUE(serialError.contains(QStringLiteral("(error 5)"))) << serialError.toStdString();
    EXPECT_EQ(log.lines()[3], QStringLiteral("[--- ") + serialError + QStringLiteral(" ---]"));

    // The next command tries to reopen; the failure is logged once, then the command is skipped.
    log.clear();
    cubit.writeCommandUpInPort(true, 16);
    ASSERT_EQ(log.lines().size(), 4) << log.lines().join(u'\n').toStdString();
    EXPECT_TRUE(log.lines()[2].startsWith(QStringLiteral("[--- ") + terminal.linkPath() + QStringLiteral(": "))) << log.lines()[2].toStdString();
    EXPECT_EQ(log.lines()[3], kPortClosed);

    // Still unplugged two seconds later: the same failure again, and no new line for it.
    time.advance(ComPortCommands::kReopenIntervalMs);
    log.clear();
    cubit.writeCommandDownInPort(false, 16);
    cubit.writeCommandDisableEnableAllInPort(true);
    EXPECT_EQ(log.lines().size(), 6) << log.lines().join(u'\n').toStdString();
    EXPECT_EQ(log.lines().count(kPortClosed), 2);
    EXPECT_EQ(log.lines().filter(QStringLiteral("[---")), QStringList{});

    // Plugged in again, but the last try was under two seconds ago: still skipped.
    terminal.replace();
    ASSERT_NE(lineSpeed(terminal), speed_t{B9600});
    time.advance(ComPortCommands::kReopenIntervalMs - 1);
    log.clear();
    cubit.writeCommandUpInPort(true, 16);
    EXPECT_EQ(log.lines().value(2), kPortClosed);
    EXPECT_EQ(terminal.read(), QByteArray{});

    // Once the pause is over the command reopens the port, configures it and goes out.
    time.advance(1);
    log.clear();
    cubit.writeCommandUpInPort(true, 16);
    EXPECT_EQ(terminal.read(), QByteArray{"F16C1;"});
    ASSERT_EQ(log.lines().size(), 4) << log.lines().join(u'\n').toStdString();
    EXPECT_EQ(log.lines()[2], terminal.linkPath() + QStringLiteral(": reopened"));
    EXPECT_EQ(log.lines()[3], QStringLiteral("Write Bytes: 6"));
    EXPECT_EQ(lineSpeed(terminal), speed_t{B9600});
    EXPECT_EQ(descriptorsOpenOn(terminal.slavePath()), 1);

    // A second unplug is a new change of state: its reopen failure is logged again.
    terminal.hangUp();
    cubit.writeCommandUpInPort(false, 16);
    time.advance(ComPortCommands::kReopenIntervalMs);
    log.clear();
    cubit.writeCommandUpInPort(false, 16);
    EXPECT_EQ(log.lines().filter(QStringLiteral("[---")).size(), 1) << log.lines().join(u'\n').toStdString();
}

TEST(SerialLinkTest, AControllerAbsentAtStartIsOpenedByTheFirstCommandAfterItAppears)
{
    ApplicationFocus focus;
    ASSERT_TRUE(focus.activate());
    PseudoTerminal terminal;
    ASSERT_TRUE(terminal.isValid());
    terminal.hangUp(); // the link now leads nowhere
    const ManualClock time;
    LogCapture log;
    ComPortCommands link{terminal.linkPath(), nullptr, time.clock()};
    WritePortCommandCubit cubit{link};
    EXPECT_FALSE(link.isPortOpen());
    EXPECT_EQ(log.lines().filter(QStringLiteral("[---")).size(), 1) << log.lines().join(u'\n').toStdString();

    terminal.replace();
    log.clear();
    cubit.writeCommandDisableEnableAllInPort(true);
    EXPECT_EQ(terminal.read(), QByteArray{"F999C1;"});
    EXPECT_EQ(log.lines().value(2), terminal.linkPath() + QStringLiteral(": reopened"));
    EXPECT_EQ(lineSpeed(terminal), speed_t{B9600});
}

TEST(SerialLinkTest, WhileInactiveACommandLeavesAPortClosedByAWriteErrorUntilTheNextResume)
{
    ApplicationFocus focus;
    ASSERT_TRUE(focus.activate());
    PseudoTerminal terminal;
    ASSERT_TRUE(terminal.isValid());
    ComPortCommands link{terminal.linkPath()};
    WritePortCommandCubit cubit{link};
    ASSERT_TRUE(link.isPortOpen());
    terminal.hangUp();
    cubit.writeCommandUpInPort(true, 16);
    ASSERT_FALSE(link.isPortOpen());

    terminal.replace();
    ASSERT_TRUE(focus.deactivate());
    LogCapture log;
    cubit.writeCommandUpInPort(true, 16);
    EXPECT_EQ(log.lines().value(2), kPortClosed);
    EXPECT_EQ(terminal.read(), QByteArray{});
    EXPECT_EQ(descriptorsOpenOn(terminal.slavePath()), 0);

    ASSERT_TRUE(focus.activate());
    cubit.writeCommandUpInPort(true, 16);
    EXPECT_EQ(terminal.read(), QByteArray{"F16C1;"});
}

TEST(SerialLinkTest, TheLinkRaisesASerialWriteErrorToItsCaller)
{
    PseudoTerminal terminal;
    ASSERT_TRUE(terminal.isValid());
    ComPortCommands link{terminal.linkPath()};
    link.initPort();
    terminal.hangUp();
    LogCapture log;
    EXPECT_THROW(link.writeCommandsDisableEnableAllInPort(0), std::runtime_error);
    EXPECT_FALSE(link.isPortOpen());
}

} // namespace
} // namespace marlowen
