// The rules behind the master plan, the cards, the section screen and the routes.

#include "idle_return.h"
#include "pages/main_page/bloc/show_info_card_bloc.h"
#include "pages/main_page/house_card.h"
#include "pages/menu_page/menu_entries.h"
#include "pages/section_page/section_card.h"
#include "routers/route_args.h"
#include "routers/router.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <stdexcept>

namespace marlowen {
namespace {

TEST(FormatPriceTest, MillionsWithOneDecimalHalvesUpOnTheStoredValue)
{
    // The rounding is that of the double nearest to price / 1'000'000, not of the decimal digits.
    // On paper 1'050'000 and 1'150'000 are both halfway cases, yet both give "1.1"; rounding in
    // whole numbers would turn the second into "1.2" and fail here. 999'950'000 shows that a carry
    // may add a digit, with no switch to a larger unit.
    const struct {
        std::int64_t price;
        const char* text;
    } cases[]{
        {12'345'678, "12.3"},
        {9'960'000, "10.0"},
        {1'250'000, "1.3"}, // 1.25 is stored exactly: halfway goes up
        {12'000'000, "12.0"},
        {1'050'000, "1.1"}, // 1.05 is stored a little above
        {1'150'000, "1.1"}, // 1.15 is stored a little below
        {999'950'000, "1000.0"},
        {0, "0.0"},
        {49'999, "0.0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatPrice(c.price), QString::fromLatin1(c.text)) << c.price;
    }
}

// Sets two of the six price fields and leaves the rest unset, so a caller can see that the gaps
// between them produce no rows.
InfoHouse houseWithPrices()
{
    InfoHouse house;
    house.id = 17;
    house.title = QStringLiteral("2");
    house.studioMinPrice = 8'000'000;
    house.room2MinPrice = 14'064'000;
    return house;
}

TEST(HouseCardTest, ListsOnlySetPricesInTableOrder)
{
    InfoHouse house = houseWithPrices();
    // 14'064'000 is 14.064 million and shows as 14.1. The one-room price lies between the two set
    // ones and is unset, so its row is left out instead of showing a zero.
    EXPECT_EQ(housePriceRows(house), (std::vector<PriceRow>{{QStringLiteral("Студия"), QStringLiteral("от 8.0 млн")}, {QStringLiteral("2-комнатные"), QStringLiteral("от 14.1 млн")}}));
    // Fills the four remaining prices, so all six rows appear and the fixed indexes below are
    // valid.
    house.room1MinPrice = house.room3MinPrice = house.room4MinPrice = house.room4plusMinPrice = 20'000'000;
    const auto rows = housePriceRows(house);
    ASSERT_EQ(rows.size(), 6U);
    EXPECT_EQ(rows[1].label, QStringLiteral("1-комнатные"));
    EXPECT_EQ(rows[4].label, QStringLiteral("4-комнатные"));
    EXPECT_EQ(rows[5].price, QStringLiteral("от 20.0 млн")); // the large-apartment group is last
    EXPECT_TRUE(housePriceRows(InfoHouse{}).empty());
}

TEST(HouseCardTest, FeatureChipsAndMetroLinesKeepTheirOrderAndSkipWhatIsMissing)
{
    InfoHouse house;
    EXPECT_TRUE(houseFeatureChips(house).isEmpty());
    // The expected chips run finishing, design, class, whatever order the flags are set in.
    house.hasStandardClass = house.withoutFinishing = house.hasDesign = true;
    EXPECT_EQ(houseFeatureChips(house), (QStringList{QStringLiteral("Без отделки"), QStringLiteral("Дизайнерская"), QStringLiteral("Стандарт-класс")}));

    // The second field alone decides: 9 becomes "9 мин", while the station with only the third
    // field set is dropped, not shown with its 5.
    const std::vector<MetroSet> stations{{QStringLiteral("Технопарк"), 9, 4}, {QStringLiteral("ЗИЛ"), std::nullopt, 5}, {QStringLiteral("Коломенская"), 18, std::nullopt}};
    EXPECT_EQ(metroLines(stations), (std::vector<MetroLine>{{QStringLiteral("Технопарк"), QStringLiteral("9 мин")}, {QStringLiteral("Коломенская"), QStringLiteral("18 мин")}}));
}

TEST(SectionCardTest, LightNumberIsTheTitleWithoutPoints)
{
    EXPECT_EQ(sectionLightNumber(QStringLiteral("2.1")), 21);
    // The points go and the remaining digits are read as one number: "4.1.2" becomes "412", then
    // 412. In the same way section "2.1" is light 21, the number in the command F21C1;.
    EXPECT_EQ(sectionLightNumber(QStringLiteral("4.1.2")), 412);
    EXPECT_EQ(sectionLightNumber(QStringLiteral("1")), 1);
    // A title with no digits left (empty, or just a point) or with any letter must throw, so no
    // light number is made up from part of it.
    for (const char* bad : {"2a", "", ".", "Корпус 1"}) {
        EXPECT_THROW((void)sectionLightNumber(QString::fromUtf8(bad)), std::invalid_argument) << bad;
    }
}

TEST(SectionCardTest, ComfortChipNeedsTheLowerCaseWordInTheClass)
{
    InfoSection section;
    section.hasWhitebox = true;
    section.buildingClass = QStringLiteral("Comfort");
    EXPECT_EQ(sectionFeatureChips(section), QStringList{QStringLiteral("White box")});
    // The word may stand anywhere in the class text, here after a comma and before a plus sign;
    // "Comfort" above fails on its capital letter.
    section.buildingClass = QStringLiteral("business, comfort+");
    section.hasDesign = section.hasFurnishing = true;
    EXPECT_EQ(sectionFeatureChips(section), (QStringList{QStringLiteral("Дизайнерская"), QStringLiteral("White box"), QStringLiteral("Комфорт-класс"), QStringLiteral("Меблированная")}));
}

TEST(ShowInfoCardBlocTest, OneCardOpenAtATimeAndEveryTapIsANewState)
{
    ShowInfoCardBloc bloc;
    // The spy is attached before the first tap. Four taps at two states each make 8 changes, less
    // the one that equals the starting state: 7.
    QSignalSpy spy{&bloc, &StateHolder::stateChanged};
    EXPECT_EQ(bloc.shownId(), -1);
    // The first argument says whether the tapped card is already open: false shows the given id,
    // true returns to -1, which means no card.
    bloc.showInfo(false, 16); // open A
    EXPECT_EQ(bloc.shownId(), 16);
    bloc.showInfo(false, 17); // open B closes A
    EXPECT_EQ(bloc.shownId(), 17);
    EXPECT_FALSE(bloc.isShown(16));
    bloc.showInfo(true, 17); // close B
    EXPECT_EQ(bloc.shownId(), -1);
    bloc.showInfo(true, 17); // a repeated tap still reaches the markers
    // Initial then the new state for each tap; the very first Initial equals the starting state.
    EXPECT_EQ(spy.count(), 7);
}

TEST(RouterTest, ChildPathsAreKebabCaseAndArgumentsHaveTheirTextForm)
{
    AppRouter router;
    ASSERT_FALSE(router.routes().empty());
    EXPECT_EQ(router.routes().front().name, QStringLiteral("MainRoute"));
    EXPECT_TRUE(router.routes().front().path.isEmpty());
    // Starts at 1 because the first route, the main one, has an empty path instead of one derived
    // from its name.
    for (std::size_t i = 1; i < router.routes().size(); ++i) {
        EXPECT_EQ(router.routes()[i].path, AppRouter::kebabCase(router.routes()[i].name));
    }
    EXPECT_EQ(AppRouter::kebabCase(u"ApartmentSelectionRoute"), QStringLiteral("apartment-selection-route"));
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ((SectionRouteArgs{16, QStringLiteral("3")}.toString()), QStringLiteral("SectionRouteArgs{key: null, homeId: 16, numberHome: 3}"));
    EXPECT_EQ((CarouselRouteArgs{QStringLiteral("Архитектура")}.toString()), QStringLiteral("CarouselRouteArgs{key: null, title: Архитектура}"));
}

TEST(RouterTest, StackOperations)
{
    AppRouter router;
    QSignalSpy pushes{&router, &AppRouter::pushRequested};
    router.push(QStringLiteral("MenuRoute"));
    router.pushSection(SectionRouteArgs{17, QStringLiteral("2")});
    // A new router already holds MainRoute, so two pushes make three entries.
    EXPECT_EQ(router.stack(), (QStringList{QStringLiteral("MainRoute"), QStringLiteral("MenuRoute"), QStringLiteral("SectionRoute")}));
    ASSERT_EQ(pushes.count(), 2);
    // Second signal, second argument: the route's arguments travel as a map, keyed by field name.
    EXPECT_EQ(pushes.at(1).at(1).toMap().value(QStringLiteral("homeId")).toLongLong(), 17);
    router.forcedPop();
    EXPECT_EQ(router.depth(), 2);
    router.replaceAll(QStringLiteral("MainRoute"));
    EXPECT_EQ(router.stack(), QStringList{QStringLiteral("MainRoute")});
    router.pop(); // the last page stays
    EXPECT_EQ(router.depth(), 1);
    // An unknown name leaves the stack as it was.
    router.push(QStringLiteral("NoSuchRoute"));
    EXPECT_EQ(router.depth(), 1);
}

TEST(MenuEntriesTest, EntriesKeepTheirOrderAndOnlyBuiltScreensAppear)
{
    const auto entries = MenuEntries::entries();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.front().label, QStringLiteral("Генплан"));
    const QStringList order{QStringLiteral("MainRoute"), QStringLiteral("AboutProjectRoute"), QStringLiteral("ApartmentSelectionRoute"), QStringLiteral("VideoPlayerRoute")};
    // Starting at -1 lets the first entry sit at index 0. A route absent from the list also gives
    // -1, which is never greater than last, so strangers, duplicates and swapped entries all fail,
    // while a left-out entry passes.
    qsizetype last = -1;
    const AppRouter router;
    for (const MenuEntry& entry : entries) {
        EXPECT_NE(router.route(entry.route), nullptr) << entry.route.toStdString();
        const qsizetype at = order.indexOf(entry.route);
        EXPECT_GT(at, last);
        last = at;
        EXPECT_EQ(entry.isVideo, entry.route == QStringLiteral("VideoPlayerRoute"));
    }
}

// IDLE_RESET_SECONDS: 180 when absent or not a number of seconds (with the reason), 0 is off.
TEST(IdleReturnTest, SecondsFromTheSetting)
{
    struct Case {
        std::optional<QString> setting;
        int expected;
        bool problem;
    };
    // Absent and empty settings give the default without a reason. Spaces around a number are
    // accepted, and 0 is kept as a value, not replaced by 180; a sign, a unit or a fraction gives
    // 180 and a reason.
    for (const Case& c : {
             Case{std::nullopt, 180, false},
             Case{QStringLiteral(""), 180, false},
             Case{QStringLiteral("60"), 60, false},
             Case{QStringLiteral(" 45 "), 45, false},
             Case{QStringLiteral("0"), 0, false},
             Case{QStringLiteral("-5"), 180, true},
             Case{QStringLiteral("3 min"), 180, true},
             Case{QStringLiteral("1.5"), 180, true},
         }) {
        // Declared anew for each case, so a reason from an earlier one cannot be taken for this
        // one's.
        QString problem;
        EXPECT_EQ(IdleReturn::secondsFrom(c.setting, &problem), c.expected) << c.setting.value_or(QStringLiteral("(absent)")).toStdString();
        EXPECT_EQ(!problem.isEmpty(), c.problem) << problem.toStdString();
    }
}

} // namespace
} // namespace marlowen
