// The apartment selection screen in a real window against the demo back-end: the list and its
// count, lazily made cards, expanding a card, the filter panel; saves pictures of each under
// build/screenshots/.

#include "blocs.h"
#include "core/automation_probe.h"
#include "marlowen_app.h"
#include "models/flat_set_view.h"
#include "navigation/kiosk_fixture.h"
#include "pages/apartment_selection_page/bloc/apartment_info_bloc.h"
#include "pages/apartment_selection_page/bloc/filter_data_bloc.h"
#include "support/build_paths.h"
#include "themes/colors_app.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <ostream>

#include <QDir>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace marlowen::test {
namespace {

void save(QQuickWindow* window, const QString& name)
{
    QDir{}.mkpath(screenshotDir());
    const QImage image = window->grabWindow();
    ASSERT_FALSE(image.isNull());
    image.save((screenshotDir() + QStringLiteral("/%1.png")).arg(name));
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

// What the filter panel's controls show, read from the window.
struct ShownFilter {
    std::vector<bool> rooms;
    std::vector<bool> buildings;
    QString priceLower;
    QString priceUpper;
    QString floorLower;
    QString floorUpper;
    // The slider handles.
    double priceFirst{0};
    double priceSecond{0};
    double floorFirst{0};
    double floorSecond{0};
    int sort{-1};
    bool operator==(const ShownFilter&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ShownFilter& shown)
{
    const auto flags = [&](const std::vector<bool>& chips) {
        for (const bool chip : chips) {
            out << (chip ? '1' : '0');
        }
    };
    out << "rooms ";
    flags(shown.rooms);
    out << ", buildings ";
    flags(shown.buildings);
    return out << ", price " << shown.priceLower.toStdString() << ".." << shown.priceUpper.toStdString() << " (handles "
               << shown.priceFirst << ".." << shown.priceSecond << "), floors " << shown.floorLower.toStdString() << ".."
               << shown.floorUpper.toStdString() << " (handles " << shown.floorFirst << ".." << shown.floorSecond << "), sort "
               << shown.sort;
}

bool contains(const ChoiceList& list, std::int64_t value)
{
    return list && std::find(list->begin(), list->end(), value) != list->end();
}

// A stored price as the price fields write it back: the real's shortest form, ".0" after a
// whole number (the demo prices chosen here are whole).
QString priceText(double value)
{
    return QString::number(static_cast<std::int64_t>(value)) + QStringLiteral(".0");
}

// What the controls must show for the stored filter and the facets: chips of
// the stored values chosen, the stored bounds or else the facets' in the fields, the handles at
// the fields' values, and the sort that is stored.
ShownFilter expectedFor(const FilterModel& stored, const Facets& facets)
{
    ShownFilter expected;
    for (const std::int64_t room : facets.room) {
        expected.rooms.push_back(contains(stored.rooms, room));
    }
    if (!facets.euro.empty()) {
        expected.rooms.push_back(stored.rooms != nullptr && stored.euro.value_or(false));
    }
    for (std::size_t index = 0; index + 5 < facets.building.size(); ++index) {
        expected.buildings.push_back(contains(stored.buildings, facets.building[index]));
    }
    expected.priceLower = stored.minPrice ? priceText(*stored.minPrice) : QString::number(*facets.price.min);
    expected.priceUpper = stored.maxPrice ? priceText(*stored.maxPrice) : QString::number(*facets.price.max);
    expected.floorLower = QString::number(stored.floorFrom.value_or(*facets.floor.min));
    expected.floorUpper = QString::number(stored.floorTo.value_or(*facets.floor.max));
    expected.priceFirst = stored.minPrice.value_or(*facets.price.min);
    expected.priceSecond = stored.maxPrice.value_or(*facets.price.max);
    expected.floorFirst = static_cast<double>(stored.floorFrom.value_or(*facets.floor.min));
    expected.floorSecond = static_cast<double>(stored.floorTo.value_or(*facets.floor.max));
    expected.sort = stored.sort;
    return expected;
}

class FilterPanelTest : public SelectionScreenTest {
protected:
    // Opens the panel and waits for the controls made with the facets this opening fetched.
    // Every opening asks for the facets again; on a later opening the panel first shows the
    // previous facets' controls, then its progress indicator, then new controls, and
    // a tap on the first controls would be lost with them.
    void openPanel()
    {
        auto& loader = Blocs::rootScope()->get<FilterDataBloc>();
        QSignalSpy states{&loader, &FilterDataBloc::stateChanged};
        kiosk_.tap(kiosk_.find(QStringLiteral("openFilterButton")));
        ASSERT_TRUE(waitUntil([&] {
            const bool fetchedAgain = states.count() >= 2 && loader.loaded();
            return fetchedAgain && kiosk_.find(QStringLiteral("filterControls")) != nullptr;
        })) << "no controls from newly fetched facets";
    }

    void apply()
    {
        kiosk_.tap(kiosk_.find(QStringLiteral("filterApplyButton")));
        ASSERT_TRUE(waitUntil([this] { return holder_->loaded(); }, 60000));
    }

    std::vector<bool> chipsShown(const QString& row)
    {
        std::vector<bool> chips;
        while (QQuickItem* chip = kiosk_.find(QStringLiteral("%1_chip_%2").arg(row).arg(chips.size()))) {
            chips.push_back(chip->property("selected").toBool());
        }
        return chips;
    }

    QString text(const char* field) { return kiosk_.find(QString::fromLatin1(field))->property("text").toString(); }

    double handle(const char* slider, const char* which)
    {
        const auto* node = kiosk_.find(QString::fromLatin1(slider))->property(which).value<QObject*>();
        return node->property("value").toDouble();
    }

    ShownFilter shown()
    {
        ShownFilter now;
        now.rooms = chipsShown(QStringLiteral("filterRoom"));
        now.buildings = chipsShown(QStringLiteral("filterBuilding"));
        now.priceLower = text("filterPrice_lower");
        now.priceUpper = text("filterPrice_upper");
        now.floorLower = text("filterFloor_lower");
        now.floorUpper = text("filterFloor_upper");
        now.priceFirst = handle("filterPrice_slider", "first");
        now.priceSecond = handle("filterPrice_slider", "second");
        now.floorFirst = handle("filterFloor_slider", "first");
        now.floorSecond = handle("filterFloor_slider", "second");
        now.sort = kiosk_.find(QStringLiteral("sortComboBox"))->property("currentIndex").toInt();
        return now;
    }

    // Types into a field as a visitor does: a tap, the old text selected and replaced, enter.
    void typeInto(const char* field, const QString& value)
    {
        kiosk_.tap(kiosk_.find(QString::fromLatin1(field)));
        QTest::keyClick(kiosk_.window(), Qt::Key_A, Qt::ControlModifier);
        for (const QChar digit : value) {
            QTest::keyClick(kiosk_.window(), digit.toLatin1());
        }
        QTest::keyClick(kiosk_.window(), Qt::Key_Return);
        QCoreApplication::processEvents();
    }

    void tapChip(const char* name) { kiosk_.tap(kiosk_.find(QString::fromLatin1(name))); }

    // Opens the sort drop-down and gives its entry at index (null if the list does not open or
    // has no such entry).
    QQuickItem* openSortEntry(int index)
    {
        QQuickItem* box = kiosk_.find(QStringLiteral("sortComboBox"));
        kiosk_.tap(box);
        auto* popup = box->property("popup").value<QObject*>();
        if (popup == nullptr || !waitUntil([popup] { return popup->property("opened").toBool(); })) {
            return nullptr;
        }
        auto* entries = popup->property("contentItem").value<QQuickItem*>();
        QQuickItem* entry = nullptr;
        QMetaObject::invokeMethod(entries, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, entry), Q_ARG(int, index));
        return entry;
    }

    void pickSort(int index)
    {
        QQuickItem* entry = openSortEntry(index);
        ASSERT_NE(entry, nullptr);
        auto* popup = kiosk_.find(QStringLiteral("sortComboBox"))->property("popup").value<QObject*>();
        kiosk_.tap(entry);
        ASSERT_TRUE(waitUntil([popup] { return !popup->property("visible").toBool(); }));
    }

    [[nodiscard]] const Facets& facets() const { return *Blocs::rootScope()->get<FilterDataBloc>().facets(); }
};

// The panel is built anew at each opening: after every kind of choice, applied and opened
// again, its controls show exactly the stored filter.
TEST_F(FilterPanelTest, ReopenedPanelShowsTheStoredChoices)
{
    struct Choice {
        const char* kind;
        std::function<void()> make;
        // The stored filter holds the choice.
        std::function<bool(const FilterModel&)> stored;
    };
    const Choice choices[]{
        {"rooms 1 and 2",
         [&] { tapChip("filterRoom_chip_1"), tapChip("filterRoom_chip_2"); },
         [&](const FilterModel& f) { return f.rooms && *f.rooms == std::vector<std::int64_t>{facets().room[1], facets().room[2]}; }},
        {"Евро",
         [&] { kiosk_.tap(kiosk_.find(QStringLiteral("filterRoom_chip_%1").arg(facets().room.size()))); },
         [](const FilterModel& f) { return f.euro == std::optional<bool>{true} && f.rooms && f.rooms->size() == 2; }},
        {"studio and 4+ in place of 1 and 2",
         [&] {
             for (const char* chip : {"filterRoom_chip_1", "filterRoom_chip_2", "filterRoom_chip_0", "filterRoom_chip_4"}) {
                 tapChip(chip);
             }
         },
         [&](const FilterModel& f) { return f.rooms && *f.rooms == std::vector<std::int64_t>{facets().room[0], facets().room[4]} && f.euro; }},
        {"buildings",
         [&] { tapChip("filterBuilding_chip_0"), tapChip("filterBuilding_chip_5"); },
         [](const FilterModel& f) { return f.buildings && f.buildings->size() == 2; }},
        {"price range",
         [&] { typeInto("filterPrice_lower", QStringLiteral("9000000")), typeInto("filterPrice_upper", QStringLiteral("30000000")); },
         [](const FilterModel& f) { return f.minPrice == 9000000.0 && f.maxPrice == 30000000.0; }},
        {"floor range",
         [&] { typeInto("filterFloor_lower", QStringLiteral("3")), typeInto("filterFloor_upper", QStringLiteral("12")); },
         [](const FilterModel& f) { return f.floorFrom == 3 && f.floorTo == 12; }},
        // The sort is stored afresh (0) by every new drop-down; it shows what is stored.
        {"sort", [&] { pickSort(1); }, [](const FilterModel& f) { return f.sort == 1; }},
    };
    openPanel();
    for (const Choice& choice : choices) {
        SCOPED_TRACE(choice.kind);
        choice.make();
        ASSERT_TRUE(waitUntil([&] { return choice.stored(holder_->filter()); })) << "the choice did not reach the stored filter";
        EXPECT_EQ(shown(), expectedFor(holder_->filter(), facets())) << "before applying";
        apply();
        openPanel();
        EXPECT_EQ(shown(), expectedFor(holder_->filter(), facets())) << "opened again";
    }
    // Every choice but the sort is kept.
    const FilterModel& kept = holder_->filter();
    EXPECT_EQ(*kept.rooms, (std::vector<std::int64_t>{facets().room[0], facets().room[4]}));
    EXPECT_TRUE(kept.euro.value_or(false));
    EXPECT_EQ(kept.minPrice, 9000000.0);
    EXPECT_EQ(kept.floorTo, 12);
    EXPECT_EQ(kept.sort, 0);
    EXPECT_FALSE(kiosk_.log().warnings().join(u'\n').contains(QStringLiteral("Unable to assign"))) << kiosk_.log().warnings().join(u'\n').toStdString();
}

// A chosen chip is one even fill: the first and last chips, rounded on their outer side, too.
// The building row, cut at the panel's edge, shows a fade where chips go on, at either end.
TEST_F(FilterPanelTest, ChosenChipsAreOneToneAndACutRowShowsItScrolls)
{
    openPanel();
    const int last = static_cast<int>(facets().room.size()); // the euro chip
    for (const QString& name : {QStringLiteral("filterRoom_chip_0"), QStringLiteral("filterRoom_chip_2"), QStringLiteral("filterRoom_chip_%1").arg(last)}) {
        kiosk_.tap(kiosk_.find(name));
    }
    ASSERT_TRUE(kiosk_.waitForFrame());
    const QImage shot = kiosk_.window()->grabWindow();
    for (const QString& name : {QStringLiteral("filterRoom_chip_0"), QStringLiteral("filterRoom_chip_2"), QStringLiteral("filterRoom_chip_%1").arg(last)}) {
        QQuickItem* chip = kiosk_.find(name);
        ASSERT_TRUE(chip != nullptr && chip->property("selected").toBool()) << name.toStdString();
        // A row of the fill above the label, clear of the borders and the rounded corners.
        const QRect box = chip->mapRectToScene(QRectF{0, 0, chip->width(), chip->height()}).toRect();
        const QColor reference = shot.pixelColor(box.center().x(), box.top() + 5);
        for (int x = box.left() + 12; x < box.right() - 12; ++x) {
            const QColor pixel = shot.pixelColor(x, box.top() + 5);
            ASSERT_LE(std::abs(pixel.red() - reference.red()) + std::abs(pixel.green() - reference.green()) + std::abs(pixel.blue() - reference.blue()), 6)
                << name.toStdString() << " at x " << x - box.left() << " of " << box.width();
        }
    }

    auto* scroller = kiosk_.find(QStringLiteral("filterBuilding_scroller"));
    ASSERT_NE(scroller, nullptr);
    ASSERT_GT(scroller->property("contentWidth").toDouble(), scroller->width()) << "the demo's building row fits; nothing to hint";
    EXPECT_NE(kiosk_.find(QStringLiteral("filterBuilding_fadeEnd")), nullptr);
    EXPECT_EQ(kiosk_.find(QStringLiteral("filterBuilding_fadeStart")), nullptr);
    // The cut edge fades to the panel's white.
    const QRectF edge = scroller->mapRectToScene(QRectF{0, 0, scroller->width(), scroller->height()});
    EXPECT_EQ(shot.pixelColor(QPoint(int(edge.right()) - 2, int(edge.center().y()))), QColor(Qt::white));
    // A drag to the row's end: the fade moves to the start.
    const QPointF from{edge.right() - 40, edge.center().y()};
    QTest::mousePress(kiosk_.window(), Qt::LeftButton, Qt::NoModifier, from.toPoint());
    for (int step = 1; step <= 12; ++step) {
        QTest::mouseMove(kiosk_.window(), (from - QPointF{60.0 * step, 0}).toPoint(), 16);
    }
    QTest::mouseRelease(kiosk_.window(), Qt::LeftButton, Qt::NoModifier, (from - QPointF{720, 0}).toPoint(), 16);
    ASSERT_TRUE(waitUntil([&] { return !scroller->property("moving").toBool(); }));
    EXPECT_EQ(kiosk_.find(QStringLiteral("filterBuilding_fadeEnd")), nullptr);
    EXPECT_NE(kiosk_.find(QStringLiteral("filterBuilding_fadeStart")), nullptr);
    EXPECT_EQ(kiosk_.find(QStringLiteral("filterRoom_fadeEnd")), nullptr) << "the room row fits";
    save(kiosk_.window(), QStringLiteral("selection_filter_chips"));
}

// Where the style would put its own colours (its pink accent, the theme's blue), the progress
// indicator and the sort drop-down's chosen entry take the application's accent colour.
TEST_F(FilterPanelTest, ProgressAndTheDropDownsChosenEntryUseTheAccentColour)
{
    const QColor accent = QColor::fromRgba(ColorsApp::accentColor);
    openPanel();
    // While the panel is open the screen below it shows its progress indicator.
    QQuickItem* progress = kiosk_.find(QStringLiteral("selectionProgress"));
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->property("contentItem").value<QQuickItem*>()->property("color").value<QColor>(), accent);
    // The chosen entry's label is drawn in the style's accent (its pink, where unset).
    QQuickItem* chosen = openSortEntry(kiosk_.find(QStringLiteral("sortComboBox"))->property("currentIndex").toInt());
    ASSERT_NE(chosen, nullptr);
    const auto* label = chosen->property("contentItem").value<QQuickItem*>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->property("color").value<QColor>(), accent);
    save(kiosk_.window(), QStringLiteral("selection_sort_drop_down"));
}

