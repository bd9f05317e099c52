// The light-controller simulator as ./run uses it: the kiosk's serial link writes to the
// simulator's published link, and the simulator decodes every command and keeps the state.

#include "services/com_port_commands.h"
#include "services/write_port_command_cubit.h"
#include "support/log_capture.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QWindow>

#include <memory>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace marlowen {
namespace {

class LightSimulator {
public:
    // In its own folder, or publishing its link in `folder` (a controller plugged in again).
    explicit LightSimulator(const QString& folder = {})
        : folder_{folder}
    {
        process_.setProgram(QStringLiteral(MARLOWEN_LIGHT_SIM));
        process_.setArguments({QStringLiteral("--link"), linkPath(), QStringLiteral("--state"), statePath()});
        process_.start();
    }

    ~LightSimulator()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished();
        }
    }

    [[nodiscard]] QString folder() const { return folder_.isEmpty() ? dir_.path() : folder_; }
    [[nodiscard]] QString linkPath() const { return folder() + QStringLiteral("/serial-link"); }
    [[nodiscard]] QString statePath() const { return folder() + QStringLiteral("/lights.json"); }

    // Waits until the simulator has printed `count` lines in all; returns them.
    QStringList waitForLines(int count)
    {
        (void)test::waitUntil([&] {
            output_ += QString::fromUtf8(process_.readAllStandardOutput());
            return output_.count(u'\n') >= count || process_.state() == QProcess::NotRunning;
        });
        return output_.split(u'\n', Qt::SkipEmptyParts);
    }

    QProcess& process() { return process_; }

private:
    QTemporaryDir dir_;
    QString folder_;
    QProcess process_;
    QString output_;
};

QJsonObject readState(const QString& path)
{
    QFile file{path};
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject{};
}

TEST(LightSimulatorTest, DecodesTheKiosksCommandsAndKeepsEveryChannel)
{
    LightSimulator simulator;
    const QStringList ready = simulator.waitForLines(1);
    ASSERT_FALSE(ready.isEmpty()) << simulator.process().readAllStandardError().toStdString();
    EXPECT_TRUE(ready.first().startsWith(QStringLiteral("ready: ") + simulator.linkPath() + QStringLiteral(" -> /dev/pts/")));
    ASSERT_TRUE(QFileInfo{simulator.linkPath()}.isSymLink());

    ComPortCommands link{simulator.linkPath()};
    WritePortCommandCubit cubit{link};
    ASSERT_TRUE(link.isPortOpen());
    cubit.writeCommandDisableEnableAllInPort(true);
    cubit.writeCommandUpInPort(true, 16);
    cubit.writeCommandDownInPort(false, 16);
    cubit.writeCommandUpInPort(true, 12);
    cubit.writeCommandDisableEnableAllInPort(false);

    // Anything else on the line is reported and skipped; the simulator carries on.
    const int raw = ::open(QFile::encodeName(simulator.linkPath()).constData(), O_WRONLY | O_NOCTTY);
    ASSERT_GE(raw, 0);
    const QByteArray garbage{"F01C1;F16C2;hello;F997C0;"};
    ASSERT_EQ(::write(raw, garbage.constData(), static_cast<size_t>(garbage.size())), garbage.size());
    ::close(raw);

    const QStringList lines = simulator.waitForLines(10);
    EXPECT_EQ(lines.mid(1),
              (QStringList{
                  "F999C1; all on",
                  "F16C1; channel 16 up on",
                  "F160C0; channel 16 down off (or channel 160 up off)",
                  "F12C1; channel 12 up on",
                  "F999C0; all off",
                  "invalid: F01C1;",
                  "invalid: F16C2;",
                  "invalid: hello;",
                  "F997C0; channel 997 up off",
              }));

    const QJsonObject state = readState(simulator.statePath());
    EXPECT_EQ(state.value(QStringLiteral("all")), QJsonValue{false});
    const QJsonObject channels = state.value(QStringLiteral("channels")).toObject();
    EXPECT_EQ(channels.value(QStringLiteral("16")), QJsonValue{false});
    EXPECT_EQ(channels.value(QStringLiteral("160")), QJsonValue{false});
    EXPECT_EQ(channels.value(QStringLiteral("12")), QJsonValue{false});
    EXPECT_EQ(channels.value(QStringLiteral("997")), QJsonValue{false});
    EXPECT_EQ(state.value(QStringLiteral("commands")).toInt(), 6);
    EXPECT_EQ(state.value(QStringLiteral("invalid")).toInt(), 3);

    // The kiosk closing and reopening its port (inactive, active) does not end the simulator.
    link.writeCommandsUpInPort(1, 777);
    EXPECT_EQ(simulator.waitForLines(11).value(10), QStringLiteral("F777C1; channel 777 up on"));

    simulator.process().terminate();
    ASSERT_TRUE(simulator.process().waitForFinished(5000));
    EXPECT_EQ(simulator.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(simulator.process().exitCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(simulator.linkPath()) || QFileInfo{simulator.linkPath()}.isSymLink());
}

// The simulator stopped and started again on the same link, then no tap: the new controller
// gets the screen's state by itself, and the next tap goes out after it.
TEST(LightSimulatorTest, AControllerStartedAgainGetsTheScreensStateWithoutATapOrAChangeOfFocus)
{
    QWindow window;
    window.show();
    window.requestActivate();
    ASSERT_TRUE(test::waitUntil([] { return QGuiApplication::applicationState() == Qt::ApplicationActive; }));
    auto first = std::make_unique<LightSimulator>();
    ASSERT_EQ(first->waitForLines(1).size(), 1);
    const QString folder = first->folder();
    ComPortCommands link{first->linkPath()};
    WritePortCommandCubit cubit{link};
    cubit.writeCommandDisableEnableAllInPort(true);
    cubit.writeCommandUpInPort(true, 16);
    EXPECT_EQ(first->waitForLines(3).value(2), QStringLiteral("F16C1; channel 16 up on"));

    // Stopped: the simulator goes and its link with it; the next write fails and closes the port.
    first->process().terminate();
    ASSERT_TRUE(first->process().waitForFinished(5000));
    test::LogCapture log;
    cubit.writeCommandUpInPort(true, 17);
    EXPECT_FALSE(link.isPortOpen());

    LightSimulator second{folder};
    ASSERT_EQ(second.waitForLines(1).size(), 1);
    const QStringList resent = second.waitForLines(4);
    EXPECT_EQ(resent.mid(1),
              (QStringList{"F999C1; all on", "F16C1; channel 16 up on", "F17C1; channel 17 up on"}));
    EXPECT_TRUE(log.contains(QStringLiteral("reopened"))) << log.lines().join(u'\n').toStdString();
    cubit.writeCommandUpInPort(true, 146);
    EXPECT_EQ(second.waitForLines(5).value(4), QStringLiteral("F146C1; channel 146 up on"));
    // The controller's state file starts afresh and holds what reached it.
    EXPECT_EQ(readState(second.statePath()).value(QStringLiteral("commands")).toInt(), 4);
}

} // namespace
} // namespace marlowen
