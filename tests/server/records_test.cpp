// Strict decoding of the back-end's records, their JSON form and the small helpers around
// them. Each case edits a small fixture in one place and expects the whole answer to decode
// or to fail naming where it stopped.
#include "server_test_support.h"
#include "services/quarter_layout.h"

#include "models/decode_error.h"
#include "models/filter_data_model.h"
#include "models/filter_model.h"
#include "models/info_apartment.h"
#include "models/info_house.h"
#include "models/info_section.h"
#include "models/json_reader.h"

#include <gtest/gtest.h>

#include <functional>

namespace marlowen {
namespace {

using test::edited;
using test::fixture;
using test::JsonEdit;

// A table and a set of plain tests cover the decoders. For each row of kCases, Answer picks the
// fixture, edited() changes it, decode() runs the matching parser, and failsAt says whether that
// must succeed or which path the DecodeError must carry. The plain tests decode fixtures and small
// texts directly and check values, derived fields, identity and shared state, the JSON written
// back, key lookup and the filter helpers. Answer is switched on in both fixtureOf and decode, so
// a new value needs a branch in each.
enum class Answer { Houses,
                    Sections,
                    Floors,
                    Facets };

std::string fixtureOf(Answer answer)
{
    switch (answer) {
    case Answer::Houses: return fixture("houses.json");
    case Answer::Sections: return fixture("sections.json");
    case Answer::Floors: return fixture("floors.json");
    case Answer::Facets: return fixture("facets.json");
    }
    // Reached only by a value without a branch above.
    return {};
}

// Results are thrown away, as only success or the exception matters. Houses and sections also pass
// through placed(), so a row covers the decoding and the placement on the plan together. A value
// without a branch would do nothing here, and a row expecting success would pass without decoding.
void decode(Answer answer, const std::string& text)
{
    switch (answer) {
    case Answer::Houses: static_cast<void>(placed(infoHouseFromJson(text))); break;
    case Answer::Sections: static_cast<void>(placed(infoSectionFromJson(text))); break;
    case Answer::Floors: static_cast<void>(infoApartmentFromJson(text)); break;
    case Answer::Facets: static_cast<void>(filterDataModelFromJson(text)); break;
    }
}

// One row of kCases; its name also becomes the name of the test, so it must be unique and made of
// letters, digits or underscores.
struct DecodeCase {
    const char* name;
    Answer answer;
    // Each edit pairs a path with the raw JSON to put there, or nullopt to remove the member.
    // Being raw JSON, a text value carries its own quotes, and 12.0 stays a real number instead of
    // turning into 12. An empty path replaces the whole answer, as in FacetsTopLevelArray.
    std::vector<JsonEdit> edits;
    // Empty: the answer decodes. Otherwise the path the error must name.
    std::string failsAt;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DecodeCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const DecodeCase& c, std::ostream* out)
{
    *out << c.name;
}

class StrictDecoding : public ::testing::TestWithParam<DecodeCase> {};

// The rows show that strictness goes field by field. The integer 5 is accepted for gp_pin_pos_y
// but refused for gp_pin_pos_x, which takes 5.0; a flat's area may be 42, while its discount must
// be 0.0 and not 0. Integer fields refuse 12.0 and 1e2, and 9223372036854775808 fails because it
// is one more than the largest 64-bit signed value. A missing studio__min_price is accepted, a
// missing studio__number is not.
TEST_P(StrictDecoding, DecodesOrFailsAsAWhole)
{
    const DecodeCase& c{GetParam()};
    const std::string text{edited(fixtureOf(c.answer), c.edits)};
    // Rows that must decode end here, so the code below can treat a normal return as a failure.
    if (c.failsAt.empty()) {
        EXPECT_NO_THROW(decode(c.answer, text));
        return;
    }
    // Written out instead of using EXPECT_THROW because the path inside the error is checked too.
    // An exception of another type is not caught here and GoogleTest reports it as a failure.
    try {
        decode(c.answer, text);
        FAIL() << "decoded, expected a failure at " << c.failsAt;
    } catch (const DecodeError& error) {
        // The edited text is still well-formed JSON, so a Syntax error here would point to a badly
        // written edit and not to the record.
        EXPECT_EQ(error.kind(), DecodeError::Kind::Shape);
        EXPECT_EQ(error.path(), c.failsAt) << error.what();
    }
}

// clang-format off
const DecodeCase kCases[]{
    // Houses.
    {"HousesAsGiven", Answer::Houses, {}, ""},
    {"HouseMinPriceMissing", Answer::Houses, {{"/0/studio__min_price", std::nullopt}}, ""},
    {"HouseCountMissingFailsEveryHouse", Answer::Houses, {{"/1/studio__number", std::nullopt}}, "InfoHouse[1].studio__number"},
    {"HouseCountNull", Answer::Houses, {{"/0/room_2__number", "null"}}, "InfoHouse[0].room_2__number"},
    {"HouseIdWithoutPlacementRow", Answer::Houses, {{"/1/id", "18"}}, "InfoHouse[1].id"},
    {"HouseIntegerWrittenAsReal", Answer::Houses, {{"/0/flat__number", "12.0"}}, "InfoHouse[0].flat__number"},
    {"HouseIntegerWithExponent", Answer::Houses, {{"/0/count_parking", "1e2"}}, "InfoHouse[0].count_parking"},
    {"HouseBooleanAsNumber", Answer::Houses, {{"/0/has_design", "1"}}, "InfoHouse[0].has_design"},
    {"HouseTitleAsNumber", Answer::Houses, {{"/0/title", "1"}}, "InfoHouse[0].title"},
    {"HouseMetroNotAnObject", Answer::Houses, {{"/0/metro_station_nearby/1", "\"ЗИЛ\""}}, "InfoHouse[0].metro_station_nearby[1]"},
    {"HouseMetroTitleMissing", Answer::Houses, {{"/0/metro_station_nearby/0/metro_title", std::nullopt}}, "InfoHouse[0].metro_station_nearby[0].metro_title"},
    {"HouseMetroTimeAsReal", Answer::Houses, {{"/0/metro_station_nearby/0/metro_time", "9.5"}}, "InfoHouse[0].metro_station_nearby[0].metro_time"},
    {"HouseParkingMissing", Answer::Houses, {{"/0/parking_klass_min_price", std::nullopt}}, "InfoHouse[0].parking_klass_min_price"},
    {"HouseParkingPriceAsText", Answer::Houses, {{"/0/parking_klass_min_price/middle_parking_min_price", "\"2600000\""}}, "InfoHouse[0].parking_klass_min_price.middle_parking_min_price"},
    {"HouseUnknownKeysIgnored", Answer::Houses, {{"/0/gallery", "{\"cover\": 1}"}}, ""},
    {"HouseNotAnObject", Answer::Houses, {{"/1", "[]"}}, "InfoHouse[1]"},
    // Sections.
    {"SectionsAsGiven", Answer::Sections, {}, ""},
    {"SectionWithHouseId", Answer::Sections, {{"/0/id", "17"}}, ""},
    {"SectionClassNull", Answer::Sections, {{"/1/building_class", "null"}}, "InfoSection[1].building_class"},
    {"SectionMetroMissing", Answer::Sections, {{"/0/metro_set", std::nullopt}}, "InfoSection[0].metro_set"},
    {"SectionIdWithoutPlacementRow", Answer::Sections, {{"/0/id", "1"}}, "InfoSection[0].id"},
    // Floors and apartments.
    {"FloorsAsGiven", Answer::Floors, {}, ""},
    {"FloorCountNull", Answer::Floors, {{"/0/studio__count", "null"}}, "InfoApartment[0].studio__count"},
    {"FloorMinPriceMissing", Answer::Floors, {{"/0/room_2__min_price", std::nullopt}}, ""},
    {"FloorPinYInteger", Answer::Floors, {{"/0/gp_pin_pos_y", "5"}}, ""},
    {"FloorPinXInteger", Answer::Floors, {{"/0/gp_pin_pos_x", "5"}}, "InfoApartment[0].gp_pin_pos_x"},
    {"FloorPinXReal", Answer::Floors, {{"/0/gp_pin_pos_x", "5.0"}}, ""},
    {"FloorDiscountInteger", Answer::Floors, {{"/1/discount", "0"}}, "InfoApartment[1].discount"},
    {"FloorClassUnknown", Answer::Floors, {{"/0/building_class", "\"business\""}}, "InfoApartment[0].building_class"},
    {"FloorLayoutIdMissing", Answer::Floors, {{"/1/architectural_layout_id", std::nullopt}}, ""},
    {"FloorLayoutIdReal", Answer::Floors, {{"/1/architectural_layout_id", "12.5"}}, ""},
    {"FloorFlatsNotAnArray", Answer::Floors, {{"/0/flat_set", "{}"}}, "InfoApartment[0].flat_set"},
    {"FlatAreaInteger", Answer::Floors, {{"/0/flat_set/0/area", "42"}}, ""},
    {"FlatDiscountInteger", Answer::Floors, {{"/0/flat_set/0/discount", "0"}}, "InfoApartment[0].flat_set[0].discount"},
    {"FlatDiscountReal", Answer::Floors, {{"/0/flat_set/0/discount", "0.0"}}, ""},
    {"FlatPriceReal", Answer::Floors, {{"/0/flat_set/1/price", "1e3"}}, "InfoApartment[0].flat_set[1].price"},
    {"FlatRoomBeyondInt64", Answer::Floors, {{"/0/flat_set/0/room", "9223372036854775808"}}, "InfoApartment[0].flat_set[0].room"},
    {"FlatClassUnknownFailsAll", Answer::Floors, {{"/0/flat_set/1/realty_class", "\"business\""}}, "InfoApartment[0].flat_set[1].realty_class"},
    {"FlatLayoutTypeUnknown", Answer::Floors, {{"/0/flat_set/0/type/layout_type", "\"Двусторонняя\""}}, "InfoApartment[0].flat_set[0].type.layout_type"},
    {"FlatTypeMissing", Answer::Floors, {{"/0/flat_set/0/type", std::nullopt}}, "InfoApartment[0].flat_set[0].type"},
    {"FlatArticleWithoutHyphen", Answer::Floors, {{"/0/flat_set/0/article", "\"x12\""}}, "InfoApartment[0].flat_set[0].article"},
    {"FlatTypeNameWithOneHyphen", Answer::Floors, {{"/0/flat_set/0/type/name", "\"2.1-2K\""}}, "InfoApartment[0].flat_set[0].type.name"},
    {"FlatSmallLayoutMissing", Answer::Floors, {{"/0/flat_set/0/small_layout", std::nullopt}}, ""},
    {"FlatBigLayoutNull", Answer::Floors, {{"/0/flat_set/0/big_layout", "null"}}, "InfoApartment[0].flat_set[0].big_layout"},
    {"FlatRoomTypeReal", Answer::Floors, {{"/0/flat_set/1/room_type/0", "1.5"}}, "InfoApartment[0].flat_set[1].room_type[0]"},
    {"FlatRoomTypeText", Answer::Floors, {{"/0/flat_set/1/room_type/2", "\"3\""}}, "InfoApartment[0].flat_set[1].room_type[2]"},
    {"FlatBooleanNull", Answer::Floors, {{"/0/flat_set/0/terrace", "null"}}, "InfoApartment[0].flat_set[0].terrace"},
    // Facets.
    {"FacetsAsGiven", Answer::Facets, {}, ""},
    {"FacetsFloorMinNull", Answer::Facets, {{"/facets/floor", "{\"min\": null, \"max\": 25}"}}, ""},
    {"FacetsFloorEmpty", Answer::Facets, {{"/facets/floor", "{}"}}, ""},
    {"FacetsPriceReal", Answer::Facets, {{"/facets/price", "{\"min\": 0.5, \"max\": 10}"}}, "FilterDataModel.facets.price.min"},
    {"FacetsEuroEmpty", Answer::Facets, {{"/facets/euro", "[]"}}, ""},
    {"FacetsEuroNullElement", Answer::Facets, {{"/facets/euro", "[true, null]"}}, "FilterDataModel.facets.euro[1]"},
    {"FacetsPhaseAnything", Answer::Facets, {{"/facets/phase", "[1, \"a\", null, [2.5], {}]"}}, ""},
    {"FacetsRoomText", Answer::Facets, {{"/facets/room/0", "\"-1\""}}, "FilterDataModel.facets.room[0]"},
    {"FacetsCityNumber", Answer::Facets, {{"/facets/city/0", "77"}}, "FilterDataModel.facets.city[0]"},
    {"FacetsBuildingMissing", Answer::Facets, {{"/facets/building", std::nullopt}}, "FilterDataModel.facets.building"},
    {"FacetsAreaNull", Answer::Facets, {{"/facets/area", "null"}}, "FilterDataModel.facets.area"},
    {"FacetsCountReal", Answer::Facets, {{"/count", "1004.0"}}, "FilterDataModel.count"},
    {"FacetsTopLevelArray", Answer::Facets, {{"", "[]"}}, "FilterDataModel"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Records, StrictDecoding, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<DecodeCase>& info) { return std::string{info.param.name}; });

// The parameterised rows are registered as Records/StrictDecoding, so this plain test forms a
// separate suite in spite of the shared name.
TEST(StrictDecoding, TopLevelFormOfTheListAnswers)
{
    EXPECT_TRUE(infoHouseFromJson("[]").empty());
    EXPECT_TRUE(infoApartmentFromJson(" [ ] ").empty());
    // All of these are valid JSON of the wrong form. The last two are arrays, but their element is
    // a number or an array where an object is needed.
    for (const char* text : {"{}", "null", "\"[]\"", "[1]", "[[]]"}) {
        EXPECT_THROW(static_cast<void>(infoSectionFromJson(text)), DecodeError) << text;
    }
    // These cannot be parsed at all, which must be told apart from a wrong form by the kind. Empty
    // text belongs here too: it is an error, not an empty list.
    for (const char* text : {"", "[", "[{]", "not json", "[1,]"}) {
        try {
            static_cast<void>(infoHouseFromJson(text));
            ADD_FAILURE() << "decoded " << text;
        } catch (const DecodeError& error) {
            EXPECT_EQ(error.kind(), DecodeError::Kind::Syntax) << text;
        }
    }
}

TEST(HouseRecords, DecodeValuesPlacementAndFreshLightState)
{
    const auto houses{placed(infoHouseFromJson(fixture("houses.json")))};
    // ASSERT and not EXPECT, because the lines below index both houses and must not run on a
    // shorter list.
    ASSERT_EQ(houses.size(), 2U);
    const InfoHouse& first{houses[0]};
    EXPECT_EQ(first.title, QStringLiteral("1"));
    EXPECT_EQ(first.studioMinPrice, 8039000);
    // A price that is not known is nullopt, never 0.
    EXPECT_EQ(first.room3MinPrice, std::nullopt);
    ASSERT_EQ(first.metroStationNearby.size(), 2U);
    EXPECT_EQ(first.metroStationNearby[0].metroTitle, QStringLiteral("Технопарк"));
    EXPECT_EQ(first.metroStationNearby[1].metroTime, std::nullopt);
    EXPECT_EQ(first.metroStationNearby[1].metroTimeOnCar, 5);
    EXPECT_EQ(first.parkingKlassMinPrice.middleParkingMinPrice, 2600000);
    // House 16 is the third row of the placement table.
    EXPECT_EQ(first.polygon.id, 16);
    EXPECT_EQ(first.polygon.overlayLeft, 217.0);
    EXPECT_EQ(first.polygon.markerTop, 525.0);
    // A count of zero is an ordinary value, while the price that goes with it is absent; the two
    // must not be merged.
    EXPECT_EQ(houses[1].studioMinPrice, std::nullopt);
    EXPECT_EQ(houses[1].studioNumber, 0);

    // Stops the test on null, since the pointer is dereferenced next.
    ASSERT_NE(first.activeLight, nullptr);
    EXPECT_FALSE(first.activeLight->upOn);
    EXPECT_FALSE(first.activeLight->downOn);
    // rgba() packs the colour as alpha, red, green, blue, so the leading FF means fully opaque.
    EXPECT_EQ(first.activeLight->upColor.rgba(), 0xFF69F0AEU);
    EXPECT_EQ(first.activeLight->downColor.rgba(), 0xFF8BC34AU);
    EXPECT_EQ(first.activeLight->idleColor.rgba(), 0xFF00B351U);
}

// activeLight is a pointer, so copying a house copies the pointer and both copies see the same
// flags. Each decoded house gets a light object of its own.
TEST(HouseRecords, LightStateIsOwnPerDecodeAndSharedByCopies)
{
    const auto once{infoHouseFromJson(fixture("houses.json"))};
    const auto again{infoHouseFromJson(fixture("houses.json"))};
    // Compares the pointers, not the flags behind them: two houses of one answer must not share a
    // light.
    EXPECT_NE(once[0].activeLight, once[1].activeLight);
    // The list is const, yet the flag can be written because constness stops at the pointer.
    once[0].activeLight->upOn = true;
    EXPECT_FALSE(again[0].activeLight->upOn);
    EXPECT_FALSE(once[1].activeLight->upOn);

    // A copy handed to a screen model flips the same flags.
    InfoHouse copy{once[0]};
    copy.activeLight->downOn = true;
    EXPECT_TRUE(once[0].activeLight->downOn);
}

// Two houses with the same id are equal whatever else differs, so == cannot tell whether a house's
// data has changed.
TEST(HouseRecords, EqualityAndHashingGoByIdOnly)
{
    auto houses{placed(infoHouseFromJson(fixture("houses.json")))};
    InfoHouse renamed{houses[0]};
    renamed.title = QStringLiteral("другой");
    renamed.flatNumber = 1;
    EXPECT_EQ(renamed, houses[0]);
    EXPECT_NE(houses[0], houses[1]);

    // Its offsets are 1 to 4, unlike those of the decoded polygon, and it still compares equal
    // through id 16. The hash must depend on the id alone as well, or equal keys could land in
    // different buckets of a hash container.
    const PositionPolygon row{16, 1, 2, 3, 4};
    EXPECT_EQ(row, houses[0].polygon);
    EXPECT_EQ(std::hash<PositionPolygon>{}(row), std::hash<std::int64_t>{}(16));
}

TEST(SectionRecords, TitleSplitAndSharedPlacementTable)
{
    const auto sections{placed(infoSectionFromJson(fixture("sections.json")))};
    ASSERT_EQ(sections.size(), 2U);
    EXPECT_EQ(sections[0].polygon.overlayLeft, 1080.0);
    EXPECT_EQ(sections[1].title, QStringLiteral("4.1.2"));
    EXPECT_EQ(sections[1].stageRvePlan, QStringLiteral("Сдача в I кв. 2028"));
    EXPECT_EQ(sections[1].metroSet[0].metroTime, 6);

    // Houses and sections share one table: a section with id 17 stands where house 17 does.
    const auto aliased{placed(infoSectionFromJson(edited(fixture("sections.json"), {{"/0/id", "17"}})))};
    // Only the id was edited, and the left offset went from 1080 to 666, so the position follows
    // from the id and not from the section's own data.
    EXPECT_EQ(aliased[0].polygon.overlayLeft, 666.0);
    EXPECT_EQ(aliased[0].polygon.markerTop, 528.0);
}

TEST(ApartmentRecords, DecodedAndDerivedFields)
{
    const auto floors{infoApartmentFromJson(fixture("floors.json"))};
    ASSERT_EQ(floors.size(), 2U);
    ASSERT_EQ(floors[0].flatSet.size(), 2U);
    EXPECT_TRUE(floors[1].flatSet.empty());

    // The flats are held through pointers; these references stay good only while floors is alive.
    const FlatSet& plain{*floors[0].flatSet[0]};
    EXPECT_EQ(plain.numberHome, QStringLiteral("2.1"));
    EXPECT_EQ(plain.numberSection, QStringLiteral("1"));
    EXPECT_EQ(plain.area, 58.4);
    EXPECT_EQ(plain.discount, 5.0);
    EXPECT_EQ(plain.realtyClass, Class::COMFORT);
    EXPECT_EQ(plain.type.layoutType, LayoutType::EMPTY);
    EXPECT_EQ(plain.smallLayout, QStringLiteral("http://127.0.0.1:8787/plans/1.svg"));
    // Filled in later by the apartment list.
    EXPECT_EQ(plain.stageRvePlan, std::nullopt);
    EXPECT_EQ(plain.numberFloor, std::nullopt);
    EXPECT_EQ(plain.totalFloors, std::nullopt);

    const FlatSet& euro{*floors[0].flatSet[1]};
    // The article " x-12-7 " is trimmed before it is split.
    EXPECT_EQ(euro.numberHome, QStringLiteral("12"));
    // This is not the third part of the article, which would be 7. The row
    // FlatTypeNameWithOneHyphen shows that type.name has to have three parts as well.
    EXPECT_EQ(euro.numberSection, QStringLiteral("2"));
    // Written as the integer 44 in the answer and held as a real number.
    EXPECT_EQ(euro.area, 44.0);
    EXPECT_EQ(euro.smallLayout, std::nullopt);
    // A null element keeps its place as nullopt instead of being dropped, so the 3 stays at index
    // 2.
    EXPECT_EQ(euro.roomType, (std::vector<std::optional<std::int64_t>>{1, std::nullopt, 3}));

    EXPECT_EQ(floors[0].gpPinPosY, 284.0);
    // This field is kept as the JSON it arrived as, an object here and a plain text on the next
    // floor. The keys come out in their arriving order, id before code, where a sorting JSON type
    // would swap them.
    EXPECT_EQ(floors[0].architecturalLayoutId.dump(), R"({"id":548,"code":"AL-2.1","tags":["a",1,null]})");
    EXPECT_EQ(floors[1].architecturalLayoutId, "AL-2.1");
}

// The text is trimmed at its ends and split at hyphens; the second part is the home and the third
// the section. In "a-b-c-d" the fourth part is ignored, and the spaces around the inner b of "a- b
// -c" survive. An empty part counts as present: "a--c" has an empty home, while "x12" has none.
// With "a-b" the home is found and only the section is nullopt.
TEST(ApartmentRecords, NumberHelpers)
{
    struct Case {
        const char* text;
        std::optional<QString> home;
        std::optional<QString> section;
    };
    const Case cases[]{
        {"a-b-c-d", QStringLiteral("b"), QStringLiteral("c")},
        {" x-12-7 ", QStringLiteral("12"), QStringLiteral("7")},
        {"a- b -c", QStringLiteral(" b "), QStringLiteral("c")},
        {"a--c", QString{}, QStringLiteral("c")},
        {"a-b", QStringLiteral("b"), std::nullopt},
        {"x12", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(getNumberHome(QString::fromUtf8(c.text)), c.home) << c.text;
        EXPECT_EQ(getNumberSection(QString::fromUtf8(c.text)), c.section) << c.text;
    }
}

TEST(ApartmentRecords, EnumerationTexts)
{
    EXPECT_EQ(layoutTypeValues().value("Односторонняя"), LayoutType::EMPTY);
    // EMPTY is the value of a real text and does not mean that the layout type is absent.
    EXPECT_EQ(layoutTypeValues().reverse().at(LayoutType::EMPTY), "Односторонняя");
    EXPECT_EQ(classValues().value("comfort"), Class::COMFORT);
    // Matching is case-sensitive, and an unknown text gives nullopt instead of a default.
    EXPECT_EQ(classValues().value("Comfort"), std::nullopt);
    // With comfort as the only entry, the rows of kCases that use "business" must fail.
    EXPECT_EQ(classValues().map().size(), 1U);
}

TEST(FacetRecords, DecodedValues)
{
    const FilterDataModel model{filterDataModelFromJson(fixture("facets.json"))};
    EXPECT_EQ(model.count, 1004);
    EXPECT_EQ(model.facets.building.size(), 8U);
    EXPECT_EQ(model.facets.floor, (Area{2, 17}));
    EXPECT_EQ(model.facets.euro, std::vector<bool>{true});
    EXPECT_EQ(model.facets.city, std::vector<QString>{QStringLiteral("Москва")});
    // The elements of phase stay raw JSON, so a text and a null can sit in one list and are
    // compared as they are.
    ASSERT_EQ(model.facets.phase.size(), 4U);
    EXPECT_EQ(model.facets.phase[1], "a");
    EXPECT_TRUE(model.facets.phase[2].is_null());

    // Each end of a range is optional by itself: a null min leaves the max of 25 in place.
    const FilterDataModel open{filterDataModelFromJson(edited(fixture("facets.json"), {{"/facets/floor", "{\"min\": null, \"max\": 25}"}}))};
    EXPECT_EQ(open.facets.floor, (Area{std::nullopt, 25}));
}

// Returns the keys in stored order. ordered_json keeps the order of insertion, which is what lets
// the tests below check the order in which toJson writes.
std::vector<std::string> keysOf(const nlohmann::ordered_json& object)
{
    std::vector<std::string> keys;
    for (const auto& item : object.items()) {
        keys.push_back(item.key());
    }
    return keys;
}

// toJson writes the answer's keys in their order; decoding what it wrote gives equal records.
TEST(RecordJson, RoundTripKeepsKeysOrderAndValues)
{
    // Uses = where other lines use braces, because brace-initialising a JSON value from another
    // one can wrap it in an array of one element. The parsed fixture serves as a reference that
    // has not been through the records.
    const auto houseFixture = nlohmann::ordered_json::parse(fixture("houses.json"));
    const auto houses{infoHouseFromJson(fixture("houses.json"))};
    // Starts as an explicit array: a default value is null and would stay null if no house were
    // added.
    nlohmann::ordered_json housesOut = nlohmann::ordered_json::array();
    for (const InfoHouse& house : houses) {
        housesOut.push_back(house.toJson());
    }
    EXPECT_EQ(housesOut, houseFixture);
    EXPECT_EQ(keysOf(housesOut[0]), keysOf(houseFixture[0]));
    const auto housesAgain{infoHouseFromJson(housesOut.dump())};
    ASSERT_EQ(housesAgain.size(), houses.size());
    for (std::size_t i{0}; i < houses.size(); ++i) {
        // Houses are compared through their written JSON because == looks at the id only and would
        // miss a changed field.
        EXPECT_EQ(housesAgain[i].toJson().dump(), houses[i].toJson().dump());
        EXPECT_EQ(housesAgain[i].polygon.overlayLeft, houses[i].polygon.overlayLeft);
    }

    const auto sections{infoSectionFromJson(fixture("sections.json"))};
    nlohmann::ordered_json sectionsOut = nlohmann::ordered_json::array();
    for (const InfoSection& section : sections) {
        sectionsOut.push_back(section.toJson());
    }
    EXPECT_EQ(sectionsOut, nlohmann::ordered_json::parse(fixture("sections.json")));
    EXPECT_EQ(infoSectionFromJson(sectionsOut.dump()), sections);

    const auto floorFixture = nlohmann::ordered_json::parse(fixture("floors.json"));
    const auto floors{infoApartmentFromJson(fixture("floors.json"))};
    nlohmann::ordered_json floorsOut = nlohmann::ordered_json::array();
    for (const InfoApartment& floor : floors) {
        floorsOut.push_back(floor.toJson());
    }
    // Numerically equal (the integer area 44 comes back as the real 44.0).
    EXPECT_EQ(floorsOut, floorFixture);
    // Key order is checked at each level of nesting: the floor, its first flat and that flat's
    // type.
    EXPECT_EQ(keysOf(floorsOut[0]), keysOf(floorFixture[0]));
    EXPECT_EQ(keysOf(floorsOut[0]["flat_set"][0]), keysOf(floorFixture[0]["flat_set"][0]));
    EXPECT_EQ(keysOf(floorsOut[0]["flat_set"][0]["type"]), keysOf(floorFixture[0]["flat_set"][0]["type"]));
    // Comparing the dumped text shows the form of the number, which the numeric comparison above
    // cannot: 44 and 44.0 are equal there.
    EXPECT_EQ(floorsOut[0]["flat_set"][1]["area"].dump(), "44.0");
    EXPECT_EQ(infoApartmentFromJson(floorsOut.dump()), floors);

    const FilterDataModel model{filterDataModelFromJson(fixture("facets.json"))};
    const auto modelOut = model.toJson();
    EXPECT_EQ(modelOut, nlohmann::ordered_json::parse(fixture("facets.json")));
    EXPECT_EQ(keysOf(modelOut["facets"]), keysOf(nlohmann::ordered_json::parse(fixture("facets.json"))["facets"]));
    // Decodes the written text again, so both directions have to agree and not just the output.
    EXPECT_EQ(filterDataModelFromJson(modelOut.dump()), model);
}

// Keys of every length from 1 to 40 bytes: each is found, and a key of the same length that
// differs in a single byte, at any position, is not (the comparison goes by machine words).
TEST(ObjectReaderKeys, FoundOnlyWhenEveryByteMatches)
{
    for (std::size_t length{1}; length <= 40; ++length) {
        std::string key;
        for (std::size_t i{0}; i < length; ++i) {
            // The letters run from a to z and start over, so the 27th is an a again.
            key += static_cast<char>('a' + i % 26);
        }
        // For length 3 the text is {"abc": 7, "abcx": 8}. The second key begins with the whole
        // first one, so a lookup that compared only the shorter length could return the wrong
        // number.
        const std::string text{"{\"" + key + "\": 7, \"" + key + "x\": 8}"};
        const json::ParsedAnswer answer{text, TextPadding::None};
        // The root of the path has no parent. The reader is given its address, so it is declared
        // first and outlives the reader.
        const json::PathNode root{nullptr, "Keys"};
        json::ObjectReader read{answer.root(), &root};
        EXPECT_EQ(read.integer(key), 7) << key;
        EXPECT_EQ(read.integer(key + "x"), 8) << key;
        // A key one byte short must not match by prefix. At length 1 the shortened key is empty,
        // and that must not be found either.
        EXPECT_EQ(read.optionalInteger(key.substr(0, length - 1)), std::nullopt) << key;
        for (std::size_t at{0}; at < length; ++at) {
            std::string other{key};
            // The key holds only lower-case letters, so Z differs from the byte it replaces at
            // every position.
            other[at] = 'Z';
            EXPECT_EQ(read.optionalInteger(other), std::nullopt) << other;
        }
    }
}

TEST(FilterChoices, QueryStringsAndLabelMaps)
{
    // A default ChoiceList and one made from no values both give an empty text, so callers need
    // not tell them apart.
    EXPECT_EQ(createQueryString(ChoiceList{}), QString{});
    EXPECT_EQ(createQueryString(makeChoiceList()), QString{});
    EXPECT_EQ(createQueryString(makeChoiceList({1, 2, 4})), QStringLiteral("1,2,4"));
    // Values are joined in the order given, and a negative one is written like any other.
    EXPECT_EQ(createQueryString(makeChoiceList({1, -1})), QStringLiteral("1,-1"));

    const FilterModel fresh;
    EXPECT_EQ(fresh.rooms, nullptr);
    // Not chosen is nullopt, which is distinct from a chosen false.
    EXPECT_EQ(fresh.euro, std::nullopt);
    EXPECT_EQ(fresh.sort, 0);

    EXPECT_EQ(mapViewBuilding().value(469), QStringLiteral("Корпус 2"));
    EXPECT_EQ(mapViewBuilding().value(999), std::nullopt);
    std::vector<std::int64_t> order;
    for (const auto& [key, label] : mapViewBuilding()) {
        order.push_back(key);
    }
    // Iteration follows the order of the entries and not of the keys: 472 comes before 471, and
    // 469 before 548. A sorted container would still pass the lookups above but fail here.
    EXPECT_EQ(order, (std::vector<std::int64_t>{472, 473, 471, 470, 469, 548, 545, 547, 549, 786, 787}));
    order.clear();
    for (const auto& [key, label] : mapViewRoom()) {
        order.push_back(key);
    }
    // The key -2, labelled as four rooms and more, follows 3, and 0 comes last, so the numeric
    // value of a key says nothing about its place.
    EXPECT_EQ(order, (std::vector<std::int64_t>{-1, 1, 2, 3, -2, 0}));
    EXPECT_EQ(mapViewRoom().value(-2), QStringLiteral("4 комн.+"));
    EXPECT_EQ(mapViewSort().value(1), QStringLiteral("По убыванию цены"));
    EXPECT_EQ(mapViewSort().size(), 2U);
}

} // namespace
} // namespace marlowen