// A tap outside the panel does what its close button does: the list reloads with the choices,
// and the visitor is not left before the progress indicator.
TEST_F(FilterPanelTest, TapOutsideAppliesTheChoicesAsTheCloseButtonDoes)
{
    openPanel();
    tapChip("filterRoom_chip_0"); // studios
    const auto requests = kiosk_.backend().requestTargets().size();
    kiosk_.tap(kiosk_.find(QStringLiteral("selectionLogo"))); // outside the panel
    ASSERT_TRUE(waitUntil([this] { return kiosk_.find(QStringLiteral("filterControls")) == nullptr; }, 2000));
    ASSERT_TRUE(waitUntil([this] { return holder_->loaded(); }, 60000)) << "the list stays behind its progress indicator";
    EXPECT_EQ(kiosk_.find(QStringLiteral("selectionProgress")), nullptr);
    const auto targets = kiosk_.backend().requestTargets();
    ASSERT_GT(targets.size(), requests);
    std::string sent;
    for (auto target = targets.begin() + static_cast<std::ptrdiff_t>(requests); target != targets.end(); ++target) {
        sent += *target + "\n";
    }
    EXPECT_NE(sent.find("room=-1"), std::string::npos) << sent;
    for (const auto& flat : std::get<LoadedApartmentState>(holder_->state()).flats) {
        EXPECT_TRUE(flat->studio) << flat->id;
    }
    EXPECT_EQ(kiosk_.stack().back(), QStringLiteral("ApartmentSelectionRoute"));
}

