// The master plan, the house cards, the section screen and the menu, driven as a visitor
// drives them: real taps in a real window, bytes read at the controller's end of the line.

#include "navigation/kiosk_fixture.h"

#include "pages/main_page/bloc/load_house_bloc.h"
#include "pages/main_page/house_record.h"
#include "marlowen_app.h"
#include "core/bloc_scope.h"

#include <QQuickItem>

#include <gtest/gtest.h>

#include <algorithm>

namespace marlowen::test {
namespace {

const QColor kIdle{QColor::fromRgba(0xFF00B351)};
const QColor kUp{QColor::fromRgba(0xFF69F0AE)};
const QColor kDown{QColor::fromRgba(0xFF8BC34A)};

// Demo houses: id 16 is house "1" (light number 1), 17 is "2" (2), 146 is "3" (3).
class MasterPlanTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kiosk.controller().isValid());
        ASSERT_NE(kiosk.app(), nullptr) << kiosk.log().lines().join('\n').toStdString();
        ASSERT_NE(kiosk.waitFor(QStringLiteral("overlay_146")), nullptr);
        // The completed load clears the highlights and switches every light on.
        ASSERT_TRUE(kiosk.serialUntil("F999C1;").endsWith("F999C1;"));
    }

    KioskFixture kiosk;
};

TEST_F(MasterPlanTest, ShowsOneIdleOverlayAndOneMarkerPerHouse)
{
    for (const char* id : {"16", "17", "146"}) {
        EXPECT_EQ(kiosk.tint(QStringLiteral("overlay_%1").arg(id)), kIdle) << id;
        EXPECT_NE(kiosk.find(QStringLiteral("infoButton_%1").arg(id)), nullptr) << id;
    }
    EXPECT_EQ(kiosk.stack(), QStringList{QStringLiteral("MainRoute")});
}

TEST_F(MasterPlanTest, TapsAndLongPressesFollowTheTintRulesAndLightTheHouse)
{
    struct Step {
        bool longPress;
        QColor tint;
        QByteArray bytes;
    };
    const Step steps[]{
        {false, kUp, "F2C1;"},   // up on
        {false, kIdle, "F2C0;"}, // up off
        {true, kDown, "F20C1;"}, // down on
        {false, kUp, "F2C1;"},   // up wins over down
        {false, kDown, "F2C0;"}, // up off, down still on
    };
    QQuickItem* overlay = kiosk.find(QStringLiteral("overlay_17"));
    ASSERT_NE(overlay, nullptr);
    for (const Step& step : steps) {
        step.longPress ? kiosk.longPress(overlay) : kiosk.tap(overlay);
        EXPECT_EQ(kiosk.serial(), step.bytes);
        EXPECT_EQ(kiosk.tint(QStringLiteral("overlay_17")), step.tint) << step.bytes.toStdString();
    }
    // Another house lights up beside it.
    kiosk.tap(kiosk.find(QStringLiteral("overlay_146")));
    EXPECT_EQ(kiosk.serial(), QByteArray("F3C1;"));
    EXPECT_EQ(kiosk.tint(QStringLiteral("overlay_146")), kUp);
    EXPECT_EQ(kiosk.tint(QStringLiteral("overlay_17")), kDown);
}

TEST_F(MasterPlanTest, OpensOneHouseCardAtATime)
{
    kiosk.tap(kiosk.find(QStringLiteral("infoButton_16")));
    EXPECT_NE(kiosk.waitFor(QStringLiteral("houseCard_16")), nullptr);
    kiosk.tap(kiosk.find(QStringLiteral("infoButton_17")));
    EXPECT_NE(kiosk.waitFor(QStringLiteral("houseCard_17")), nullptr);
    EXPECT_EQ(kiosk.find(QStringLiteral("houseCard_16")), nullptr);
    kiosk.tap(kiosk.find(QStringLiteral("infoButton_17")));
    EXPECT_TRUE(waitUntil([&] { return kiosk.find(QStringLiteral("houseCard_17")) == nullptr; }));
    EXPECT_TRUE(kiosk.serial(300).isEmpty()) << "cards send no light command";
}

