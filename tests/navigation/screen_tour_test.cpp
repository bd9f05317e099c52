// Walks the master plan, a house card, the section screen and the menu, saves a picture of
// each under build/screenshots/ and checks that what opens stays on the screen.

#include "navigation/kiosk_fixture.h"
#include "support/build_paths.h"

#include <QDir>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace marlowen::test {
namespace {

// A failed grab marks the test as failed but lets the tour go on to the next screen.
void save(QQuickWindow* window, const QString& name)
{
    QDir{}.mkpath(screenshotDir());
    const QImage image = window->grabWindow();
    EXPECT_FALSE(image.isNull());
    image.save((screenshotDir() + QStringLiteral("/%1.png")).arg(name));
}

// The assertion on a null item returns from this helper only; the calling test carries on.
void expectOnScreen(QQuickWindow* window, QQuickItem* item, const char* what)
{
    ASSERT_NE(item, nullptr) << what;
    // Layouts settle in the polish before the next frame.
    window->update();
    QSignalSpy frame{window, &QQuickWindow::frameSwapped};
    // Waiting runs the event loop until a frame is shown, and the update requested above makes one
    // come even when nothing on the screen moves.
    EXPECT_TRUE(frame.wait(2000));
    const QRectF box = item->mapRectToScene(QRectF{0, 0, item->width(), item->height()});
    // The whole box must fit: a card 400 wide at x 1600 would end at 2000 and fail.
    EXPECT_TRUE(QRectF(0, 0, 1920, 1080).contains(box)) << what << " at " << box.x() << "," << box.y() << " " << box.width() << "x"
                                                        << box.height();
}

TEST(ScreenTourTest, EveryCardOpensWithinTheScreen)
{
    KioskFixture kiosk;
    ASSERT_NE(kiosk.waitFor(QStringLiteral("overlay_146")), nullptr);
    (void)kiosk.serialUntil("F999C1;");
    kiosk.tap(kiosk.find(QStringLiteral("overlay_17")));
    kiosk.longPress(kiosk.find(QStringLiteral("overlay_16")));
    save(kiosk.window(), QStringLiteral("master_plan"));

    // House 17 comes last because each card closes the one before, and the next step needs the
    // button on its card.
    for (const char* id : {"16", "146", "17"}) {
        kiosk.tap(kiosk.find(QStringLiteral("infoButton_%1").arg(id)));
        expectOnScreen(kiosk.window(), kiosk.waitFor(QStringLiteral("houseCard_%1").arg(id)), id);
    }
    save(kiosk.window(), QStringLiteral("master_plan_card"));

    kiosk.tap(kiosk.find(QStringLiteral("chooseSection_17")));
    ASSERT_NE(kiosk.waitFor(QStringLiteral("overlay_548")), nullptr);
    kiosk.tap(kiosk.find(QStringLiteral("overlay_548")));
    // 548 is last, so its card is the one in the saved picture.
    for (const char* id : {"545", "547", "549", "548"}) {
        kiosk.tap(kiosk.waitFor(QStringLiteral("sectionButton_%1").arg(id)));
        expectOnScreen(kiosk.window(), kiosk.waitFor(QStringLiteral("sectionCard_%1").arg(id)), id);
    }
    save(kiosk.window(), QStringLiteral("section_screen"));

    kiosk.tap(kiosk.find(QStringLiteral("appBarMenuButton")));
    ASSERT_NE(kiosk.waitFor(QStringLiteral("menuItem_MainRoute")), nullptr);
    // Without this wait the picture could catch the menu halfway through its transition.
    EXPECT_TRUE(kiosk.waitForPageTransitions());
    save(kiosk.window(), QStringLiteral("menu"));
}

} // namespace
} // namespace marlowen::test