// A stored chip beyond the row's cut edge is scrolled into view when the panel opens again,
// whole and clear of the fades.
TEST_F(FilterPanelTest, ReopenedRowShowsItsFirstChosenChip)
{
    openPanel();
    ASSERT_TRUE(kiosk_.waitForFrame());
    auto* scroller = kiosk_.find(QStringLiteral("filterBuilding_scroller"));
    ASSERT_NE(scroller, nullptr);
    ASSERT_GT(scroller->property("contentWidth").toDouble(), scroller->width()) << "the demo's building row fits";
    const int last = static_cast<int>(facets().building.size()) - 6;
    QQuickItem* chip = kiosk_.find(QStringLiteral("filterBuilding_chip_%1").arg(last));
    ASSERT_NE(chip, nullptr);
    // Scroll the row to its end to reach the last chip, as a visitor drags it.
    scroller->setProperty("contentX", scroller->property("contentWidth").toDouble() - scroller->width());
    tapChip(qPrintable(chip->objectName()));
    ASSERT_TRUE(waitUntil([&] { return contains(holder_->filter().buildings, facets().building[static_cast<std::size_t>(last)]); }));
    apply();
    openPanel();
    scroller = kiosk_.find(QStringLiteral("filterBuilding_scroller"));
    chip = kiosk_.find(QStringLiteral("filterBuilding_chip_%1").arg(last));
    ASSERT_TRUE(scroller != nullptr && chip != nullptr);
    ASSERT_TRUE(kiosk_.waitForFrame());
    EXPECT_TRUE(chip->property("selected").toBool());
    const QRectF view = scroller->mapRectToScene(QRectF{0, 0, scroller->width(), scroller->height()});
    const QRectF shown = chip->mapRectToScene(QRectF{0, 0, chip->width(), chip->height()});
    EXPECT_TRUE(view.contains(shown)) << "chip at " << shown.x() << ".." << shown.right() << ", row shows " << view.x() << ".." << view.right();
    save(kiosk_.window(), QStringLiteral("selection_chip_in_view"));
}

