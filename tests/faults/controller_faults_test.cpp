// The light controller unplugged and plugged in again while a visitor uses the kiosk, and the
// kiosk losing and regaining the focus. The screens keep reacting; light commands that cannot
// be written are logged and dropped; the port comes back with the next return of the focus.

#include "faults/fault_kiosk.h"

#include <QQuickItem>

#include <gtest/gtest.h>

#include <iostream>


namespace marlowen::test {
namespace {

// The figures are printed and recorded against the kiosk's 100 ms goal (bench/ holds the
// frame-time targets); the test itself fails only on a stall of a second or more, which is
// what waiting on the faulty peer inside the UI thread (a blocking request, a blocking
// serial write) would cause, and which no amount of machine load explains.
constexpr double kFrameGoalMs = 100.0;
constexpr double kStallMs = 1000.0;
const QColor kIdle{0xFF00B351};
const QColor kUp{0xFF69F0AE};
const QString kPortClosed = QStringLiteral("Порт закрыт");

void expectResponsive(FaultKiosk& faults, const char* what)
{
    faults.meter().stop();
    const double gap = faults.meter().longestGapMs();
    const double input = faults.meter().longestInputToFrameMs();
    std::cout << "[frames] " << what << ": " << faults.meter().frames() << " frames, longest gap " << gap << " ms, longest input to frame " << input << " ms"
              << (gap > kFrameGoalMs || input > kFrameGoalMs ? " (over the 100 ms goal)" : "") << std::endl;
    ::testing::Test::RecordProperty("longest_frame_gap_ms", std::to_string(gap));
    EXPECT_GT(faults.meter().frames(), 10) << what;
    EXPECT_LT(gap, kStallMs) << what;
    EXPECT_LT(input, kStallMs) << what;
}

QStringList bracketed(KioskFixture& kiosk)
{
    QStringList lines;
    for (const QString& line : kiosk.log().lines()) {
        if (line.startsWith(QStringLiteral("[--- ")) && line.endsWith(QStringLiteral(" ---]"))) {
            lines << line;
        }
    }
    return lines;
}

// Houses 16, 17 and 146 are the controller's channels 1, 2 and 3.
TEST(ControllerFaultTest, UnpluggedMidRunTheTapsStillTintAndTheReturnedControllerGetsCommandsAfterRefocus)
{
    FaultKiosk faults;
    KioskFixture& kiosk = faults.kiosk();
    PseudoTerminal& controller = kiosk.controller();
    ASSERT_TRUE(faults.activate());
    ASSERT_TRUE(faults.serve());
    ASSERT_TRUE(faults.openMasterPlan());
    ASSERT_NE(kiosk.waitFor(QStringLiteral("overlay_17")), nullptr);
    faults.tap(kiosk.find(QStringLiteral("overlay_17")));
    ASSERT_TRUE(kiosk.serialUntil("F2C1;").contains("F2C1;"));

    // Unplugged: the far end of the line is gone.
    faults.meter().start();
    controller.hangUp();
    kiosk.log().clear();
    faults.tap(kiosk.find(QStringLiteral("overlay_16")));
    EXPECT_EQ(kiosk.tint(QStringLiteral("overlay_16")), kUp) << "the tap's tint stands without the controller";
    const QStringList lines = bracketed(kiosk);
    ASSERT_EQ(lines.size(), 1) << kiosk.log().lines().join(u'\n').toStdString();
    EXPECT_TRUE(lines.first().contains(QStringLiteral("error"))) << lines.first().toStdString();

    // Later commands are skipped as closed, without further failure lines.
    kiosk.log().clear();
    faults.tap(kiosk.find(QStringLiteral("overlay_146")));
    faults.tap(kiosk.find(QStringLiteral("overlay_146")));
    EXPECT_EQ(kiosk.tint(QStringLiteral("overlay_146")), kIdle);
    EXPECT_EQ(kiosk.log().lines().count(kPortClosed), 2);
    EXPECT_EQ(bracketed(kiosk), QStringList{});
    faults.openFromMenu(QStringLiteral("AboutProjectRoute"));
    ASSERT_TRUE(faults.openMasterPlan());
    ASSERT_NE(kiosk.waitFor(QStringLiteral("overlay_17")), nullptr);

    // Plugged in again: the port stays closed until the focus comes back, then commands flow.
    controller.replace();
    kiosk.log().clear();
    faults.tap(kiosk.find(QStringLiteral("overlay_17")));
    EXPECT_EQ(kiosk.log().lines().count(kPortClosed), 1);
    EXPECT_EQ(kiosk.serial(300), QByteArray{});
    expectResponsive(faults, "controller unplugged");

    ASSERT_TRUE(faults.deactivate());
    ASSERT_TRUE(faults.activate());
    faults.tap(kiosk.find(QStringLiteral("overlay_17")));
    EXPECT_TRUE(kiosk.serialUntil("F2C0;").contains("F2C0;"));
    EXPECT_EQ(bracketed(kiosk), QStringList{});
}

TEST(FocusFaultTest, ThePortClosesWhileInactiveAndCommandsFlowAgainWhenActive)
{
    FaultKiosk faults;
    KioskFixture& kiosk = faults.kiosk();
    ASSERT_TRUE(faults.activate());
    ASSERT_TRUE(faults.serve());
    ASSERT_TRUE(faults.openMasterPlan());
    ASSERT_NE(kiosk.waitFor(QStringLiteral("overlay_17")), nullptr);
    (void)kiosk.serialUntil("F999C1;");
    (void)kiosk.serial(200);

    faults.meter().start();
    ASSERT_TRUE(faults.deactivate());
    kiosk.log().clear();
    faults.tap(kiosk.find(QStringLiteral("overlay_17")));
    EXPECT_EQ(kiosk.tint(QStringLiteral("overlay_17")), kUp);
    // One clear line per skipped command, no failure.
    EXPECT_EQ(kiosk.log().lines().count(kPortClosed), 1) << kiosk.log().lines().join(u'\n').toStdString();
    EXPECT_EQ(bracketed(kiosk), QStringList{});
    EXPECT_EQ(kiosk.serial(300), QByteArray{});
    faults.openFromMenu(QStringLiteral("AboutProjectRoute"));
    ASSERT_TRUE(faults.openMasterPlan());
    ASSERT_NE(kiosk.waitFor(QStringLiteral("overlay_16")), nullptr);
    expectResponsive(faults, "focus lost");

    ASSERT_TRUE(faults.activate());
    kiosk.log().clear();
    faults.tap(kiosk.find(QStringLiteral("overlay_16")));
    EXPECT_EQ(kiosk.serialUntil("F1C1;"), QByteArray{"F1C1;"});
    EXPECT_EQ(kiosk.log().lines().count(kPortClosed), 0);
}

} // namespace
} // namespace marlowen::test