TEST_F(MasterPlanTest, SectionScreenLightsSectionsAndBackClearsEverything)
{
    kiosk.tap(kiosk.find(QStringLiteral("overlay_17")));
    EXPECT_EQ(kiosk.serial(), QByteArray("F2C1;"));
    kiosk.tap(kiosk.find(QStringLiteral("infoButton_17")));
    kiosk.tap(kiosk.waitFor(QStringLiteral("chooseSection_17")));
    EXPECT_EQ(kiosk.serial(), QByteArray("F999C0;"));
    EXPECT_EQ(kiosk.stack(), (QStringList{QStringLiteral("MainRoute"), QStringLiteral("SectionRoute")}));

    QQuickItem* section = kiosk.waitFor(QStringLiteral("overlay_548")); // section "2.1" of the demo quarter
    ASSERT_NE(section, nullptr);
    const auto targets = kiosk.backend().requestTargets();
    EXPECT_TRUE(std::any_of(targets.begin(), targets.end(), [](const std::string& target) {
        return target == "/api/building_masterplan?filter_type=price&complex=127&building_group=17";
    }));
    QQuickItem* title = kiosk.find(QStringLiteral("appBarTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->property("text").toString(), QStringLiteral("Дом 2"));

    kiosk.tap(section);
    EXPECT_EQ(kiosk.serial(), QByteArray("F21C1;"));
    kiosk.longPress(section);
    EXPECT_EQ(kiosk.serial(), QByteArray("F210C1;"));
    EXPECT_EQ(kiosk.tint(QStringLiteral("overlay_548")), kUp);

    kiosk.tap(kiosk.find(QStringLiteral("buttonBack")));
    EXPECT_EQ(kiosk.serial(), QByteArray("F999C0;"));
    EXPECT_EQ(kiosk.stack(), QStringList{QStringLiteral("MainRoute")});
    ASSERT_NE(kiosk.waitFor(QStringLiteral("overlay_17")), nullptr);
    EXPECT_EQ(kiosk.tint(QStringLiteral("overlay_17")), kIdle);
    // The card stays open for the visitor's return.
    EXPECT_NE(kiosk.find(QStringLiteral("houseCard_17")), nullptr);
}

TEST_F(MasterPlanTest, MenuButtonKeepsHighlightsAndGenplanReloadsThePlan)
{
    kiosk.tap(kiosk.find(QStringLiteral("overlay_16")));
    EXPECT_EQ(kiosk.serial(), QByteArray("F1C1;"));
    kiosk.tap(kiosk.find(QStringLiteral("appBarMenuButton")));
    EXPECT_EQ(kiosk.serial(), QByteArray("F999C0;"));
    EXPECT_EQ(kiosk.stack(), (QStringList{QStringLiteral("MainRoute"), QStringLiteral("MenuRoute")}));
    const auto houses = kiosk.app()->blocs().get<LoadHouseBloc>().houses();
    const auto house16 = std::find_if(houses.begin(), houses.end(), [](const HouseRecord* house) { return house->recordId() == 16; });
    ASSERT_NE(house16, houses.end());
    EXPECT_EQ((*house16)->tint(), kUp) << "highlights are kept on the plan below the menu";

    kiosk.tap(kiosk.waitFor(QStringLiteral("menuItem_MainRoute")));
    EXPECT_EQ(kiosk.stack(), QStringList{QStringLiteral("MainRoute")});
    // Lights off from the menu, then on again when the reloaded houses arrive.
    EXPECT_EQ(kiosk.serialUntil("F999C1;"), QByteArray("F999C0;F999C1;"));
    ASSERT_NE(kiosk.waitFor(QStringLiteral("overlay_16")), nullptr);
    EXPECT_EQ(kiosk.tint(QStringLiteral("overlay_16")), kIdle);
}

TEST_F(MasterPlanTest, LogoOpensTheMenuWithoutALightCommand)
{
    kiosk.tap(kiosk.find(QStringLiteral("appBarLogo")));
    EXPECT_EQ(kiosk.stack(), (QStringList{QStringLiteral("MainRoute"), QStringLiteral("MenuRoute")}));
    kiosk.tap(kiosk.waitFor(QStringLiteral("menuLogo")));
    EXPECT_EQ(kiosk.stack(), (QStringList{QStringLiteral("MainRoute"), QStringLiteral("MenuRoute")}));
    EXPECT_TRUE(kiosk.serial(300).isEmpty());
}

TEST(MasterPlanFailureTest, UnreachableBackEndShowsOnlyThePlanAndStillSwitchesLightsOn)
{
    KioskFixture kiosk{KioskFixture::Options{{}, true}};
    ASSERT_NE(kiosk.app(), nullptr);
    EXPECT_TRUE(kiosk.serialUntil("F999C1;").endsWith("F999C1;"));
    EXPECT_EQ(kiosk.find(QStringLiteral("overlay_16")), nullptr);
    EXPECT_EQ(kiosk.find(QStringLiteral("infoButton_16")), nullptr);
    EXPECT_NE(kiosk.find(QStringLiteral("appBar")), nullptr);
    EXPECT_NE(kiosk.find(QStringLiteral("animatedMenu")), nullptr);
    EXPECT_TRUE(kiosk.log().contains(QStringLiteral("[--- "))) << kiosk.log().lines().join('\n').toStdString();
}

} // namespace
} // namespace marlowen::test
