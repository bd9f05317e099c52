// The master plan, the house cards, the section screen and the menu, driven as a visitor
// drives them: real taps in a real window, bytes read at the controller's end of the line.

#include "navigation/kiosk_fixture.h"
#include "support/build_paths.h"

#include "core/bloc_scope.h"
#include "idle_return.h"
#include "marlowen_app.h"
#include "pages/apartment_selection_page/bloc/apartment_info_bloc.h"
#include "pages/main_page/bloc/load_house_bloc.h"
#include "pages/main_page/bloc/show_info_card_bloc.h"
#include "pages/main_page/house_record.h"
#include "pages/section_page/bloc/show_section_info_card_bloc.h"

#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <vector>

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

// Every overlay's tint on the current screen, by name.
std::map<QString, QRgb> overlayTints(QQuickItem* root)
{
    std::map<QString, QRgb> tints;
    std::function<void(QQuickItem*)> visit = [&](QQuickItem* item) {
        if (item->objectName().startsWith(QStringLiteral("overlay_"))) {
            tints[item->objectName()] = item->property("tint").value<QColor>().rgba();
        }
        for (QQuickItem* child : item->childItems()) {
            visit(child);
        }
    };
    visit(root);
    return tints;
}

// A grid of points over a raised surface, its edges included (3 px in). Unless asked to keep
// them, points on its own controls are left out: anything on it that takes presses (touch
// areas, controls, scrolling views), other than the shield that takes every other touch.
std::vector<QPointF> gridPointsOf(QQuickItem* surface, bool leaveOutControls = true)
{
    std::vector<QRectF> controls;
    std::function<void(QQuickItem*)> collect = [&](QQuickItem* item) {
        for (QQuickItem* child : item->childItems()) {
            if (!child->isVisible()) {
                continue;
            }
            const bool takesPresses = child->acceptedMouseButtons() != Qt::NoButton || child->acceptTouchEvents();
            if (takesPresses && child->isEnabled() && child->objectName() != QStringLiteral("touchShield")) {
                controls.push_back(child->mapRectToScene(QRectF{0, 0, child->width(), child->height()}));
            }
            collect(child);
        }
    };
    collect(surface);
    const QRectF area = surface->mapRectToScene(QRectF{0, 0, surface->width(), surface->height()}).adjusted(3, 3, -3, -3);
    // About one point every 48 px, at least five across and down.
    const int columns = std::max(5, int(std::ceil(area.width() / 48)));
    const int rows = std::max(5, int(std::ceil(area.height() / 48)));
    std::vector<QPointF> points;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const QPointF point{area.left() + area.width() * column / (columns - 1), area.top() + area.height() * row / (rows - 1)};
            if (!leaveOutControls || std::none_of(controls.begin(), controls.end(), [&](const QRectF& control) { return control.contains(point); })) {
                points.push_back(point);
            }
        }
    }
    return points;
}

// The item of an open popup (a panel or a drop-down list): its background's parent.
QQuickItem* popupItemOf(QObject* popup)
{
    auto* background = popup != nullptr ? popup->property("background").value<QQuickItem*>() : nullptr;
    return background != nullptr ? background->parentItem() : nullptr;
}

// How opaque an overlay's own picture is at a point of the window (0 outside it).
int overlayAlphaAt(QQuickItem* overlay, const QImage& shape, QPointF scenePoint)
{
    const QPointF local = overlay->mapFromScene(scenePoint);
    const int x = int(local.x() * shape.width() / overlay->width());
    const int y = int(local.y() * shape.height() / overlay->height());
    return shape.rect().contains(x, y) ? qAlpha(shape.pixel(x, y)) : 0;
}

QImage overlayShape(QQuickItem* overlay)
{
    return QImage{assetDir() + QStringLiteral("/") + overlay->property("source").toString()};
}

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

    const auto houseLoads = [&] {
        const auto sent = kiosk.backend().requestTargets();
        return std::count_if(sent.begin(), sent.end(), [](const std::string& target) { return target.rfind("/api/building_groups", 0) == 0; });
    };
    const auto loadsBefore = houseLoads();
    kiosk.tap(kiosk.find(QStringLiteral("buttonBack")));
    // All off from the back button; the plan shown again loads its houses, and their arrival
    // switches the model on as the plan's idle tints show.
    EXPECT_EQ(kiosk.serialUntil("F999C1;"), QByteArray("F999C0;F999C1;"));
    EXPECT_EQ(houseLoads(), loadsBefore + 1);
    EXPECT_EQ(kiosk.stack(), QStringList{QStringLiteral("MainRoute")});
    ASSERT_NE(kiosk.waitFor(QStringLiteral("overlay_17")), nullptr);
    EXPECT_EQ(kiosk.tint(QStringLiteral("overlay_17")), kIdle);
    // The card stays open for the visitor's return.
    EXPECT_NE(kiosk.find(QStringLiteral("houseCard_17")), nullptr);
}

