// The serial link and its state holder against a real pseudo-terminal: bytes are written
// through libserialport and read back at the far end.

#include "pseudo_terminal.h"
#include "services/com_port_commands.h"
#include "services/write_port_command_cubit.h"
#include "support/log_capture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMap>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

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
    EXPECT_EQ(link.commandsWritten(), cases.size());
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

    // Active again: the port reopens and the model gets what the screen asked for meanwhile.
    ASSERT_TRUE(focus.activate());
    ASSERT_TRUE(link.isPortOpen());
    EXPECT_EQ(terminal.read(), QByteArray{"F16C1;"});
    log.clear();
    cubit.writeCommandUpInPort(false, 16);
    EXPECT_EQ(terminal.read(), QByteArray{"F16C0;"});
    EXPECT_EQ(log.lines().value(2), QStringLiteral("Write Bytes: 6"));

    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(focus.deactivate());
        ASSERT_TRUE(focus.activate());
    }
    EXPECT_EQ(descriptorsOpenOn(terminal.slavePath()), 1);
    EXPECT_EQ(terminal.read(), QByteArray{"F16C0;F16C0;F16C0;"});
    cubit.writeCommandDownInPort(true, 16);
    EXPECT_EQ(terminal.read(), QByteArray{"F160C1;"});
}

speed_t lineSpeed(const PseudoTerminal& terminal)
{
    termios line{};
    return ::tcgetattr(terminal.master(), &line) == 0 ? cfgetospeed(&line) : speed_t{0};
}

// The lamps of a model after a run of commands, as a controller sets them: a channel command
// sets its channel, an all-lights command every lamp. Two models agree when every lamp that
// either run touched is alike.
class ModelLamps {
public:
    void apply(const QByteArray& bytes)
    {
        for (const QByteArray& command : bytes.split(';')) {
            const qsizetype state = command.lastIndexOf('C');
            if (state <= 0) {
                continue;
            }
            const QByteArray channel = command.left(state);
            const bool on = command.mid(state + 1) == "1";
            if (channel == "F999") {
                all_ = on;
                channels_.clear();
            } else {
                channels_[channel] = on;
            }
        }
    }

    [[nodiscard]] bool agreesWith(const ModelLamps& other) const
    {
        QList<QByteArray> channels = channels_.keys() + other.channels_.keys();
        return all_ == other.all_
            && std::all_of(channels.begin(), channels.end(), [&](const QByteArray& channel) { return lamp(channel) == other.lamp(channel); });
    }

    [[nodiscard]] std::optional<bool> lamp(const QByteArray& channel) const
    {
        return channels_.contains(channel) ? std::optional<bool>{channels_.value(channel)} : all_;
    }

private:
    std::optional<bool> all_;
    QMap<QByteArray, bool> channels_;
};

// What happens to the controller and on the screen, step by step.
struct ControllerStep {
    enum Kind { Command,
                Unplug,
                PlugIn,
                WatchTries,
                PortClosed } kind;
    bool on{false};
    qint64 channel{0}; // 999: all lights
};

ControllerStep tap(bool on, qint64 channel) { return {ControllerStep::Command, on, channel}; }
ControllerStep allLights(bool on) { return {ControllerStep::Command, on, 999}; }
// The far end goes: the master closes and the port's name leads nowhere.
ControllerStep unplug() { return {ControllerStep::Unplug}; }
// A new terminal behind the same name; without an unplug first, a silent re-create.
ControllerStep plugIn() { return {ControllerStep::PlugIn}; }
// The link's own attempts: three of its checks go by.
ControllerStep watchTries() { return {ControllerStep::WatchTries}; }
// The link noticed the controller gone by itself.
ControllerStep portClosed() { return {ControllerStep::PortClosed}; }

struct ReturnCase {
    const char* name;
    bool pluggedAtStart;
    std::vector<ControllerStep> steps;
};