// The on-screen keyboard's keys (the visible items in it that show `label`).
QQuickItem* keyOf(QQuickItem* item, const QString& label)
{
    if (item == nullptr || !item->isVisible()) {
        return nullptr;
    }
    if (item->property("text").toString() == label && item->width() > 0) {
        return item;
    }
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = keyOf(child, label)) {
            return found;
        }
    }
    return nullptr;
}

// A special key, by its QML type (BackspaceKey, EnterKey, HideKeyboardKey).
QQuickItem* specialKey(QQuickItem* item, const char* type)
{
    if (item == nullptr || !item->isVisible()) {
        return nullptr;
    }
    if (QString::fromLatin1(item->metaObject()->className()).startsWith(QLatin1String{type}) && item->width() > 0) {
        return item;
    }
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = specialKey(child, type)) {
            return found;
        }
    }
    return nullptr;
}

QRectF sceneRect(QQuickItem* item)
{
    return item->mapRectToScene(QRectF{0, 0, item->width(), item->height()});
}

// Defined only when the process runs under AddressSanitizer.
extern "C" void __asan_init() __attribute__((weak));

class KeyboardTest : public FilterPanelTest {
protected:
    void SetUp() override
    {
        // Qt 6.4's MultiPointTouchArea, which the keyboard's keys are made of, never frees the
        // touch points it makes for mouse presses; LeakSanitizer reports them at exit. The
        // kiosk's own part (focus, panel lift, query) runs in the normal suite.
        if (&__asan_init != nullptr) {
            GTEST_SKIP() << "the keyboard's keys leak in Qt under LeakSanitizer";
        }
        FilterPanelTest::SetUp();
    }

