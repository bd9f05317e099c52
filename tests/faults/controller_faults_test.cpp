// The light controller unplugged and plugged in again while a visitor uses the kiosk, and the
// kiosk losing and regaining the focus. The screens keep reacting; light commands that cannot
// be written are logged and dropped; a controller plugged in again gets the screen's state by
// itself and then the visitor's commands, without any change of focus; a lost focus keeps the
// port closed until it returns, and the model gets the screen's state then.

#include "faults/fault_kiosk.h"

#include <QQuickItem>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace marlowen::test {
namespace {

const QColor kIdle{0xFF00B351};
const QColor kUp{0xFF69F0AE};
const QString kPortClosed = QStringLiteral("Порт закрыт");

// Houses 16, 17 and 146 are the controller's channels 1, 2 and 3.
TEST(ControllerFaultTest, UnpluggedMidRunTheTapsStillTintAndThePluggedInControllerGetsTheNextCommands)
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
    const QStringList lines = faults.failureLines();
    ASSERT_EQ(lines.size(), 1) << kiosk.log().lines().join(u'\n').toStdString();
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("[--- ") + controller.linkPath() + QStringLiteral(": "))) << lines.first().toStdString();
    // The write's error, or the hang-up when the link's own check came first.
    EXPECT_TRUE(lines.first().contains(QStringLiteral("error")) || lines.first().contains(QStringLiteral("hung up"))) << lines.first().toStdString();

    // Later commands are skipped as closed; the failing reopens add no line.
    kiosk.log().clear();
    for (int tap = 0; tap < 4; ++tap) {
        faults.tap(kiosk.find(QStringLiteral("overlay_146")));
    }
    EXPECT_EQ(kiosk.tint(QStringLiteral("overlay_146")), kIdle);
    EXPECT_EQ(kiosk.log().lines().count(kPortClosed), 4);
    EXPECT_LE(faults.failureLines().size(), 1) << kiosk.log().lines().join(u'\n').toStdString();
    faults.openFromMenu(QStringLiteral("AboutProjectRoute"));
    ASSERT_TRUE(faults.openMasterPlan());
    ASSERT_NE(kiosk.waitFor(QStringLiteral("overlay_17")), nullptr);
    faults.expectResponsive("controller unplugged");

    // Plugged in again, the focus never left: without a tap the controller gets what the
    // screen shows (the master plan's all-on), and then the visitor's taps.
    controller.replace();
    const QStringList failuresBefore = faults.failureLines();
    EXPECT_EQ(kiosk.serialUntil("F999C1;"), QByteArray{"F999C1;"}) << kiosk.log().lines().join(u'\n').toStdString();
    faults.tap(kiosk.find(QStringLiteral("overlay_17")));
    EXPECT_EQ(kiosk.serialUntil("F2C1;"), QByteArray{"F2C1;"});
    EXPECT_EQ(kiosk.log().lines().filter(QRegularExpression{QStringLiteral("^") + QRegularExpression::escape(controller.linkPath() + QStringLiteral(": reopened"))}).size(), 1);
    EXPECT_EQ(faults.failureLines(), failuresBefore) << "no new failure while the controller is back";
    kiosk.log().clear();
    faults.tap(kiosk.find(QStringLiteral("overlay_16")));
    EXPECT_TRUE(kiosk.serialUntil("F1C").contains("F1C"));
    EXPECT_EQ(kiosk.log().lines().count(kPortClosed), 0);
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
    EXPECT_EQ(faults.failureLines(), QStringList{});
    EXPECT_EQ(kiosk.serial(300), QByteArray{});
    faults.openFromMenu(QStringLiteral("AboutProjectRoute"));
    ASSERT_TRUE(faults.openMasterPlan());
    ASSERT_NE(kiosk.waitFor(QStringLiteral("overlay_16")), nullptr);
    faults.expectResponsive("focus lost");

    // Active again: the model gets the master plan's all-on (the tap made while inactive was
    // undone by the menu), then the tap.
    ASSERT_TRUE(faults.activate());
    kiosk.log().clear();
    faults.tap(kiosk.find(QStringLiteral("overlay_16")));
    EXPECT_EQ(kiosk.serialUntil("F1C1;"), QByteArray{"F999C1;F1C1;"});
    EXPECT_EQ(kiosk.log().lines().count(kPortClosed), 0);
}

} // namespace
} // namespace marlowen::test