// However the controller goes and comes back, the model ends lit as the screen asked, within
// 3 s of its return and without losing a command sent after it.
TEST(SerialLinkTest, AControllerThatComesBackGetsTheScreensStateWithinThreeSecondsAndNoTapIsLost)
{
    const std::vector<ReturnCase> cases{
        {"silent re-create between two commands", true, {allLights(true), tap(true, 2), plugIn(), tap(false, 5), tap(true, 2)}},
        {"silent re-create, no command after it", true, {allLights(true), tap(true, 2), tap(false, 7), plugIn()}},
        {"unplugged and plugged in, no taps", true, {allLights(true), tap(true, 2), allLights(false), tap(true, 12), unplug(), portClosed(), watchTries(), plugIn()}},
        {"unplugged, taps while away, plugged in, no taps after", true, {allLights(true), tap(true, 2), unplug(), tap(true, 3), tap(false, 2), tap(false, 998), watchTries(), plugIn()}},
        {"unplugged, taps while away, a tap at once after the plug-in", true, {allLights(true), tap(true, 2), unplug(), tap(true, 3), watchTries(), plugIn(), tap(false, 4), tap(true, 2)}},
        {"plugged in after start, taps before", false, {allLights(true), tap(true, 16), watchTries(), plugIn()}},
        {"plugged in after start, a tap at once after", false, {allLights(true), tap(true, 16), plugIn(), tap(false, 997)}},
    };
    ApplicationFocus focus;
    ASSERT_TRUE(focus.activate());
    for (const ReturnCase& run : cases) {
        SCOPED_TRACE(run.name);
        PseudoTerminal terminal;
        ASSERT_TRUE(terminal.isValid());
        if (!run.pluggedAtStart) {
            terminal.hangUp();
        }
        LogCapture log;
        ComPortCommands link{terminal.linkPath()};
        WritePortCommandCubit cubit{link};
        auto* watch = link.findChild<QTimer*>(QStringLiteral("controllerWatch"));
        ASSERT_NE(watch, nullptr);
        QSignalSpy openChanges{&link, &ComPortCommands::portOpenChanged};

        ModelLamps screen;      // what every command of the run asks for
        QByteArray afterReturn; // what the controller received since its last return
        QByteArray expectedAfterReturn;
        bool returned = false;
        QElapsedTimer sinceReturn;
        for (const ControllerStep& step : run.steps) {
            switch (step.kind) {
            case ControllerStep::Command: {
                const QString command = step.channel == 999 ? ComPortCommands::allCommand(step.on ? 1 : 0)
                                                            : ComPortCommands::upCommand(step.on ? 1 : 0, step.channel);
                if (step.channel == 999) {
                    cubit.writeCommandDisableEnableAllInPort(step.on);
                } else {
                    cubit.writeCommandUpInPort(step.on, step.channel);
                }
                screen.apply(command.toLatin1());
                if (returned) {
                    // With the controller back, a tap goes out at once, not with a later one.
                    afterReturn += terminal.read(1000);
                    EXPECT_TRUE(afterReturn.endsWith(command.toLatin1())) << command.toStdString() << " not sent at once: " << afterReturn.toStdString();
                    expectedAfterReturn += command.toLatin1();
                }
                break;
            }
            case ControllerStep::Unplug:
                terminal.hangUp();
                returned = false;
                break;
            case ControllerStep::PlugIn:
                terminal.replace();
                ASSERT_TRUE(terminal.isValid());
                returned = true;
                afterReturn.clear();
                expectedAfterReturn.clear();
                sinceReturn.start();
                break;
            case ControllerStep::WatchTries: {
                QSignalSpy ticks{watch, &QTimer::timeout};
                ASSERT_TRUE(test::waitUntil([&] { return ticks.count() >= 3; }, 10000));
                break;
            }
            case ControllerStep::PortClosed:
                ASSERT_TRUE(test::waitUntil([&] { return !link.isPortOpen(); }, 10000));
                break;
            }
            if (returned) {
                afterReturn += terminal.read(0);
            }
        }
        ASSERT_TRUE(returned);

        // Every command after the return reached the controller as it was sent, and the
        // model agrees with the screen.
        const auto caughtUp = [&] {
            afterReturn += terminal.read(0);
            ModelLamps controller;
            controller.apply(afterReturn);
            return controller.agreesWith(screen) && afterReturn.endsWith(expectedAfterReturn);
        };
        const qint64 left = std::max<qint64>(0, 3000 - sinceReturn.elapsed());
        EXPECT_TRUE(test::waitUntil(caughtUp, static_cast<int>(left))) << afterReturn.toStdString();
        EXPECT_EQ(lineSpeed(terminal), speed_t{B9600});

        // One line when it went away, one when it was back, whatever the attempts between.
        const QString port = terminal.linkPath() + QStringLiteral(": ");
        EXPECT_EQ(log.lines().filter(QRegularExpression{QStringLiteral("^\\[--- ") + QRegularExpression::escape(port)}).size(), 1)
            << log.lines().join(u'\n').toStdString();
        EXPECT_EQ(log.lines().filter(QRegularExpression{QStringLiteral("^") + QRegularExpression::escape(port + QStringLiteral("reopened"))}).size(), 1)
            << log.lines().join(u'\n').toStdString();
        EXPECT_TRUE(link.isPortOpen());
        ASSERT_FALSE(openChanges.isEmpty());
        EXPECT_TRUE(openChanges.last().first().toBool());
        EXPECT_EQ(descriptorsOpenOn(terminal.slavePath()), 1);
    }
}