    // Taps a number field near its end (the cursor goes there) and waits for the keyboard.
    QQuickItem* startTyping(const char* fieldName)
    {
        QQuickItem* field = kiosk_.find(QString::fromLatin1(fieldName));
        if (field == nullptr) {
            ADD_FAILURE() << "no field " << fieldName;
            return nullptr;
        }
        // The keyboard serves the focused window's field, as on the kiosk's only window.
        kiosk_.window()->requestActivate();
        EXPECT_TRUE(waitUntil([&] { return QGuiApplication::focusWindow() == kiosk_.window(); }));
        (void)kiosk_.waitForFrame();
        kiosk_.tapAt(field->mapToScene(QPointF{field->width() - 6, field->height() / 2}));
        QQuickItem* keyboard = kiosk_.waitFor(QStringLiteral("virtualKeyboard"));
        EXPECT_NE(keyboard, nullptr) << "no keyboard for " << fieldName << "\n"
                                     << kiosk_.log().warnings().join(u'\n').toStdString();
        (void)kiosk_.waitForFrame();
        return keyboard;
    }

    void press(QQuickItem* key)
    {
        ASSERT_NE(key, nullptr);
        kiosk_.tapAt(sceneRect(key).center());
    }
};

// Typing a price on the keyboard's digits: it opens on the field's tap, leaves the field and
// the Apply button above it, and the number typed is the number queried.
TEST_F(KeyboardTest, PriceTypedOnTheKeysReachesTheQuery)
{
    // What an end-to-end run sees: the keyboard by its name, while it is shown.
    auto* probe = new AutomationProbe(
        *kiosk_.window(), [] { return QStringList{}; },
        QStringLiteral("marlowen-keyboard-test-%1").arg(QCoreApplication::applicationPid()));
    const auto probeReports = [probe] { return probe->snapshot().contains(R"("name":"virtualKeyboard")"); };
    openPanel();
    EXPECT_FALSE(probeReports());
    QQuickItem* keyboard = startTyping("filterPrice_lower");
    ASSERT_NE(keyboard, nullptr);
    EXPECT_TRUE(probeReports());
    QQuickItem* field = kiosk_.find(QStringLiteral("filterPrice_lower"));
    EXPECT_TRUE(field->hasActiveFocus());
    const QRectF keys = sceneRect(keyboard);
    for (const char* name : {"filterPrice_lower", "filterPrice_upper", "filterFloor_lower", "filterApplyButton", "filterCloseButton"}) {
        const QRectF box = sceneRect(kiosk_.find(QString::fromLatin1(name)));
        EXPECT_FALSE(box.intersects(keys)) << name << " under the keyboard: " << box.bottom() << " > " << keys.top();
        EXPECT_GE(box.top(), 0) << name;
    }
    // The digits layout: digits, and no letters.
    for (const char* digit : {"0", "1", "5", "9"}) {
        EXPECT_NE(keyOf(keyboard, QString::fromLatin1(digit)), nullptr) << digit;
    }
    for (const char* letter : {"й", "q", "а"}) {
        EXPECT_EQ(keyOf(keyboard, QString::fromUtf8(letter)), nullptr) << letter;
    }
    save(kiosk_.window(), QStringLiteral("selection_keyboard"));

    const qsizetype old = field->property("text").toString().size();
    for (qsizetype i = 0; i < old; ++i) {
        press(specialKey(keyboard, "BackspaceKey"));
    }
    ASSERT_TRUE(waitUntil([&] { return field->property("text").toString().isEmpty(); })) << field->property("text").toString().toStdString();
    const QString typed = QStringLiteral("12500000");
    for (const QChar digit : typed) {
        press(keyOf(keyboard, QString{digit}));
    }
    ASSERT_TRUE(waitUntil([&] { return field->property("text").toString() == typed; })) << field->property("text").toString().toStdString();
    press(specialKey(keyboard, "EnterKey"));
    ASSERT_TRUE(waitUntil([&] { return holder_->filter().minPrice == 12500000.0; }));
    const auto before = kiosk_.backend().requestTargets().size();
    apply();
    EXPECT_FALSE(probeReports()) << "the panel has closed, and the keyboard with it";
    const auto targets = kiosk_.backend().requestTargets();
    ASSERT_GT(targets.size(), before);
    const auto filtered = std::find_if(targets.begin() + static_cast<std::ptrdiff_t>(before), targets.end(),
                                       [](const std::string& target) { return target.find("price_0=") != std::string::npos; });
    ASSERT_NE(filtered, targets.end());
    const std::string query = *filtered;
    const auto at = query.find("price_0=12500000");
    ASSERT_NE(at, std::string::npos) << query;
    const std::string rest = query.substr(at + 16, 2);
    EXPECT_TRUE(rest.empty() || rest[0] == '&' || rest == ".0" || rest == "%2E") << query;
    for (const auto& flat : std::get<LoadedApartmentState>(holder_->state()).flats) {
        EXPECT_GE(flat->price, 12500000) << flat->id;
    }
}