// Cards, menus, panels and drop-downs lie over overlays and screens: a grid of taps on each,
// wherever it is not one of its own controls, reaches nothing below. No light command, no
// tint, no route changes, and the surface stays open.
TEST_F(MasterPlanTest, RaisedSurfacesTakeEveryTouchOnThem)
{
    struct Surface {
        const char* name;
        // Opens it (from where the previous row left the kiosk).
        std::function<void()> open;
        // The open surface.
        std::function<QQuickItem*()> item;
        // A list of entries is all controls: each of its points is tapped, and the list
        // opened again after it, and only the entry's own choice may change.
        bool allControls{false};
    };
    // What the filter panel shows chosen, when it is open: taps on the drop-down above its
    // chips must not reach them.
    const auto chipsShown = [&] {
        QString chosen;
        for (const char* row : {"filterRoom", "filterBuilding"}) {
            for (int index = 0; QQuickItem* chip = kiosk.find(QStringLiteral("%1_chip_%2").arg(QLatin1String(row)).arg(index)); ++index) {
                chosen += chip->property("selected").toBool() ? u'1' : u'0';
            }
            chosen += u' ';
        }
        return chosen;
    };
    const auto named = [&](const char* objectName) { return [&, objectName] { return kiosk.waitFor(QString::fromLatin1(objectName)); }; };
    const auto sortList = [&]() -> QObject* {
        QQuickItem* box = kiosk.find(QStringLiteral("sortComboBox"));
        return box != nullptr ? box->property("popup").value<QObject*>() : nullptr;
    };
    const Surface surfaces[]{
        {"house card", [&] { kiosk.tap(kiosk.find(QStringLiteral("infoButton_16"))); }, named("houseCard_16")},
        {"lighting menu", [] {}, named("animatedMenu")},
        {"section card",
         [&] {
             kiosk.tap(kiosk.find(QStringLiteral("infoButton_17")));
             kiosk.tap(kiosk.waitFor(QStringLiteral("chooseSection_17")));
             EXPECT_EQ(kiosk.serialUntil("F999C0;"), QByteArray("F999C0;"));
             kiosk.tap(kiosk.waitFor(QStringLiteral("sectionButton_545")));
             (void)kiosk.serial(300);
         },
         named("sectionCard_545")},
        {"filter panel",
         [&] {
             kiosk.tap(kiosk.find(QStringLiteral("appBarMenuButton")));
             kiosk.tap(kiosk.waitFor(QStringLiteral("menuItem_ApartmentSelectionRoute")));
             kiosk.tap(kiosk.waitFor(QStringLiteral("openFilterButton"), 60000));
             ASSERT_NE(kiosk.waitFor(QStringLiteral("filterControls"), 10000), nullptr);
             (void)kiosk.serial(300);
         },
         [&] { return kiosk.waitFor(QStringLiteral("filterPanel")) != nullptr ? kiosk.find(QStringLiteral("filterPanel"))->parentItem() : nullptr; }},
        {"sort drop-down",
         [&] {
             // A pick closes the list over a short fade; it opens again once closed.
             ASSERT_TRUE(waitUntil([&] { return sortList() != nullptr && !sortList()->property("visible").toBool(); }));
             kiosk.tap(kiosk.find(QStringLiteral("sortComboBox")));
             ASSERT_TRUE(waitUntil([&] { return sortList()->property("opened").toBool(); }));
         },
         [&] { return popupItemOf(sortList()); },
         true},
    };
    for (const Surface& surface : surfaces) {
        SCOPED_TRACE(surface.name);
        surface.open();
        QQuickItem* item = surface.item();
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(kiosk.waitForPageTransitions());
        ASSERT_TRUE(kiosk.waitForFrame());
        const QStringList stack = kiosk.stack();
        const auto tints = overlayTints(kiosk.window()->contentItem());
        const QString chips = chipsShown();
        const std::vector<QPointF> points = gridPointsOf(item, !surface.allControls);
        ASSERT_GE(points.size(), 5u);
        for (const QPointF& point : points) {
            kiosk.tapAt(point);
            if (surface.allControls) {
                surface.open();
                item = surface.item();
                ASSERT_NE(item, nullptr) << "not open again after the tap at " << point.x() << "," << point.y();
            }
        }
        EXPECT_EQ(kiosk.serial(300), QByteArray{}) << "a tap went through to what lies below";
        EXPECT_EQ(overlayTints(kiosk.window()->contentItem()), tints);
        EXPECT_EQ(kiosk.stack(), stack);
        EXPECT_EQ(chipsShown(), chips);
        EXPECT_EQ(surface.item(), item) << "closed by a tap on it";
        EXPECT_TRUE(item->isVisible()) << "closed by a tap on it";
    }
}

