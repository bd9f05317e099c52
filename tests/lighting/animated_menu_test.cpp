// The lighting menu in a real window: taps go through the window to the items, and the
// commands are read at the far end of a pseudo-terminal.

#include "menu_scene.h"
#include "pages/main_page/bloc/color_light_cubit.h"
#include "pages/main_page/bloc/show_menu_cubit.h"
#include "pseudo_terminal.h"
#include "support/build_paths.h"
#include "support/log_capture.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>

namespace marlowen {
namespace {

using test::MenuScene;
using test::PseudoTerminal;

// Each test gets its own terminal and scene, so commands and flags do not carry over from another
// test.
class AnimatedMenuTest : public ::testing::Test {
protected:
    // A failed assertion here makes GoogleTest skip the test body, which uses the menu state
    // without checking it for null.
    void SetUp() override
    {
        ASSERT_TRUE(terminal.isValid());
        ASSERT_TRUE(scene.show()) << scene.errorString().toStdString();
        ASSERT_NE(scene.menuState(), nullptr);
    }

    // A property that does not exist also reads as false, so the name has to match the menu's
    // exactly.
    [[nodiscard]] bool flag(const char* name) const { return scene.menuState()->property(name).toBool(); }
    [[nodiscard]] QString label(const char* item) const { return scene.item(item)->property("label").toString(); }
    [[nodiscard]] qreal menuWidth() const { return scene.menu()->width(); }

    // Declared before the scene, which is built from its link path; members are destroyed in
    // reverse, so the terminal also outlives the scene.
    PseudoTerminal terminal;
    MenuScene scene{terminal.linkPath()};
};

TEST_F(AnimatedMenuTest, ANewMenuIsCollapsedWithEveryFlagFalse)
{
    EXPECT_EQ(menuWidth(), 220);
    EXPECT_EQ(scene.menu()->height(), 460);
    // 305 below the top, 30 from the right edge of the 1920-wide plan.
    EXPECT_EQ(scene.menu()->mapToScene(QPointF{0, 0}), QPointF(1920 - 30 - 220, 305));
    EXPECT_FALSE(flag("residentialFlag"));
    EXPECT_FALSE(flag("commercialFlag"));
    EXPECT_FALSE(flag("socialFlag"));
    EXPECT_EQ(label("residentialItem"), QStringLiteral("Жилые здания"));
    EXPECT_EQ(label("commercialItem"), QStringLiteral("Ком. здания"));
    EXPECT_EQ(label("socialItem"), QStringLiteral("Соц. объекты"));
    EXPECT_FALSE(scene.item("menuTitle")->isVisible());
    // The menu is drawn under its holder, which is created with it.
    EXPECT_TRUE(scene.holderScope().isCreated<ShowMenuCubit>());
}

TEST_F(AnimatedMenuTest, EachItemSendsItsFlagThenFlipsIt)
{
    // The digit before the semicolon is the flag as it was before the tap: 0 while false, then 1
    // on the second tap. Reading takes the command out, so the next read shows the newer one
    // alone.
    scene.tap("commercialItem");
    EXPECT_EQ(terminal.read(), QByteArray{"F997C0;"});
    EXPECT_TRUE(flag("commercialFlag"));
    scene.tap("commercialItem");
    EXPECT_EQ(terminal.read(), QByteArray{"F997C1;"});
    EXPECT_FALSE(flag("commercialFlag"));

    scene.tap("socialItem");
    EXPECT_EQ(terminal.read(), QByteArray{"F777C0;"});
    EXPECT_TRUE(flag("socialFlag"));
    // Each item keeps its own flag.
    EXPECT_FALSE(flag("commercialFlag"));
    EXPECT_FALSE(flag("residentialFlag"));
}

TEST_F(AnimatedMenuTest, TheResidentialItemAlsoClearsEveryHighlightAfterItsCommand)
{
    auto& colorLight = scene.holderScope().get<ColorLightCubit>();
    // Lights a highlight first, so that clearing it is a visible change.
    colorLight.changeColorLight(true, false, 16);
    // Started after the call above, which logs three lines of its own that would upset the count
    // below.
    test::LogCapture log;

    scene.tap("residentialItem");

    EXPECT_EQ(terminal.read(), QByteArray{"F998C0;"});
    EXPECT_TRUE(flag("residentialFlag"));
    // std::get throws when the variant holds another type, so the type is asserted first.
    ASSERT_TRUE(std::holds_alternative<ColorLightSave>(colorLight.state()));
    EXPECT_EQ(std::get<ColorLightSave>(colorLight.state()).id, -1);
    EXPECT_FALSE(std::get<ColorLightSave>(colorLight.state()).upOn);
    EXPECT_FALSE(std::get<ColorLightSave>(colorLight.state()).downOn);
    const QStringList lines = log.lines();
    // The first line is counted but not compared. After it come the command, its length (F998C0;
    // is 7 bytes) and the three values of the cleared highlight; this order shows that the command
    // goes out before the clearing.
    ASSERT_EQ(lines.size(), 6) << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines.mid(1), (QStringList{"Command F998C0;", "Write Bytes: 7", "false", "false", "-1"}));
}

TEST_F(AnimatedMenuTest, TheArrowSwitchesWidthAndLabelsAndLeavesTheFlagsAlone)
{
    // Sets one flag, so that a width switch that reset the flags would be noticed. Its command is
    // read away at once, or the last check would find it.
    scene.tap("commercialItem");
    (void)terminal.read();

    scene.tap("arrowButton");
    // The width need not reach 400 right after the tap, so the labels are checked once it has.
    ASSERT_TRUE(MenuScene::waitFor([this] { return menuWidth() == 400; }));
    EXPECT_EQ(label("residentialItem"), QStringLiteral("Жилые здания"));
    EXPECT_EQ(label("commercialItem"), QStringLiteral("Коммерческие здания"));
    EXPECT_EQ(label("socialItem"), QStringLiteral("Социальные объекты"));
    EXPECT_TRUE(scene.item("menuTitle")->isVisible());
    EXPECT_EQ(scene.item("menuTitle")->property("text").toString(), QStringLiteral("Освещение"));
    // Still right-aligned: the panel grows to the left.
    EXPECT_EQ(scene.menu()->mapToScene(QPointF{0, 0}).x(), 1920 - 30 - 400);

    scene.tap("arrowButton");
    ASSERT_TRUE(MenuScene::waitFor([this] { return menuWidth() == 220; }));
    EXPECT_EQ(label("commercialItem"), QStringLiteral("Ком. здания"));
    EXPECT_FALSE(scene.item("menuTitle")->isVisible());
    EXPECT_TRUE(flag("commercialFlag"));
    EXPECT_FALSE(flag("residentialFlag"));
    EXPECT_FALSE(flag("socialFlag"));
    EXPECT_EQ(terminal.read(), QByteArray{}); // the arrow sends nothing
}

TEST_F(AnimatedMenuTest, ANewMenuStartsAgainFromZero)
{
    scene.tap("commercialItem");
    scene.tap("arrowButton");
    EXPECT_EQ(terminal.read(), QByteArray{"F997C0;"});

    // Showing again puts a new menu on the same terminal. The final tap sends 0 again; a flag kept
    // from the old menu would send 1.
    ASSERT_TRUE(scene.show()) << scene.errorString().toStdString();
    EXPECT_EQ(menuWidth(), 220);
    EXPECT_FALSE(flag("commercialFlag"));
    scene.tap("commercialItem");
    EXPECT_EQ(terminal.read(), QByteArray{"F997C0;"});
}

// Mean and spread of the grey level over a rectangle of the picture.
struct Patch {
    double mean{0};
    // Standard deviation: low where the picture is even, high where it has strong contrast.
    double deviation{0};
};

// The area must hold at least one pixel and lie inside the image, as the sums are divided by the
// count.
Patch measure(const QImage& image, const QRect& area)
{
    double sum = 0;
    double squares = 0;
    int count = 0;
    // QRect's bottom and right are the last row and column inside it, hence <=: 15 rows from 320
    // end at 334.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const double grey = qGray(image.pixel(x, y));
            sum += grey;
            squares += grey * grey;
            ++count;
        }
    }
    const double mean = sum / count;
    // Mean of the squares minus square of the mean: greys 10 and 30 give 500 - 400 = 100, so a
    // deviation of 10. On an even area rounding can push the difference just below zero, where the
    // root would be NaN.
    return {mean, std::sqrt(std::max(0.0, squares / count - mean * mean))};
}