// The keyboard closes on its hide key, on a tap elsewhere on the panel (the field keeps what
// was typed) and with the panel on a tap outside it.
TEST_F(KeyboardTest, ClosesOnTheHideKeyAndOnATapElsewhere)
{
    openPanel();
    struct Way {
        const char* what;
        std::function<void(QQuickItem* keyboard)> close;
        bool panelStays;
        // The field loses the focus and stores what was typed (the hide key only hides).
        bool ends;
    };
    const Way ways[]{
        {"hide key", [&](QQuickItem* keyboard) { press(specialKey(keyboard, "HideKeyboardKey")); }, true, false},
        {"tap on the panel's title", [&](QQuickItem*) { kiosk_.tapAt(sceneRect(kiosk_.find(QStringLiteral("filterPanel"))).topLeft() + QPointF{300, 90}); }, true, true},
        {"tap outside the panel", [&](QQuickItem*) { kiosk_.tap(kiosk_.find(QStringLiteral("selectionLogo"))); }, false, false},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        QQuickItem* keyboard = startTyping("filterFloor_lower");
        ASSERT_NE(keyboard, nullptr);
        // The lowest floor becomes 5: the old digits out, the new one in.
        QQuickItem* field = kiosk_.find(QStringLiteral("filterFloor_lower"));
        for (qsizetype i = field->property("text").toString().size(); i > 0; --i) {
            press(specialKey(keyboard, "BackspaceKey"));
        }
        press(keyOf(keyboard, QStringLiteral("5")));
        ASSERT_TRUE(waitUntil([&] { return field->property("text").toString() == QStringLiteral("5"); })) << field->property("text").toString().toStdString();
        way.close(keyboard);
        ASSERT_TRUE(waitUntil([&] { return kiosk_.find(QStringLiteral("virtualKeyboard")) == nullptr; })) << "the keyboard stays";
        if (way.ends) {
            EXPECT_EQ(holder_->filter().floorFrom, std::optional<std::int64_t>{5});
        }
        EXPECT_EQ(kiosk_.find(QStringLiteral("filterControls")) != nullptr, way.panelStays);
        if (way.panelStays) {
            EXPECT_EQ(kiosk_.find(QStringLiteral("filterPanel"))->mapToScene(QPointF{0, 0}).y(), (1080 - 730) / 2.0) << "the panel is back in the centre";
        }
    }
    // The panel closed by the last tap stored what was typed and reloaded the list with it.
    ASSERT_TRUE(waitUntil([this] { return holder_->loaded(); }, 60000));
    EXPECT_EQ(holder_->filter().floorFrom, std::optional<std::int64_t>{5});
    for (const auto& flat : std::get<LoadedApartmentState>(holder_->state()).flats) {
        EXPECT_GE(flat->numberFloor.value_or(5), 5) << flat->id;
    }
}

} // namespace
} // namespace marlowen::test
