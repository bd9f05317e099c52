// Texts of the apartment details screen, and the apartment's way there through the route arguments.
#include "models/info_apartment.h"
#include "pages/apartment_info_page/apartment_info_content.h"
#include "pages/apartment_info_page/apartment_info_texts.h"
#include "routers/route_args.h"

#include <gtest/gtest.h>

#include <memory>

namespace marlowen {
namespace {

// Builds a fresh record on each call, so a test can change its own copy without touching
// another's. The feature flags and `studio` are not set here. The tests count on them being off:
// the first row expected below has no balcony item, and the first feature case expects no tiles.
FlatSet apartment()
{
    FlatSet flat;
    flat.id = 7;
    flat.article = QStringLiteral("ML-2.1-5-3");
    flat.room = 2;
    flat.area = 42;
    flat.actualPrice = 12500000;
    flat.actualPpm = 350000;
    flat.bigLayout = QStringLiteral("http://127.0.0.1/plans/3.svg");
    flat.numberHome = QStringLiteral("2");
    flat.numberSection = QStringLiteral("2.1");
    flat.stageRvePlan = QStringLiteral("Сдача IV кв. 2026");
    flat.numberFloor = 5;
    flat.totalFloors = 17;
    return flat;
}

// Flattens a row into plain strings with "|" for a divider, so that one joined string checks
// texts, order and divider positions together. `text` is dereferenced only for items that are not
// dividers.
QStringList rowTexts(const std::vector<InfoRowItem>& row)
{
    QStringList texts;
    for (const InfoRowItem& item : row) {
        texts << (item.isDivider() ? QStringLiteral("|") : *item.text);
    }
    return texts;
}

TEST(DetailsRow, BalconyAddsItsItemAndDividerBeforeTheStage)
{
    FlatSet flat{apartment()};
    EXPECT_EQ(rowTexts(detailsInformationRow(flat)).join(u' '), QStringLiteral("2 корп. | 2.1 секц. | Сдача IV кв. 2026 | Комфорт-класс"));
    flat.balcony = true;
    EXPECT_EQ(rowTexts(detailsInformationRow(flat)).join(u' '),
              QStringLiteral("2 корп. | 2.1 секц. | Лоджия/балкон | Сдача IV кв. 2026 | Комфорт-класс"));
    // A missing stage keeps its place in the row as an empty text. Joining "|", "" and the last
    // item with spaces gives the two spaces in a row expected here.
    flat.stageRvePlan.reset();
    EXPECT_EQ(rowTexts(detailsInformationRow(flat)).join(u' '), QStringLiteral("2 корп. | 2.1 секц. | Лоджия/балкон |  | Комфорт-класс"));
}

TEST(DetailsFloor, FloorOfTotal)
{
    FlatSet flat{apartment()};
    EXPECT_EQ(floorOfText(flat), QStringLiteral("5 из 17"));
    // Without a total the floor and the word after it remain, so the expected text ends in a
    // space.
    flat.totalFloors.reset();
    EXPECT_EQ(floorOfText(flat), QStringLiteral("5 из "));
}

TEST(DetailsFeatures, OneTilePerTrueFlagInTileOrder)
{
    struct Case {
        void (*set)(FlatSet&);
        QStringList tiles;
    };
    // A non-zero `furnishing` adds no tile. The third case sets its flags in a different order
    // from the expected tiles, which shows that the order comes from `featureTiles` and not from
    // the assignments.
    const Case cases[]{
        {[](FlatSet&) {}, {}},
        {[](FlatSet& f) { f.furnishing = 3; }, {}},
        {[](FlatSet& f) { f.storageDressingRoom = f.design = f.balcony = true; },
         {QStringLiteral("Наличие балкона/лоджии"), QStringLiteral("Мебель и техника"), QStringLiteral("Наличие гардеробной")}},
        {[](FlatSet& f) {
             f.balcony = f.terrace = f.design = f.whitebox = f.twoBathrooms = f.twoWindowsRoom = f.bathroomWindow = f.storageDressingRoom = true;
         },
         {QStringLiteral("Наличие балкона/лоджии"), QStringLiteral("Наличие террасы"), QStringLiteral("Мебель и техника"), QStringLiteral("White box"),
          QStringLiteral("Две ванные комнаты"), QStringLiteral("Комната с двумя окнами"), QStringLiteral("Окно в ванной"),
          QStringLiteral("Наличие гардеробной")}},
    };
    for (const Case& c : cases) {
        // A new record for each case keeps the flags of one case out of the next.
        FlatSet flat{apartment()};
        c.set(flat);
        EXPECT_EQ(featureTiles(flat), c.tiles);
    }
}

// The screen's object reads the apartment the route arguments carry.
TEST(DetailsContent, ReadsTheApartmentOfTheRouteArguments)
{
    auto flat{std::make_shared<FlatSet>(apartment())};
    // The record still has two rooms, so the title expected below shows that `studio` takes
    // precedence over the room count.
    flat->studio = true;
    const ApartmentInfoRouteArgs args{flat};
    EXPECT_EQ(args.toString(), QStringLiteral("ApartmentInfoRouteArgs{key: null, apartment: FlatSet{id: 7, article: ML-2.1-5-3}}"));

    ApartmentInfoContent content;
    content.setApartment(args.properties().value(QStringLiteral("apartment")));
    flat.reset(); // the screen keeps the record alive itself
    ASSERT_TRUE(content.valid());
    EXPECT_EQ(content.title(), QStringLiteral("Студия"));
    // The area of 42 gains one decimal, while the prices below are printed as whole numbers
    // without digit grouping.
    EXPECT_EQ(content.areaText(), QStringLiteral("42.0 м²"));
    EXPECT_EQ(content.floorText(), QStringLiteral("5 из 17"));
    EXPECT_EQ(content.ppmText(), QStringLiteral("350000 ₽"));
    EXPECT_EQ(content.priceText(), QStringLiteral("12500000 ₽"));
    EXPECT_EQ(content.bigLayout(), QStringLiteral("http://127.0.0.1/plans/3.svg"));

    // The same object is reused after holding a valid apartment, so this also checks that an empty
    // variant clears the earlier title.
    content.setApartment(QVariant{});
    EXPECT_FALSE(content.valid());
    EXPECT_EQ(content.title(), QString{});
}

} // namespace
} // namespace marlowen