// A port named by its path is opened as soon as its folder changes, before the link's next
// once-a-second check comes round.
TEST(SerialLinkTest, AControllerAppearingInThePortsFolderIsOpenedBeforeTheNextCheck)
{
    ApplicationFocus focus;
    ASSERT_TRUE(focus.activate());
    PseudoTerminal terminal;
    ASSERT_TRUE(terminal.isValid());
    terminal.hangUp();
    ComPortCommands link{terminal.linkPath()};
    WritePortCommandCubit cubit{link};
    cubit.writeCommandDisableEnableAllInPort(true);
    ASSERT_FALSE(link.isPortOpen());
    auto* watch = link.findChild<QTimer*>(QStringLiteral("controllerWatch"));
    ASSERT_NE(watch, nullptr);

    // Just after a check, the next one is a second away.
    QSignalSpy ticks{watch, &QTimer::timeout};
    ASSERT_TRUE(test::waitUntil([&] { return ticks.count() >= 1; }, 10000));
    ticks.clear();
    terminal.replace();
    QByteArray received;
    ASSERT_TRUE(test::waitUntil([&] {
        received += terminal.read(0);
        return received == "F999C1;";
    },
                                10000))
        << received.toStdString();
    EXPECT_EQ(ticks.count(), 0) << "opened by the link's check, not by the folder's change";
}

