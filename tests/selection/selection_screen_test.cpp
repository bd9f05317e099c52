// The apartment selection screen in a real window against the demo back-end: the list and its
// count, lazily made cards, expanding a card, the filter panel; saves pictures of each under
// build/screenshots/.

#include "blocs.h"
#include "models/flat_set_view.h"
#include "navigation/kiosk_fixture.h"
#include "pages/apartment_selection_page/bloc/apartment_info_bloc.h"

#include <algorithm>

#include <QDir>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace marlowen::test {
namespace {

void save(QQuickWindow* window, const QString& name)
{
    QDir{}.mkpath(QStringLiteral(MARLOWEN_SCREENSHOT_DIR));
    const QImage image = window->grabWindow();
    ASSERT_FALSE(image.isNull());
    image.save(QStringLiteral(MARLOWEN_SCREENSHOT_DIR "/%1.png").arg(name));
}

void settle(int ms)
{
    (void)waitUntil([] { return false; }, ms);
}

int createdCards(QQuickItem* list)
{
    int cards = 0;
    const auto* content = list->property("contentItem").value<QQuickItem*>();
    for (QQuickItem* child : content->childItems()) {
        cards += child->objectName().startsWith(QStringLiteral("apartmentCard_")) ? 1 : 0;
    }
    return cards;
}

class SelectionScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(kiosk_.waitFor(QStringLiteral("appBarMenuButton")), nullptr);
        kiosk_.tap(kiosk_.find(QStringLiteral("appBarMenuButton")));
        QQuickItem* entry = kiosk_.waitFor(QStringLiteral("menuItem_ApartmentSelectionRoute"));
        ASSERT_NE(entry, nullptr);
        kiosk_.tap(entry); // once the menu's page transition is over
        holder_ = &Blocs::rootScope()->get<ApartmentInfoBloc>();
        ASSERT_NE(holder_, nullptr);
        ASSERT_TRUE(waitUntil([this] { return holder_->loaded(); }, 60000));
        list_ = kiosk_.waitFor(QStringLiteral("apartmentList"));
        ASSERT_NE(list_, nullptr);
        ASSERT_TRUE(kiosk_.waitForPageTransitions());
    }

    KioskFixture kiosk_;
    ApartmentInfoBloc* holder_{nullptr};
    QQuickItem* list_{nullptr};
};

TEST_F(SelectionScreenTest, CountMatchesTheCardsWhichAreMadeLazily)
{
    EXPECT_EQ(kiosk_.stack().back(), QStringLiteral("ApartmentSelectionRoute"));
    const int count = holder_->count();
    EXPECT_GT(count, 500); // the demo quarter has about a thousand apartments
    EXPECT_EQ(list_->property("count").toInt(), count);
    EXPECT_EQ(kiosk_.find(QStringLiteral("foundCount"))->property("text").toString(), QString::number(count) + QStringLiteral(" квартир"));
    EXPECT_LT(createdCards(list_), 20);
    EXPECT_EQ(kiosk_.find(QStringLiteral("selectionProgress")), nullptr);
    // Lowest price first; the first card shows the first apartment.
    const auto& flats = std::get<LoadedApartmentState>(holder_->state()).flats;
    EXPECT_LE(flats.front()->actualPrice, flats.back()->actualPrice);
    QQuickItem* first = kiosk_.find(QStringLiteral("apartmentCard_%1").arg(flats.front()->id));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->height(), 137);
    save(kiosk_.window(), QStringLiteral("selection_list"));
}