// On house 3, section 3.3's picture rectangle covers most of building 3.1.
TEST_F(MasterPlanTest, ATouchGoesToTheOverlayWhoseShapeIsUnderTheFinger)
{
    kiosk.tap(kiosk.find(QStringLiteral("infoButton_146")));
    kiosk.tap(kiosk.waitFor(QStringLiteral("chooseSection_146")));
    EXPECT_EQ(kiosk.serialUntil("F999C0;"), QByteArray("F999C0;"));
    QQuickItem* lower = kiosk.waitFor(QStringLiteral("overlay_469"));  // 3.1
    QQuickItem* middle = kiosk.waitFor(QStringLiteral("overlay_786")); // 3.2
    QQuickItem* upper = kiosk.waitFor(QStringLiteral("overlay_787"));  // 3.3, later in the list
    ASSERT_TRUE(lower && middle && upper);
    ASSERT_TRUE(kiosk.waitForPageTransitions());
    const QImage lowerShape = overlayShape(lower);
    const QImage middleShape = overlayShape(middle);
    const QImage upperShape = overlayShape(upper);
    ASSERT_FALSE(lowerShape.isNull() || middleShape.isNull() || upperShape.isNull());

    // Inside both rectangles: a point of 3.1's building, and a point where neither building is.
    const QRectF both = lower->mapRectToScene(QRectF{0, 0, lower->width(), lower->height()})
                            .intersected(upper->mapRectToScene(QRectF{0, 0, upper->width(), upper->height()}));
    std::optional<QPointF> onLower;
    std::optional<QPointF> onNeither;
    for (qreal y = both.top() + 2; y < both.bottom() - 2; y += 3) {
        for (qreal x = both.left() + 2; x < both.right() - 2; x += 3) {
            const QPointF point{x, y};
            const int a = overlayAlphaAt(lower, lowerShape, point);
            const int b = overlayAlphaAt(middle, middleShape, point);
            const int c = overlayAlphaAt(upper, upperShape, point);
            if (!onLower && a >= 128 && b == 0 && c == 0) {
                onLower = point;
            }
            if (!onNeither && a == 0 && b == 0 && c == 0) {
                onNeither = point;
            }
        }
    }
    ASSERT_TRUE(onLower.has_value()) << "3.3's rectangle no longer covers 3.1's building";
    ASSERT_TRUE(onNeither.has_value());

    kiosk.tapAt(*onLower);
    EXPECT_EQ(kiosk.serial(), QByteArray("F31C1;"));
    // Where no building shows, the rectangles count and the later overlay takes the touch.
    kiosk.tapAt(*onNeither);
    EXPECT_EQ(kiosk.serial(), QByteArray("F33C1;"));
}