TEST_F(AnimatedMenuTest, DrawsABlurredDarkenedPanelOverThePlan)
{
    const QString shots = test::screenshotDir();
    // Saving an image does not create missing folders.
    QDir{}.mkpath(shots);
    ASSERT_TRUE(MenuScene::waitFor([this] { return scene.window().isExposed(); }));
    QImage before = scene.window().grabWindow();
    before.save(shots + QStringLiteral("/lighting_menu_collapsed.png"));

    scene.tap("arrowButton");
    ASSERT_TRUE(MenuScene::waitFor([this] { return menuWidth() == 400; }));
    const QImage expanded = scene.window().grabWindow();
    expanded.save(shots + QStringLiteral("/lighting_menu_expanded.png"));
    // The rectangles below are in picture pixels, so they fit only if one pixel of the grab is one
    // unit of the scene.
    ASSERT_EQ(expanded.size(), QSize(1920, 1080));

    // Same plan strip left of the panel in both pictures; under the expanded panel's new part
    // (between the gaps of the items) the plan is blurred and darker than it was.
    const QRect uncovered{1300, 320, 150, 15};
    const Patch outsideBefore = measure(before, uncovered);
    const Patch outsideAfter = measure(expanded, uncovered);
    // The control: if the plan itself changed between the pictures, the comparison below would
    // prove nothing about the panel.
    EXPECT_NEAR(outsideBefore.mean, outsideAfter.mean, 1.0);

    // The collapsed panel starts at x = 1920 - 30 - 220 = 1670 and the expanded one at 1490, so
    // columns 1510 to 1659 are bare plan in the first picture and panel in the second.
    const QRect nowCovered{1510, 305 + 20 + 60 + 2, 150, 16}; // the gap under the title row
    const Patch plain = measure(before, nowCovered);
    const Patch blurred = measure(expanded, nowCovered);
    EXPECT_LT(blurred.mean, plain.mean) << "the 20 % black fill darkens the backdrop";
    EXPECT_LT(blurred.deviation, plain.deviation * 0.5) << "the backdrop is blurred";
    // A solid black panel would pass both checks above; this one rules it out.
    EXPECT_GT(blurred.mean, 20.0) << "the backdrop shows through";
}

} // namespace
} // namespace marlowen