TEST_F(SelectionScreenTest, PlusExpandsAndCollapsesOneCard)
{
    const auto& flats = std::get<LoadedApartmentState>(holder_->state()).flats;
    QQuickItem* card = kiosk_.find(QStringLiteral("apartmentCard_%1").arg(flats.front()->id));
    QQuickItem* other = kiosk_.find(QStringLiteral("apartmentCard_%1").arg(flats[1]->id));
    ASSERT_NE(card, nullptr);
    ASSERT_NE(other, nullptr);
    const auto child = [card](const QString& name) { return card->findChild<QQuickItem*>(name); };
    EXPECT_FALSE(child(QStringLiteral("cardPlan"))->property("active").toBool());

    // Opening animates rather than jumps: the card's height animation runs, and every height
    // it passes through lies on the way up. (On a busy machine a late frame may skip the
    // in-between heights altogether, so their number is not checked.)
    QObject* animation = nullptr;
    for (QObject* object : card->findChildren<QObject*>()) {
        animation = object->inherits("QQuickNumberAnimation") ? object : animation;
    }
    ASSERT_NE(animation, nullptr);
    QSignalSpy running{animation, SIGNAL(runningChanged(bool))};
    QList<qreal> heights;
    const QMetaObject::Connection recording
        = QObject::connect(card, &QQuickItem::heightChanged, card, [card, &heights] { heights.append(card->height()); });
    kiosk_.tap(child(QStringLiteral("cardToggle")));
    EXPECT_TRUE(child(QStringLiteral("cardPlan"))->property("active").toBool());
    ASSERT_TRUE(waitUntil([card] { return card->height() == 1017; }, 3000));
    QObject::disconnect(recording);
    ASSERT_FALSE(running.isEmpty());
    EXPECT_TRUE(running.first().first().toBool());
    EXPECT_TRUE(std::is_sorted(heights.cbegin(), heights.cend()));
    EXPECT_TRUE(std::all_of(heights.cbegin(), heights.cend(), [](qreal h) { return h > 137 && h <= 1017; }));
    EXPECT_EQ(other->height(), 137);
    EXPECT_TRUE(child(QStringLiteral("cardDetailsButton"))->isVisible());
    save(kiosk_.window(), QStringLiteral("selection_card_expanded"));

    kiosk_.tap(child(QStringLiteral("cardToggle")));
    ASSERT_TRUE(waitUntil([card] { return card->height() == 137; }, 3000));
    settle(50);
    EXPECT_FALSE(child(QStringLiteral("cardPlan"))->property("active").toBool());
}

TEST_F(SelectionScreenTest, DetailsOpenAboveTheListWithTheCardsApartment)
{
    const auto& flats = std::get<LoadedApartmentState>(holder_->state()).flats;
    const QString cardName = QStringLiteral("apartmentCard_%1").arg(flats.front()->id);
    QQuickItem* card = kiosk_.find(cardName);
    ASSERT_NE(card, nullptr);
    kiosk_.tap(card->findChild<QQuickItem*>(QStringLiteral("cardToggle")));
    ASSERT_TRUE(waitUntil([card] { return card->height() == 1017; }, 1000));
    // Bring the button into view before tapping it.
    list_->setProperty("contentY", 700.0);
    settle(200);
    kiosk_.tap(card->findChild<QQuickItem*>(QStringLiteral("cardDetailsButton")));
    ASSERT_TRUE(waitUntil([this] { return kiosk_.stack().back() == QStringLiteral("ApartmentInfoRoute"); }, 2000));
    const QStringList stack = kiosk_.stack();
    EXPECT_EQ(stack.at(stack.size() - 2), QStringLiteral("ApartmentSelectionRoute"));
    QQuickItem* details = kiosk_.waitFor(QStringLiteral("ApartmentInfoScreen"));
    ASSERT_NE(details, nullptr);
    const QVariant apartment = details->property("apartment");
    EXPECT_EQ(apartment.value<FlatSetView>().id(), flats.front()->id);
}