TEST_F(MasterPlanTest, MenuButtonKeepsHighlightsAndGenplanReloadsThePlan)
{
    kiosk.tap(kiosk.find(QStringLiteral("overlay_16")));
    EXPECT_EQ(kiosk.serial(), QByteArray("F1C1;"));
    kiosk.tap(kiosk.find(QStringLiteral("appBarMenuButton")));
    EXPECT_EQ(kiosk.serial(), QByteArray("F999C0;"));
    EXPECT_EQ(kiosk.stack(), (QStringList{QStringLiteral("MainRoute"), QStringLiteral("MenuRoute")}));
    const auto houses = kiosk.app()->holderScope().get<LoadHouseBloc>().houses();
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

// The lighting menu's items follow the model: after the plan's reload has switched every
// light on, the first tap on an item switches its group off, whatever it sent before.
TEST_F(MasterPlanTest, LightingMenuFollowsTheModelAfterTheReload)
{
    kiosk.tap(kiosk.find(QStringLiteral("commercialItem")));
    EXPECT_EQ(kiosk.serial(), QByteArray("F997C0;"));
    kiosk.tap(kiosk.find(QStringLiteral("socialItem")));
    EXPECT_EQ(kiosk.serial(), QByteArray("F777C0;"));
    kiosk.tap(kiosk.find(QStringLiteral("socialItem")));
    EXPECT_EQ(kiosk.serial(), QByteArray("F777C1;"));
    kiosk.tap(kiosk.find(QStringLiteral("infoButton_17")));
    kiosk.tap(kiosk.waitFor(QStringLiteral("chooseSection_17")));
    EXPECT_EQ(kiosk.serial(), QByteArray("F999C0;"));
    ASSERT_NE(kiosk.waitFor(QStringLiteral("overlay_548")), nullptr);
    kiosk.tap(kiosk.find(QStringLiteral("buttonBack")));
    EXPECT_EQ(kiosk.serialUntil("F999C1;"), QByteArray("F999C0;F999C1;"));
    ASSERT_NE(kiosk.waitFor(QStringLiteral("animatedMenu")), nullptr);
    for (const char* item : {"commercialItem", "socialItem", "residentialItem"}) {
        SCOPED_TRACE(item);
        kiosk.tap(kiosk.find(QString::fromLatin1(item)));
        const QByteArray sent = kiosk.serial();
        EXPECT_TRUE(sent.endsWith("C0;")) << "the group is on: the first tap switches it off, sent " << sent.toStdString();
    }
}

// Left alone, the kiosk closes what is open, forgets the filter and shows the master plan
// anew, which switches the lights on; one log line per return. Held while the video plays.
TEST(IdleReturnScreenTest, BackToAFreshMasterPlanWithEverythingClosed)
{
    KioskFixture::Options options;
    options.idleResetSeconds = 4;
    KioskFixture kiosk{options};
    ASSERT_NE(kiosk.app(), nullptr);
    IdleReturn* idle = kiosk.app()->idleReturn();
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(idle->seconds(), 4);
    ASSERT_TRUE(kiosk.serialUntil("F999C1;").endsWith("F999C1;"));
    // Held: the wait stops, and starts over when let go.
    idle->setHeld(true);
    EXPECT_FALSE(idle->waiting());
    idle->setHeld(false);
    EXPECT_TRUE(idle->waiting());

    // A visitor's traces: a filter and a sort, a house card, the section screen with a card.
    auto& apartments = kiosk.app()->holderScope().get<ApartmentInfoBloc>();
    auto rooms = makeChoiceList();
    rooms->push_back(2);
    apartments.add(FilterRoomSave{rooms, true});
    apartments.add(FilterSortListSave{1});
    ASSERT_TRUE(waitUntil([&] { return apartments.filter().sort == 1 && apartments.filter().rooms != nullptr; }));
    kiosk.tap(kiosk.waitFor(QStringLiteral("infoButton_17")));
    kiosk.tap(kiosk.waitFor(QStringLiteral("chooseSection_17")));
    kiosk.tap(kiosk.waitFor(QStringLiteral("sectionButton_548")));
    ASSERT_NE(kiosk.waitFor(QStringLiteral("sectionCard_548")), nullptr);
    (void)kiosk.serial(200);

    const QString line = QStringLiteral("Idle for 4 s: back to the master plan");
    ASSERT_TRUE(waitUntil([&] { return kiosk.log().contains(line); }, 30000)) << kiosk.log().lines().join('\n').toStdString();
    EXPECT_EQ(kiosk.log().lines().count(line), 1);
    EXPECT_EQ(kiosk.stack(), QStringList{QStringLiteral("MainRoute")});
    EXPECT_TRUE(kiosk.serialUntil("F999C1;").endsWith("F999C1;")) << "a fresh load switches the lights on";
    ASSERT_NE(kiosk.waitFor(QStringLiteral("overlay_17")), nullptr);
    EXPECT_EQ(kiosk.find(QStringLiteral("houseCard_17")), nullptr);
    EXPECT_EQ(kiosk.app()->holderScope().get<ShowInfoCardBloc>().shownId(), -1);
    EXPECT_EQ(kiosk.app()->holderScope().get<ShowSectionInfoCardBloc>().shownId(), -1);
    EXPECT_EQ(apartments.filter().rooms, nullptr);
    EXPECT_FALSE(apartments.filter().euro.has_value());
    EXPECT_EQ(apartments.filter().sort, 0);
    EXPECT_TRUE(idle->waiting()) << "the next wait has begun";
}

// The filter panel open when the kiosk is left alone closes and the selection screen goes.
TEST(IdleReturnScreenTest, ClosesAnOpenFilterPanel)
{
    KioskFixture::Options options;
    options.idleResetSeconds = 5;
    KioskFixture kiosk{options};
    ASSERT_NE(kiosk.app(), nullptr);
    kiosk.tap(kiosk.waitFor(QStringLiteral("appBarMenuButton")));
    kiosk.tap(kiosk.waitFor(QStringLiteral("menuItem_ApartmentSelectionRoute")));
    kiosk.tap(kiosk.waitFor(QStringLiteral("openFilterButton"), 30000));
    ASSERT_NE(kiosk.waitFor(QStringLiteral("filterPanel"), 5000), nullptr);
    ASSERT_TRUE(waitUntil([&] { return kiosk.log().contains(QStringLiteral("Idle for 5 s: back to the master plan")); }, 30000));
    EXPECT_TRUE(waitUntil([&] { return kiosk.find(QStringLiteral("filterPanel")) == nullptr; }));
    EXPECT_EQ(kiosk.stack(), QStringList{QStringLiteral("MainRoute")});
    EXPECT_NE(kiosk.waitFor(QStringLiteral("overlay_17")), nullptr);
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
