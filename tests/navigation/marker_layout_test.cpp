// Info markers never cover each other, nor an open card: on the master plan and on every
// house's section screen, with the demo texts and with the longest a back-end may send; a tap
// on each marker's centre opens that marker's own card.

#include "core/bloc_scope.h"
#include "marlowen_app.h"
#include "navigation/kiosk_fixture.h"
#include "pages/main_page/bloc/show_info_card_bloc.h"
#include "pages/section_page/bloc/show_section_info_card_bloc.h"
#include "widgets/marker_layout/marker_layout.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace marlowen::test {
namespace {

QRectF sceneRect(const QQuickItem* item)
{
    return item->mapRectToScene(QRectF{0, 0, item->width(), item->height()});
}

// The visible items whose names start with `prefix`, by the id that follows it.
std::map<qint64, QQuickItem*> named(QQuickItem* root, const QString& prefix)
{
    std::map<qint64, QQuickItem*> found;
    std::function<void(QQuickItem*)> visit = [&](QQuickItem* item) {
        if (!item->isVisible()) {
            return;
        }
        if (item->objectName().startsWith(prefix)) {
            bool number = false;
            const qint64 id = item->objectName().mid(prefix.size()).toLongLong(&number);
            if (number) {
                found[id] = item;
            }
        }
        for (QQuickItem* child : item->childItems()) {
            visit(child);
        }
    };
    visit(root);
    return found;
}

// No two pills overlap, and no pill lies under the open card (if one is open).
void expectApart(const std::map<qint64, QQuickItem*>& pills, const QQuickItem* openCard, const std::string& where)
{
    for (auto a = pills.begin(); a != pills.end(); ++a) {
        const QRectF box = sceneRect(a->second);
        EXPECT_TRUE(QRectF(0, 0, 1920, 1080).contains(box)) << where << ": " << a->second->objectName().toStdString() << " off the screen";
        for (auto b = std::next(a); b != pills.end(); ++b) {
            const QRectF overlap = box.intersected(sceneRect(b->second));
            EXPECT_TRUE(overlap.isEmpty()) << where << ": " << a->second->objectName().toStdString() << " and "
                                           << b->second->objectName().toStdString() << " share " << overlap.width() << "x" << overlap.height();
        }
        if (openCard != nullptr) {
            EXPECT_FALSE(box.intersects(sceneRect(openCard))) << where << ": " << a->second->objectName().toStdString() << " under "
                                                              << openCard->objectName().toStdString();
        }
    }
}

// On the screen shown: pills apart, then each pill's centre tapped opens its own card, which
// covers no other pill. The last card is closed again.
template <class CardHolder>
void checkScreen(KioskFixture& kiosk, const QString& pillPrefix, const QString& cardPrefix, CardHolder& cards, const std::string& where)
{
    auto pills = named(kiosk.window()->contentItem(), pillPrefix);
    ASSERT_FALSE(pills.empty()) << where;
    ASSERT_TRUE(kiosk.waitForFrame());
    expectApart(pills, nullptr, where);
    for (const auto& [id, pill] : pills) {
        SCOPED_TRACE(where + ", marker " + std::to_string(id));
        kiosk.tapAt(sceneRect(named(kiosk.window()->contentItem(), pillPrefix).at(id)).center());
        ASSERT_TRUE(waitUntil([&] { return cards.shownId() == id; })) << "the tap opened " << cards.shownId();
        QQuickItem* card = kiosk.waitFor(cardPrefix + QString::number(id));
        ASSERT_NE(card, nullptr);
        ASSERT_TRUE(kiosk.waitForFrame());
        auto others = named(kiosk.window()->contentItem(), pillPrefix);
        others.erase(id);
        expectApart(others, card, where + " with card " + std::to_string(id));
    }
    const qint64 last = pills.rbegin()->first;
    kiosk.tapAt(sceneRect(named(kiosk.window()->contentItem(), pillPrefix).at(last)).center());
    ASSERT_TRUE(waitUntil([&] { return cards.shownId() == -1; }));
}

class MarkerPlacementTest : public testing::TestWithParam<demo::Texts> {};

TEST_P(MarkerPlacementTest, EveryPlanKeepsItsMarkersApartAndEachOpensItsOwnCard)
{
    KioskFixture::Options options;
    options.texts = GetParam();
    KioskFixture kiosk{options};
    ASSERT_NE(kiosk.app(), nullptr);
    ASSERT_NE(kiosk.waitFor(QStringLiteral("infoButton_146")), nullptr);
    auto& houseCards = kiosk.app()->holderScope().get<ShowInfoCardBloc>();
    auto& sectionCards = kiosk.app()->holderScope().get<ShowSectionInfoCardBloc>();
    checkScreen(kiosk, QStringLiteral("infoButton_"), QStringLiteral("houseCard_"), houseCards, "master plan");

    for (const qint64 house : {16, 17, 146}) {
        const std::string where = "house " + std::to_string(house);
        kiosk.tap(kiosk.waitFor(QStringLiteral("infoButton_%1").arg(house)));
        kiosk.tap(kiosk.waitFor(QStringLiteral("chooseSection_%1").arg(house)));
        ASSERT_TRUE(waitUntil([&] { return kiosk.stack().size() == 2; })) << where;
        // The sections of this house: their markers are made once the load has arrived.
        ASSERT_TRUE(waitUntil([&] { return kiosk.find(QStringLiteral("SectionScreen")) != nullptr && !named(kiosk.find(QStringLiteral("sectionLayer")), QStringLiteral("sectionButton_")).empty(); }, 10000)) << where;
        ASSERT_TRUE(kiosk.waitForPageTransitions());
        checkScreen(kiosk, QStringLiteral("sectionButton_"), QStringLiteral("sectionCard_"), sectionCards, where);
        kiosk.tap(kiosk.find(QStringLiteral("buttonBack")));
        ASSERT_TRUE(waitUntil([&] { return kiosk.stack().size() == 1; })) << where;
        ASSERT_TRUE(kiosk.waitForPageTransitions());
        // Close the house card the button left open.
        kiosk.tap(kiosk.waitFor(QStringLiteral("infoButton_%1").arg(house)));
        ASSERT_TRUE(waitUntil([&] { return houseCards.shownId() == -1; }));
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, MarkerPlacementTest, testing::Values(demo::Texts::Demo, demo::Texts::Long),
                         [](const testing::TestParamInfo<demo::Texts>& info) { return info.param == demo::Texts::Demo ? "Demo" : "Long"; });

// The placement rule on its own: pills move down off the pill above, up where the area ends,
// and off an open card, whose own pill stays.
TEST(MarkerLayoutRuleTest, PillsMoveOffEachOtherAndOffAnOpenCard)
{
    using Marker = MarkerLayout::Marker;
    const auto pill = [](qreal x, qreal y, qreal w = 120) { return Marker{QRectF{x, y, w, 39}, QSizeF{674, 300}, 12, false}; };
    struct Case {
        const char* what;
        std::vector<Marker> markers;
        std::vector<qreal> tops;
    };
    Marker open = pill(700, 400);
    open.cardOpen = true;
    for (const Case& c : {
             Case{"apart already", {pill(100, 100), pill(400, 100)}, {100, 100}},
             Case{"the lower one moves down past the upper", {pill(100, 100), pill(150, 120)}, {100, 145}},
             Case{"in list order or not: by height on the plan", {pill(150, 120), pill(100, 100)}, {145, 100}},
             Case{"a chain moves on down", {pill(100, 100), pill(120, 110), pill(140, 130)}, {100, 145, 190}},
             Case{"no room below: up instead", {pill(100, 1030), pill(120, 1035)}, {1030, 985}},
             Case{"a pill under an open card moves off it", {open, pill(800, 500)}, {400, 757}},
             Case{"the open card's pill keeps its place", {pill(700, 380), open}, {380, 425}},
         }) {
        const auto placed = MarkerLayout::place(c.markers, 0, 1080);
        ASSERT_EQ(placed.size(), c.tops.size()) << c.what;
        for (std::size_t i = 0; i < placed.size(); ++i) {
            EXPECT_DOUBLE_EQ(placed[i].top, c.tops[i]) << c.what << ", marker " << i;
        }
    }
}

} // namespace
} // namespace marlowen::test