TEST_F(SelectionScreenTest, FilterPanelShowsProgressBehindAndApplies)
{
    kiosk_.tap(kiosk_.find(QStringLiteral("openFilterButton")));
    ASSERT_NE(kiosk_.waitFor(QStringLiteral("filterControls"), 5000), nullptr);
    EXPECT_EQ(holder_->kind(), ApartmentInfoBloc::Kind::FilterUserData);
    EXPECT_NE(kiosk_.find(QStringLiteral("selectionProgress")), nullptr);
    EXPECT_NE(kiosk_.find(QStringLiteral("filterRoom_chip_0")), nullptr);
    settle(300);
    save(kiosk_.window(), QStringLiteral("selection_filter_panel"));

    // Choose studios and apply: the list reloads with only studios.
    kiosk_.tap(kiosk_.find(QStringLiteral("filterRoom_chip_0")));
    ASSERT_NE(holder_->filter().rooms, nullptr);
    EXPECT_EQ(*holder_->filter().rooms, (std::vector<std::int64_t>{-1}));
    kiosk_.tap(kiosk_.find(QStringLiteral("filterApplyButton")));
    ASSERT_TRUE(waitUntil([this] { return holder_->loaded(); }, 60000));
    EXPECT_EQ(kiosk_.find(QStringLiteral("filterControls")), nullptr);
    const auto& flats = std::get<LoadedApartmentState>(holder_->state()).flats;
    ASSERT_FALSE(flats.empty());
    for (const auto& flat : flats) {
        EXPECT_TRUE(flat->studio) << flat->id;
    }
    settle(300);
    EXPECT_EQ(list_->property("count").toInt(), holder_->count());
}

// The panel is built anew at each opening; its controls must show what the visitor chose.
TEST_F(SelectionScreenTest, ReopenedPanelShowsTheStoredChoices)
{
    kiosk_.tap(kiosk_.find(QStringLiteral("openFilterButton")));
    ASSERT_NE(kiosk_.waitFor(QStringLiteral("filterControls"), 5000), nullptr);
    settle(300); // the controls are made once more when the facets arrive
    for (const char* name : {"filterRoom_chip_1", "filterRoom_chip_2"}) {
        QQuickItem* chip = kiosk_.waitFor(QString::fromLatin1(name));
        kiosk_.tap(chip);
        ASSERT_TRUE(waitUntil([&] {
            QQuickItem* shown = kiosk_.find(QString::fromLatin1(name));
            return shown != nullptr && shown->property("selected").toBool();
        })) << name;
    }
    ASSERT_NE(holder_->filter().rooms, nullptr);
    EXPECT_EQ(*holder_->filter().rooms, (std::vector<std::int64_t>{1, 2}));
    kiosk_.tap(kiosk_.find(QStringLiteral("filterApplyButton")));
    ASSERT_TRUE(waitUntil([this] { return holder_->loaded(); }, 60000));

    kiosk_.tap(kiosk_.find(QStringLiteral("openFilterButton")));
    ASSERT_NE(kiosk_.waitFor(QStringLiteral("filterControls"), 5000), nullptr);
    const bool expected[]{false, true, true, false};
    for (int index = 0; index < 4; ++index) {
        QQuickItem* chip = kiosk_.waitFor(QStringLiteral("filterRoom_chip_%1").arg(index));
        ASSERT_NE(chip, nullptr) << index;
        EXPECT_EQ(chip->property("selected").toBool(), expected[index]) << "room chip " << index;
    }
    EXPECT_FALSE(kiosk_.log().contains(QStringLiteral("Unable to assign"))) << kiosk_.log().lines().join(u'\n').toStdString();
}

TEST_F(SelectionScreenTest, TapOutsideClosesWithoutALoad)
{
    kiosk_.tap(kiosk_.find(QStringLiteral("openFilterButton")));
    ASSERT_NE(kiosk_.waitFor(QStringLiteral("filterControls"), 5000), nullptr);
    const auto requests = kiosk_.backend().requestTargets().size();
    kiosk_.tap(kiosk_.find(QStringLiteral("selectionLogo"))); // outside the panel
    ASSERT_TRUE(waitUntil([this] { return kiosk_.find(QStringLiteral("filterControls")) == nullptr; }, 2000));
    settle(300);
    EXPECT_EQ(holder_->kind(), ApartmentInfoBloc::Kind::FilterUserData);
    EXPECT_NE(kiosk_.find(QStringLiteral("selectionProgress")), nullptr);
    EXPECT_EQ(kiosk_.backend().requestTargets().size(), requests);
    EXPECT_EQ(kiosk_.stack().back(), QStringLiteral("ApartmentSelectionRoute"));
}

} // namespace
} // namespace marlowen::test