TEST(SerialLinkTest, AWriteErrorWithTheControllerStillAwayIsOneFailureAndLaterCommandsAreSkipped)
{
    ApplicationFocus focus;
    ASSERT_TRUE(focus.activate());
    PseudoTerminal terminal;
    ASSERT_TRUE(terminal.isValid());
    ComPortCommands link{terminal.linkPath()};
    WritePortCommandCubit cubit{link};
    ASSERT_TRUE(link.isPortOpen());

    // Unplugged: the write fails and closes the port; the holder's line for the dropped
    // command names the port and the error, and is the one line for the controller's going.
    terminal.hangUp();
    LogCapture log;
    EXPECT_NO_THROW(cubit.writeCommandUpInPort(true, 16));
    EXPECT_FALSE(link.isPortOpen());
    ASSERT_EQ(log.lines().size(), 3) << log.lines().join(u'\n').toStdString();
    EXPECT_EQ(log.lines()[1], QStringLiteral("Command F16C1;"));
    const QString away = log.lines()[2];
    EXPECT_TRUE(away.startsWith(QStringLiteral("[--- ") + terminal.linkPath() + QStringLiteral(": "))) << away.toStdString();
    EXPECT_TRUE(away.endsWith(QStringLiteral("(error 5) ---]"))) << away.toStdString();

    // Still away: the link's own attempts and the commands' attempts add no line of their
    // own; each command is skipped as closed.
    log.clear();
    auto* watch = link.findChild<QTimer*>(QStringLiteral("controllerWatch"));
    ASSERT_NE(watch, nullptr);
    QSignalSpy ticks{watch, &QTimer::timeout};
    cubit.writeCommandDisableEnableAllInPort(true);
    ASSERT_TRUE(test::waitUntil([&] { return ticks.count() >= 3; }, 10000));
    cubit.writeCommandDownInPort(false, 16);
    EXPECT_EQ(log.lines().size(), 6) << log.lines().join(u'\n').toStdString();
    EXPECT_EQ(log.lines().count(kPortClosed), 2);
    EXPECT_EQ(log.lines().filter(QStringLiteral("[---")), QStringList{});

    // Plugged in again: the next command opens it at once, configures it and sends what the
    // screen asked for, itself last.
    terminal.replace();
    ASSERT_NE(lineSpeed(terminal), speed_t{B9600});
    log.clear();
    cubit.writeCommandUpInPort(true, 3);
    EXPECT_EQ(terminal.read(), QByteArray{"F999C1;F160C0;F3C1;"});
    ASSERT_EQ(log.lines().size(), 5) << log.lines().join(u'\n').toStdString();
    EXPECT_TRUE(log.lines()[2].startsWith(terminal.linkPath() + QStringLiteral(": reopened (away "))) << log.lines()[2].toStdString();
    EXPECT_TRUE(log.lines()[2].endsWith(away.mid(5 + terminal.linkPath().size() + 2).chopped(5) + u')')) << log.lines()[2].toStdString();
    EXPECT_EQ(log.lines()[3], QStringLiteral("Command F999C1;F160C0;F3C1;"));
    EXPECT_EQ(log.lines()[4], QStringLiteral("Write Bytes: 19"));
    EXPECT_EQ(lineSpeed(terminal), speed_t{B9600});
    EXPECT_EQ(descriptorsOpenOn(terminal.slavePath()), 1);

    // A second unplug is a new absence: logged again.
    terminal.hangUp();
    log.clear();
    cubit.writeCommandUpInPort(false, 16);
    EXPECT_EQ(log.lines().filter(QStringLiteral("[--- ") + terminal.linkPath()).size(), 1) << log.lines().join(u'\n').toStdString();
}

TEST(SerialLinkTest, AControllerAbsentAtStartIsOpenedByTheFirstCommandAfterItAppears)
{
    ApplicationFocus focus;
    ASSERT_TRUE(focus.activate());
    PseudoTerminal terminal;
    ASSERT_TRUE(terminal.isValid());
    terminal.hangUp(); // the link now leads nowhere
    LogCapture log;
    ComPortCommands link{terminal.linkPath()};
    WritePortCommandCubit cubit{link};
    EXPECT_FALSE(link.isPortOpen());
    EXPECT_EQ(log.lines().filter(QStringLiteral("[---")).size(), 1) << log.lines().join(u'\n').toStdString();

    terminal.replace();
    log.clear();
    cubit.writeCommandDisableEnableAllInPort(true);
    EXPECT_EQ(terminal.read(), QByteArray{"F999C1;"});
    EXPECT_TRUE(log.lines().value(2).startsWith(terminal.linkPath() + QStringLiteral(": reopened"))) << log.lines().join(u'\n').toStdString();
    EXPECT_EQ(lineSpeed(terminal), speed_t{B9600});
    EXPECT_EQ(link.commandsWritten(), 1U);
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

    ASSERT_TRUE(focus.deactivate());
    terminal.replace();
    LogCapture log;
    cubit.writeCommandUpInPort(true, 16);
    EXPECT_EQ(log.lines().value(2), kPortClosed);
    EXPECT_EQ(terminal.read(), QByteArray{});
    EXPECT_EQ(descriptorsOpenOn(terminal.slavePath()), 0);

    // Active again: the port opens, and the model gets the screen's state before the next command.
    ASSERT_TRUE(focus.activate());
    cubit.writeCommandUpInPort(false, 3);
    EXPECT_EQ(terminal.read(), QByteArray{"F16C1;F3C0;"});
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
