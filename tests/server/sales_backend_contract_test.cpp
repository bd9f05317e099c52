// What every SalesBackend answers, checked against the HTTP client in front of the demo
// back-end on loopback and against the tests' fake seeded with the same quarter: the same
// records for each of the six reads, and the same kind of failure for a failed request and for
// an answer that does not decode. Holder tests that use the fake rely on this.

#include "server_test_support.h"

#include "core/dot_env.h"
#include "models/decode_error.h"
#include "services/quarter_layout.h"
#include "services/server_api.h"
#include "support/demo_backend_server.h"
#include "support/fake_sales_backend.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace marlowen::test {
namespace {

using Json = nlohmann::ordered_json;

// The records a read gave, as text: equal texts are equal records (placement rows included).
template <class Record>
std::string recordsText(const std::vector<Record>& records)
{
    // Starting from an explicit array makes an empty read print as "[]", the text the contract
    // test refuses as an expectation. A default-constructed Json would print "null" instead.
    Json out = Json::array();
    for (const Record& record : records) {
        Json one = record.toJson();
        // The check is made for each Record type at compile time, so a record without a polygon
        // skips the block and still compiles. The four numbers are added by hand so that two
        // records differing only in placement give different texts.
        if constexpr (requires { record.polygon; }) {
            one["placement"] = {record.polygon.overlayLeft, record.polygon.overlayTop, record.polygon.markerLeft, record.polygon.markerTop};
        }
        out.push_back(std::move(one));
    }
    return out.dump();
}

// The read's value, or what it threw.
template <class T>
T answer(QCoro::Task<T> task)
{
    // The task is run to its end, and a failure is thrown again with its own type, so the contract
    // test can tell NetworkFailure from DecodeError by its catch clauses. The error is checked
    // first because the value is dereferenced without a check.
    Outcome<T> outcome{run(std::move(task))};
    if (outcome.error) {
        std::rethrow_exception(outcome.error);
    }
    return std::move(*outcome.value);
}

// Missing facets become "none", which is not JSON and so cannot equal the text of any real model.
std::string facetsText(const std::optional<FilterDataModel>& facets)
{
    return facets ? facets->toJson().dump() : std::string{"none"};
}

// The query text of one pair's value, as the client sends it.
std::string valueText(const QueryValue& value)
{
    // The two alternatives tested here leave only double for the last line, where std::get would
    // throw on anything else. A double goes through the client's own formatter, so 5000000 becomes
    // "5000000.0" on both sides.
    if (const auto* text{std::get_if<QString>(&value)}) {
        return text->toStdString();
    }
    if (const auto* integer{std::get_if<std::int64_t>(&value)}) {
        return std::to_string(*integer);
    }
    return formatQueryNumber(std::get<double>(value)).toStdString();
}

// The fake holding what the demo back-end serves.
std::unique_ptr<FakeSalesBackend> fakeOf(std::shared_ptr<const demo::DemoData> data)
{
    // The demo answers pass through JSON text and the models' decoders, so the fake holds records
    // rebuilt as if they had come over the wire. Houses must be filled before the loop, which
    // takes its section keys from them.
    auto fake{std::make_unique<FakeSalesBackend>()};
    fake->houses = placed(infoHouseFromJson(data->houseAnswer().dump()));
    for (const InfoHouse& house : fake->houses) {
        fake->sections[house.id] = placed(infoSectionFromJson(data->sectionAnswer(house.id).dump()));
    }
    fake->floors = infoApartmentFromJson(data->floorAnswer({}).dump());
    // The shared pointer is captured by value, so the demo data lives as long as this function
    // does, even after the caller drops its own pointer.
    fake->filteredFloors = [data](const FilterModel& filter) {
        // The filter is written out as query pairs and read back by the demo parser, the same trip
        // it makes over HTTP but without percent-encoding. A key the pairs lack reads as empty
        // text, because operator[] inserts an empty string.
        std::map<std::string, std::string> query;
        for (const auto& [key, value] : filterQueryPairs(filter)) {
            query[key.toStdString()] = valueText(value);
        }
        const auto parsed{demo::parseFloorFilter(query["room"], query["building"], query["floor_0"], query["floor_1"], query["price_0"],
                                                 query["price_1"], query["euro"])};
        return infoApartmentFromJson(data->floorAnswer(parsed.value()).dump());
    };
    fake->facets = filterDataModelFromJson(data->facetAnswer().dump());
    return fake;
}

// Selects what the contract test demands: None compares records, Status500 must raise
// NetworkFailure and Undecodable must raise DecodeError.
enum class Fault { None,
                   Status500,
                   Undecodable };

// Both keys are needed because faults are planted in two ways: the fake fails by method name, the
// demo server by path. Some reads share a path, so a fault there would hit both of them, which is
// harmless while each case has a server of its own.
struct Read {
    const char* name; // as the interface names it
    const char* path; // where the HTTP client sends it
    std::function<std::string(SalesBackend&)> run;
};

// The expectation is a function because the demo data is built from the server's origin, known
// only at run time. It may be called only for Fault::None, since calling an empty std::function
// throws.
struct ContractCase {
    Read read;
    Fault fault;
    // What the read gives, from the demo quarter itself; empty for a failure.
    std::function<std::string(const demo::DemoData&)> expected;
};

// These choices are repeated by hand in the FloorFilter of the kFiltered case, so the two must
// change together.
FilterModel twoRoomsInOneSection()
{
    FilterModel filter;
    filter.rooms = makeChoiceList({1, 2});
    filter.buildings = makeChoiceList({545});
    return filter;
}

// The reads are copied into kCases during start-up, in order of definition, so they have to stay
// above that table in this file.
const Read kHouses{"getHouse", "/api/building_groups", [](SalesBackend& b) { return recordsText(answer(b.getHouse())); }};
const Read kSections{"getSections", "/api/building_masterplan", [](SalesBackend& b) { return recordsText(answer(b.getSections(17))); }};
const Read kAllSections{"getAllSections", "/api/building_masterplan", [](SalesBackend& b) { return recordsText(answer(b.getAllSections())); }};
const Read kFloors{"getApartment", "/api/floor_masterplan", [](SalesBackend& b) { return recordsText(answer(b.getApartment())); }};
const Read kFiltered{"getApartmentFilter", "/api/floor_masterplan",
                     [](SalesBackend& b) { return recordsText(answer(b.getApartmentFilter(twoRoomsInOneSection()))); }};
const Read kFacets{"getFilterData", "/api/building_group/facets", [](SalesBackend& b) { return facetsText(answer(b.getFilterData())); }};

std::string allSections(const demo::DemoData& data)
{
    // The demo back-end answers the quarter's sections in house order, as the fake does.
    return recordsText(placed(infoSectionFromJson(data.sectionAnswer(std::nullopt).dump())));
}

// The first six cases cover every read once without a fault. The failures then use a few of the
// reads, and each of those cases runs against both backends.
const ContractCase kCases[]{
    {kHouses, Fault::None, [](const demo::DemoData& d) { return recordsText(placed(infoHouseFromJson(d.houseAnswer().dump()))); }},
    {kSections, Fault::None, [](const demo::DemoData& d) { return recordsText(placed(infoSectionFromJson(d.sectionAnswer(17).dump()))); }},
    {kAllSections, Fault::None, allSections},
    {kFloors, Fault::None, [](const demo::DemoData& d) { return recordsText(infoApartmentFromJson(d.floorAnswer({}).dump())); }},
    {kFiltered, Fault::None,
     [](const demo::DemoData& d) {
         // The demo filter is filled in directly instead of through query text, so this case also
         // checks that converting the filter selects the same floors.
         demo::FloorFilter filter;
         filter.rooms = {1, 2};
         filter.buildings = {545};
         return recordsText(infoApartmentFromJson(d.floorAnswer(filter).dump()));
     }},
    {kFacets, Fault::None, [](const demo::DemoData& d) { return facetsText(filterDataModelFromJson(d.facetAnswer().dump())); }},
    {kHouses, Fault::Status500, nullptr},
    {kSections, Fault::Status500, nullptr},
    {kFacets, Fault::Status500, nullptr},
    {kFloors, Fault::Undecodable, nullptr},
    {kHouses, Fault::Undecodable, nullptr},
};

enum class Kind { Http,
                  Fake };

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Kind.
void PrintTo(Kind kind, std::ostream* out)
{
    *out << (kind == Kind::Http ? "http" : "fake");
}

class SalesBackendContract : public ::testing::TestWithParam<Kind> {};

TEST_P(SalesBackendContract, EveryReadAnswersTheQuarterOrFailsAsTheInterfaceSays)
{
    for (const ContractCase& c : kCases) {
        const std::string what{std::string{c.read.name} + (c.fault == Fault::None ? "" : c.fault == Fault::Status500 ? " 500"
                                                                                                                     : " undecodable")};
        demo::FaultOptions faults;
        if (c.fault == Fault::Status500) {
            faults.status[c.read.path] = 500;
        } else if (c.fault == Fault::Undecodable) {
            faults.malformed[c.read.path] = "html";
        }
        // Each case gets a fresh server, so a planted fault cannot reach the next one. The server
        // runs for the fake too, because its origin goes into the demo data both sides are
        // compared with.
        DemoBackendServer server{faults};
        auto data{std::make_shared<const demo::DemoData>(server.origin().toStdString())};
        std::unique_ptr<SalesBackend> backend;
        if (GetParam() == Kind::Http) {
            backend = ServerApi::fromEnvironment(DotEnv::parse(QStringLiteral("BASE_URL=") + server.origin()));
        } else {
            auto fake{fakeOf(data)};
            if (c.fault == Fault::Status500) {
                // The fake has no HTTP exchange, so the failure is built with status 500 in its
                // cause, which the catch clause below checks for both backends.
                fake->fail(c.read.name, std::make_exception_ptr(NetworkFailure{ClientFailure{QStringLiteral("HTTP status 500"), QUrl{}, 500}}));
            } else if (c.fault == Fault::Undecodable) {
                fake->fail(c.read.name, std::make_exception_ptr(DecodeError{DecodeError::Kind::Shape, "", "expected an array"}));
            }
            backend = std::move(fake);
        }

        if (c.fault == Fault::None) {
            const std::string expected{c.expected(*data)};
            // Two empty answers would be equal and prove nothing, so an empty expectation fails by
            // itself.
            EXPECT_NE(expected, "[]") << what << ": the demo quarter answers something to compare";
            EXPECT_EQ(c.read.run(*backend), expected) << what;
            continue;
        }
        // The clause that catches shows which kind of failure came, and comparing it with the
        // planted fault exposes a swapped kind, such as a DecodeError for a 500.
        try {
            (void)c.read.run(*backend);
            ADD_FAILURE() << what << ": no failure";
        } catch (const NetworkFailure& failure) {
            EXPECT_EQ(c.fault, Fault::Status500) << what << ": " << failure.what();
            EXPECT_EQ(failure.cause().status, std::optional<int>{500}) << what;
        } catch (const DecodeError& error) {
            EXPECT_EQ(c.fault, Fault::Undecodable) << what << ": " << error.what();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, SalesBackendContract, ::testing::Values(Kind::Http, Kind::Fake),
                         [](const auto& info) { return std::string{info.param == Kind::Http ? "http" : "fake"}; });

} // namespace
} // namespace marlowen::test
