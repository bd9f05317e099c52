// The texts of the selection screen and the filter controls' rules: chip taps, range fields
// and drags, the sort drop-down, each with the events they send to the apartment list.

#include "core/dot_env.h"
#include "models/info_apartment.h"
#include "pages/apartment_selection_page/apartment_texts.h"
#include "pages/apartment_selection_page/bloc/apartment_info_bloc.h"
#include "pages/apartment_selection_page/filter_control_states.h"
#include "services/server_api.h"
#include "support/log_capture.h"
#include "widgets/on_screen_keyboard/keyboard_area.h"

#include <gtest/gtest.h>

#include <functional>

namespace marlowen::test {
namespace {

// Checks the selection screen's text functions with value tables and drives the filter controls'
// state objects directly, without a window. Each control is given a bloc and, for chip and range
// rows, a kind and facets; it is then started and receives taps, field texts or drags as plain
// calls. Results are read from the control itself, from the events a recording bloc has kept, and
// from the filter that the bloc stores. Every such bloc first gets one load event, so event counts
// in the tests are one higher than the number of saves. The scroll and keyboard geometry at the
// end is pure arithmetic and needs no bloc.
TEST(SelectionTextsTest, TitlesAreaAndPrice)
{
    struct Title {
        bool studio;
        std::int64_t room;
        const char* expected;
    };
    // The studio flag wins over the room number. Otherwise only 1 to 4 have a title, and 0, 5 and
    // negative numbers give an empty text.
    for (const Title& c : {Title{true, 1, "Студия"}, Title{true, 0, "Студия"}, Title{false, 1, "1-комнатная"}, Title{false, 2, "2-комнатная"},
                           Title{false, 3, "3-комнатная"}, Title{false, 4, "4-комнатная"}, Title{false, 0, ""}, Title{false, 5, ""},
                           Title{false, -1, ""}}) {
        EXPECT_EQ(apartmentTitle(c.studio, c.room), QString::fromUtf8(c.expected)) << c.studio << " " << c.room;
    }
    // A whole area keeps its ".0", while a fraction is neither padded nor cut.
    EXPECT_EQ(areaText(42.0), QStringLiteral("42.0 м²"));
    EXPECT_EQ(areaText(38.5), QStringLiteral("38.5 м²"));
    EXPECT_EQ(areaText(41.25), QStringLiteral("41.25 м²"));
    // The sum is not exactly 0.3 in binary. The expected text holds the digits needed to read the
    // same double back, so formatting with a fixed precision would fail here.
    EXPECT_EQ(areaText(0.1 + 0.2), QStringLiteral("0.30000000000000004 м²"));
    EXPECT_EQ(priceText(12500000), QStringLiteral("12500000 ₽"));
    // The noun keeps one form for every count, and the digits are not grouped.
    EXPECT_EQ(foundCountText(0), QStringLiteral("0 квартир"));
    EXPECT_EQ(foundCountText(1021), QStringLiteral("1021 квартир"));
}

TEST(SelectionTextsTest, InformationRowHasOneDividerBetweenItems)
{
    FlatSet flat;
    flat.numberHome = QStringLiteral("2.1");
    flat.numberSection = QStringLiteral("4");
    flat.numberFloor = 5;
    flat.totalFloors = 17;
    flat.stageRvePlan = QStringLiteral("Сдача в I кв. 2028");
    // An item without text counts as a divider and becomes "|". Joining all items with spaces
    // makes a missing or doubled divider visible in the compared string.
    const auto render = [](const std::vector<InfoRowItem>& row) {
        QStringList parts;
        for (const InfoRowItem& item : row) {
            parts << item.text.value_or(QStringLiteral("|"));
        }
        return parts.join(u' ');
    };
    flat.balcony = false;
    EXPECT_EQ(render(informationRow(flat)), QStringLiteral("2.1 корп. | 4 секц. | 5/17 этаж | Комфорт-класс | Сдача в I кв. 2028"));
    flat.balcony = true;
    EXPECT_EQ(render(informationRow(flat)),
              QStringLiteral("2.1 корп. | 4 секц. | 5/17 этаж | Комфорт-класс | Лоджия/балкон | Сдача в I кв. 2028"));
    // Without the stage text the row ends in a single bar: the balcony item is still followed by
    // one.
    flat.stageRvePlan.reset();
    EXPECT_EQ(render(informationRow(flat)), QStringLiteral("2.1 корп. | 4 секц. | 5/17 этаж | Комфорт-класс | Лоджия/балкон |"));
}

TEST(SelectionTextsTest, FieldTexts)
{
    // A whole price is written with ".0", unlike a facet bound, which the range row shows as a
    // plain integer until a price is saved.
    EXPECT_EQ(priceFieldText(5000000.0), QStringLiteral("5000000.0"));
    EXPECT_EQ(priceFieldText(3500000.5), QStringLiteral("3500000.5"));
    struct Cut {
        const char* in;
        const char* out;
    };
    // Everything from the first dot on is dropped, so "1.2.3" gives "1" and ".5" gives an empty
    // text. Text without a dot passes unchanged, even "abc", so rejecting non-numbers is left to
    // the parser.
    for (const Cut& c : {Cut{"7.9", "7"}, Cut{"12", "12"}, Cut{"7.0", "7"}, Cut{"", ""}, Cut{".5", ""}, Cut{"1.2.3", "1"}, Cut{"abc", "abc"}}) {
        EXPECT_EQ(cutAtFirstDot(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
    }
    EXPECT_EQ(parseFieldInteger(QStringLiteral("12")), 12);
    EXPECT_EQ(parseFieldInteger(QStringLiteral("-3")), -3);
    // The whole text must be an integer. "0.0" fails too, which is why a floor field showing it
    // blocks a save until its fraction has been cut.
    for (const char* bad : {"", "0.0", "1e3", " 12", "12a", "3,5", "+"}) {
        EXPECT_FALSE(parseFieldInteger(QString::fromUtf8(bad)).has_value()) << bad;
    }
    EXPECT_EQ(parseFieldReal(QStringLiteral("3500000")), 3500000.0);
    EXPECT_EQ(parseFieldReal(QStringLiteral("3500000.0")), 3500000.0);
    EXPECT_EQ(parseFieldReal(QStringLiteral("1e3")), 1000.0);
    // Exponent form is accepted for reals, but "nan" and "inf" are not, although common number
    // parsers read them. A trailing space is an error as well.
    for (const char* bad : {"", "3,5", "abc", "12 ", "nan", "inf"}) {
        EXPECT_FALSE(parseFieldReal(QString::fromUtf8(bad)).has_value()) << bad;
    }
}

// The apartment list, recording every event the controls send.
class RecordingBloc : public ApartmentInfoBloc {
public:
    using ApartmentInfoBloc::ApartmentInfoBloc;
    // Kept in the order of handling, with the load event first once filterUserDataLoad() has been
    // called.
    std::vector<ApartmentInfoEvent> events;

protected:
    // The copy is stored before the event is moved on; the other order would record a moved-from
    // event. This function is not itself a coroutine, so recording happens at the call, and the
    // base class still updates the stored filter.
    QCoro::Task<> handle(ApartmentInfoEvent event) override
    {
        events.push_back(event);
        return ApartmentInfoBloc::handle(std::move(event));
    }
};

class FilterControlsTest : public ::testing::Test {
protected:
    // The load event recorded here is the one that the tests add to their expected counts.
    FilterControlsTest() { holder_.filterUserDataLoad(); } // as the open panel does

    // Nothing here reaches the network: saves are handled at once.
    std::unique_ptr<ServerApi> api_{ServerApi::fromEnvironment(DotEnv::parse(QStringLiteral("BASE_URL=http://127.0.0.1:9")))};
    // Built from *api_, so it must stay declared after api_: members are constructed in
    // declaration order and destroyed in reverse.
    RecordingBloc holder_{*api_};
};

// Makes facets with the first `buildings` ids of a fixed list and always the same five rooms. The
// euro facet stays empty unless asked for, which decides whether a room row gets its extra chip.
Facets chipFacets(std::size_t buildings, bool euro)
{
    Facets facets;
    const std::vector<std::int64_t> ids{470, 548, 545, 547, 549, 786, 787, 469, 471, 472, 473, 901, 902, 903, 904, 905};
    // `buildings` must not exceed the 16 ids, or the range would run past the end of the list.
    facets.building.assign(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(buildings));
    // In chip order: -1 is the studio and -2 is "4 комн.+".
    facets.room = {-1, 1, 2, 3, -2};
    if (euro) {
        facets.euro = {true};
    }
    return facets;
}

// Returns a started chip row. Kind, holder and facets go in before start(), since labels and
// restored choices are read straight after it. The row sends later taps to the same holder, which
// therefore has to outlive it.
std::unique_ptr<ChipFilterState> chipRow(ChipFilterState::Kind kind, const Facets& facets, ApartmentInfoBloc& holder)
{
    auto state{std::make_unique<ChipFilterState>()};
    state->setKind(kind);
    state->setHolder(&holder);
    state->setFacets(facets);
    state->start();
    return state;
}

TEST_F(FilterControlsTest, BuildingChipsLeaveOutTheLastFiveIds)
{
    auto sixteen{chipRow(ChipFilterState::Kind::Building, chipFacets(16, false), holder_)};
    // 16 ids less the last five leave 11 chips. The rows with 5 and 0 ids below must come out
    // empty, so the subtraction may not wrap below zero.
    ASSERT_EQ(sixteen->labels().size(), 11);
    EXPECT_EQ(sixteen->labels().front(), QStringLiteral("Корпус 1"));
    EXPECT_EQ(sixteen->labels()[1], QStringLiteral("Корпус 2.1"));
    EXPECT_EQ(sixteen->isSelectItem(), QList<bool>(11, false));
    EXPECT_TRUE(chipRow(ChipFilterState::Kind::Building, chipFacets(5, false), holder_)->labels().isEmpty());
    EXPECT_TRUE(chipRow(ChipFilterState::Kind::Building, chipFacets(0, false), holder_)->labels().isEmpty());

    // A value the label map does not know is shown with its number.
    Facets unknown{chipFacets(16, false)};
    unknown.building[0] = 12345;
    EXPECT_EQ(chipRow(ChipFilterState::Kind::Building, unknown, holder_)->labels().front(), QStringLiteral("12345"));
}

TEST_F(FilterControlsTest, BuildingTapsSendTheSharedList)
{
    auto row{chipRow(ChipFilterState::Kind::Building, chipFacets(16, false), holder_)};
    // Taps: 548 on, 470 on, 548 off, 470 off.
    const std::vector<std::pair<int, std::vector<std::int64_t>>> taps{{1, {548}}, {0, {548, 470}}, {1, {470}}, {0, {}}};
    for (std::size_t i = 0; i < taps.size(); ++i) {
        // Values are appended in tap order, not chip order: tapping 548 (chip 1) and then 470
        // (chip 0) gives {548, 470}. A second tap removes the value.
        row->tap(taps[i].first);
        ASSERT_EQ(holder_.events.size(), i + 2) << "one event per tap"; // after FilterUserDataLoad
        const auto* save{std::get_if<FilterBuildingSave>(&holder_.events.back())};
        ASSERT_NE(save, nullptr);
        // An empty list and a null one differ: null stands for no stored list, as the restore test
        // shows.
        ASSERT_NE(save->buildings, nullptr) << "an emptied list is sent as a list";
        EXPECT_EQ(*save->buildings, taps[i].second) << "tap " << i;
        // Compares pointers, not contents: the event, the row and the stored filter all hold the
        // same list object.
        EXPECT_EQ(save->buildings, row->selectedItems());
        EXPECT_EQ(holder_.filter().buildings, row->selectedItems());
    }
    EXPECT_EQ(row->isSelectItem(), QList<bool>(11, false));
}

TEST_F(FilterControlsTest, ChipsRestoreTheStoredChoices)
{
    const ChoiceList stored{makeChoiceList({545, 786, 905, 548})}; // 905 has no chip
    holder_.add(FilterBuildingSave{stored});
    holder_.add(FilterRoomSave{makeChoiceList({2}), true});
    holder_.filterUserDataLoad();

    auto buildings{chipRow(ChipFilterState::Kind::Building, chipFacets(16, false), holder_)};
    // The row takes over the stored list itself, so 905, whose chip is left out as one of the last
    // five, is still in it and is not lost by reopening.
    EXPECT_EQ(buildings->selectedItems(), stored);
    QList<bool> expected(11, false);
    // Chips 1, 2 and 5 are 548, 545 and 786. The order of the stored list plays no part in the
    // flags.
    expected[1] = expected[2] = expected[5] = true;
    EXPECT_EQ(buildings->isSelectItem(), expected);

    auto rooms{chipRow(ChipFilterState::Kind::Room, chipFacets(0, true), holder_)};
    // Room 2 is the third chip; the sixth flag belongs to the euro chip, which follows the five
    // rooms.
    EXPECT_EQ(rooms->isSelectItem(), (QList<bool>{false, false, true, false, false, true}));
    EXPECT_EQ(rooms->euro(), true);

    // Without a stored list nothing is restored, the euro choice included.
    holder_.add(FilterRoomSave{nullptr, true});
    auto fresh{chipRow(ChipFilterState::Kind::Room, chipFacets(0, true), holder_)};
    EXPECT_EQ(fresh->isSelectItem(), QList<bool>(6, false));
    EXPECT_FALSE(fresh->euro().has_value());
}

TEST_F(FilterControlsTest, RoomTapsAndTheEuroChip)
{
    auto withEuro{chipRow(ChipFilterState::Kind::Room, chipFacets(0, true), holder_)};
    EXPECT_EQ(withEuro->labels(), (QStringList{"Студия", "1 комн.", "2 комн.", "3 комн.", "4 комн.+", "Евро"}));
    struct Tap {
        int chip;
        std::vector<std::int64_t> rooms;
        std::optional<bool> euro;
    };
    // The taps build on each other within one row. The euro chip switches between true and no
    // value, never false, and its event carries the current rooms as well.
    for (const Tap& t : {Tap{0, {-1}, std::nullopt}, Tap{5, {-1}, true}, Tap{4, {-1, -2}, true}, Tap{5, {-1, -2}, std::nullopt}}) {
        withEuro->tap(t.chip);
        const auto* save{std::get_if<FilterRoomSave>(&holder_.events.back())};
        ASSERT_NE(save, nullptr) << t.chip;
        EXPECT_EQ(*save->rooms, t.rooms) << t.chip;
        EXPECT_EQ(save->euro, t.euro) << t.chip;
    }

    // No euro facet: the last chip is a room.
    RecordingBloc fresh{*api_};
    // A second bloc is used because holder_ now stores rooms -1 and -2, which a new row on it
    // would restore.
    fresh.filterUserDataLoad();
    auto noEuro{chipRow(ChipFilterState::Kind::Room, chipFacets(0, false), fresh)};
    ASSERT_EQ(noEuro->labels().size(), 5);
    noEuro->tap(4);
    const auto* save{std::get_if<FilterRoomSave>(&fresh.events.back())};
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(*save->rooms, (std::vector<std::int64_t>{-2}));
    EXPECT_FALSE(save->euro.has_value());
}

// One action on a range row.
struct Action {
    // Enter and FocusLost differ only in the table: the replay passes both to the same update
    // call.
    enum Kind { Enter,
                FocusLost,
                Drag } kind;
    int field; // 0 lower, 1 upper (the handle index for a drag)
    QString text;
    // The values of both handles, since a drag reports the pair whichever handle moved. Text
    // actions leave them unused.
    double first{0};
    double second{0};
};

struct RangeCase {
    const char* name;
    RangeFilterState::Kind kind;
    Area area;
    std::vector<Action> actions;
    const char* lower;
    const char* upper;
    // The last event sent, or none.
    std::optional<std::variant<FilterFloorSave, FilterPriceSave>> sent;
    // Leaves out the load event, which the check adds back as + 1.
    std::size_t events; // range saves in all
    // The handle positions, listed apart from the field texts because the two may differ: a typed
    // floor of 40 stays in the field while its handle stops at 25.
    double lowerValue;
    double upperValue;
};

TEST_F(FilterControlsTest, RangeRowsTable)
{
    using K = RangeFilterState::Kind;
    const Area floors{1, 25};
    const Area prices{8039000, 40949000};
    // With absent bounds the fields start at "0.0" and "1.0". Leaving the upper one cuts it to
    // "1", but "0.0" below is still no integer, so nothing is sent; leaving the lower one then
    // sends {0, 1}, one event in all. With lower 20 over upper 5 the event carries both as typed,
    // while the lower handle stops at the upper one, giving 5 and 5.
    const std::vector<RangeCase> cases{
        {"start from the facet bounds", K::Floor, floors, {}, "1", "25", std::nullopt, 0, 1, 25},
        {"drag the upper handle", K::Floor, floors, {{Action::Drag, 1, {}, 1.0, 12.0}}, "1", "12", FilterFloorSave{1, 12}, 1, 1, 12},
        {"every drag report saves", K::Floor, floors, {{Action::Drag, 0, {}, 2.0, 25.0}, {Action::Drag, 0, {}, 3.0, 25.0}}, "3", "25", FilterFloorSave{3, 25}, 2, 3, 25},
        {"enter cuts the fraction", K::Floor, floors, {{Action::Enter, 1, "12.7"}}, "1", "12", FilterFloorSave{1, 12}, 1, 1, 12},
        {"lower above upper is sent", K::Floor, floors, {{Action::Enter, 1, "5"}, {Action::Enter, 0, "20"}}, "20", "5", FilterFloorSave{20, 5}, 2, 5, 5},
        {"outside the bounds is sent, handles clamp", K::Floor, floors, {{Action::Enter, 1, "40"}}, "1", "40", FilterFloorSave{1, 40}, 1, 1, 25},
        {"absent bounds", K::Floor, {}, {}, "0.0", "1.0", std::nullopt, 0, 0, 1},
        {"absent bounds save once both are whole", K::Floor, {}, {{Action::FocusLost, 1, "1.0"}, {Action::FocusLost, 0, "0.0"}}, "0", "1", FilterFloorSave{0, 1}, 1, 0, 1},
        {"price shows the stored real form", K::Price, prices, {{Action::FocusLost, 0, "3500000"}}, "3500000.0", "40949000.0", FilterPriceSave{3500000.0, 40949000.0}, 1, 8039000, 40949000},
        {"unparsable text sends nothing, handle stays", K::Price, prices, {{Action::Enter, 0, "abc"}}, "abc", "40949000", std::nullopt, 0, 8039000, 40949000},
        {"comma is not a decimal point", K::Price, prices, {{Action::Enter, 1, "3,5"}}, "8039000", "3,5", std::nullopt, 0, 8039000, 40949000},
        {"empty field sends nothing", K::Floor, floors, {{Action::FocusLost, 0, ""}}, "", "25", std::nullopt, 0, 1, 25},
    };
    for (const RangeCase& c : cases) {
        // Each case has its own bloc, so that a filter saved by one case is not restored into the
        // next and the event count starts afresh.
        RecordingBloc holder{*api_};
        holder.filterUserDataLoad();
        RangeFilterState row;
        row.setKind(c.kind);
        row.setHolder(&holder);
        Facets facets;
        (c.kind == K::Floor ? facets.floor : facets.price) = c.area;
        row.setFacets(facets);
        row.start();
        for (const Action& action : c.actions) {
            if (action.kind == Action::Drag) {
                row.sliderMoved(action.field, action.first, action.second);
            } else if (action.field == 0) {
                row.updateLower(action.text);
            } else {
                row.updateUpper(action.text);
            }
        }
        EXPECT_EQ(row.lowerText(), QString::fromUtf8(c.lower)) << c.name;
        EXPECT_EQ(row.upperText(), QString::fromUtf8(c.upper)) << c.name;
        EXPECT_EQ(holder.events.size(), c.events + 1) << c.name; // after FilterUserDataLoad
        if (c.sent) {
            // The expected alternative picks the event type to look for, so a price save where a
            // floor save is due gives null. The ASSERT leaves only this lambda; the handle checks
            // after it still run.
            std::visit(
                [&](const auto& expected) {
                    const auto* got{std::get_if<std::decay_t<decltype(expected)>>(&holder.events.back())};
                    ASSERT_NE(got, nullptr) << c.name;
                    EXPECT_TRUE(*got == expected) << c.name;
                },
                *c.sent);
        }
        EXPECT_DOUBLE_EQ(row.lowerValue(), c.lowerValue) << c.name;
        EXPECT_DOUBLE_EQ(row.upperValue(), c.upperValue) << c.name;
        // Holds for every case, even when the typed bounds are crossed: the handles never pass
        // each other.
        EXPECT_LE(row.lowerValue(), row.upperValue()) << c.name;
    }
}

TEST_F(FilterControlsTest, RangeRowsRestoreStoredValues)
{
    // Stored before any row exists, so the rows can only get these values on start. 5000000 lies
    // below the facet's minimum of 8039000, and the field shows it all the same.
    holder_.add(FilterPriceSave{5000000.0, 9000000.5});
    holder_.add(FilterFloorSave{3, 12});
    Facets facets;
    facets.price = {8039000, 40949000};
    facets.floor = {1, 25};
    for (const auto& [kind, lower, upper] : {std::tuple{RangeFilterState::Kind::Price, "5000000.0", "9000000.5"},
                                             std::tuple{RangeFilterState::Kind::Floor, "3", "12"}}) {
        RangeFilterState row;
        row.setKind(kind);
        row.setHolder(&holder_);
        row.setFacets(facets);
        row.start();
        EXPECT_EQ(row.lowerText(), QString::fromUtf8(lower));
        EXPECT_EQ(row.upperText(), QString::fromUtf8(upper));
    }
}

TEST_F(FilterControlsTest, SortControlStoresZeroOnEveryDisplay)
{
    // Must exist before the first built(), because the expected lines include the one logged
    // there.
    LogCapture log;
    {
        // The inner scope destroys the first control before the second is made, as closing the
        // panel would, while the bloc lives on with sort 1 stored.
        SortFilterState first;
        first.setHolder(&holder_);
        first.built();
        first.pick(1);
        EXPECT_EQ(first.choice(), 1);
        EXPECT_EQ(holder_.filter().sort, 1);
    }
    SortFilterState again; // the panel opened anew
    again.setHolder(&holder_);
    // built() stores and logs choice 0 again and does not restore the 1. The three logged lines
    // are thus the first built(), the pick and this call.
    again.built();
    EXPECT_EQ(again.choice(), 0);
    EXPECT_EQ(holder_.filter().sort, 0);
    EXPECT_EQ(log.lines(), (QStringList{"По возрастанию цены", "По убыванию цены", "По возрастанию цены"}));
    EXPECT_EQ(again.labels(), (QStringList{"По возрастанию цены", "По убыванию цены"}));
}

// On opening a chip row scrolls its first chosen chip into view, clear of the fades at the
// row's cut ends (56 px); the chips of the other rows leave it at its start.
TEST_F(FilterControlsTest, FirstChosenChipAndWhereTheRowScrollsToShowIt)
{
    auto buildings{chipRow(ChipFilterState::Kind::Building, chipFacets(16, false), holder_)};
    EXPECT_EQ(buildings->firstChosen(), -1);
    // Chip 9 is tapped before chip 4, so a search through the list of selected values in tap order
    // would wrongly give 9.
    buildings->tap(9);
    buildings->tap(4);
    EXPECT_EQ(buildings->firstChosen(), 4) << "the first in chip order, not the first tapped";

    struct Case {
        const char* what;
        qreal view, content, itemX, itemWidth, expected;
    };
    // A chip ending at or before view less fade needs no scrolling: 100 + 102 is well below 660 -
    // 56 = 604. One at 520 ends at 622, so the row scrolls to 520 - 56 = 464, putting the chip
    // just after the start's fade. For the last chip 1098 - 56 = 1042 exceeds the furthest scroll,
    // 1200 - 660 = 540, which is used instead.
    for (const Case& c : {
             Case{"fits before the end's fade", 660, 1200, 100, 102, 0},
             Case{"under the end's fade", 660, 1200, 520, 102, 464},
             Case{"beyond the view", 660, 2000, 900, 102, 844},
             Case{"the last chip: as far as the row goes", 660, 1200, 1098, 102, 540},
             Case{"a row that fits never scrolls", 660, 600, 500, 100, 0},
         }) {
        EXPECT_DOUBLE_EQ(ChipFilterState::scrollShowing(c.view, c.content, c.itemX, c.itemWidth, 56), c.expected) << c.what;
    }
}

// A panel moves up just enough to stay 10 px above the on-screen keyboard, never above the
// window's top.
TEST(KeyboardAreaTest, PanelTopClearOfTheKeyboard)
{
    struct Case {
        const char* what;
        qreal resting, height, keyboardTop, expected;
    };
    // The highest top allowed is keyboardTop - 10 - height, and the panel takes it only if it
    // rests lower. For 755 that is 755 - 10 - 730 = 15; for 600 it would be -140, so 0 is used. At
    // 410 the limit equals the resting 100, and the panel stays.
    for (const Case& c : {
             Case{"already clear", 175, 730, 1000, 175},
             Case{"moved up", 175, 730, 755, 15},
             Case{"to the top and no further", 175, 730, 600, 0},
             Case{"exactly at the gap", 100, 300, 410, 100},
         }) {
        EXPECT_DOUBLE_EQ(KeyboardArea::clearTop(c.resting, c.height, c.keyboardTop, KeyboardArea::kGap), c.expected) << c.what;
    }
}

} // namespace
} // namespace marlowen::test
