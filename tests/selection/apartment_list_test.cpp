// The apartment list holder against a loopback back-end: the order of its requests, how it
// completes and sorts the apartments, overlapping loads, failures, and the filter choices.

#include "core/dot_env.h"
#include "pages/apartment_selection_page/bloc/apartment_info_bloc.h"
#include "pages/apartment_selection_page/bloc/filter_data_bloc.h"
#include "services/server_api.h"
#include "support/http_test_server.h"
#include "support/log_capture.h"

#include <QFile>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <iostream>
#include <thread>

namespace marlowen::test {
namespace {

using Json = nlohmann::ordered_json;

// A file that can't be opened only records a test failure here. The parse that follows then gets
// no text and throws, so a wrong fixture name ends the test with an exception.
Json fixtureJson(const char* name)
{
    QFile file{QStringLiteral(MARLOWEN_SOURCE_DIR "/tests/fixtures/server/") + QString::fromLatin1(name)};
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return Json::parse(file.readAll().toStdString());
}

// The house goes into the apartment's article, and the holder needs a section of that title to
// complete the apartment. "3.1" and "4.1.2" have one in sectionsAnswer(), "9.9" has none.
struct Flat {
    std::int64_t id;
    std::string house;
    std::int64_t price;
};
struct Floor {
    std::int64_t number;
    std::int64_t totalFloors;
    std::vector<Flat> flats;
};

// Floors in the back-end's form, made from the fixture's first floor and apartment.
std::string floorsAnswer(const std::vector<Floor>& floors)
{
    // Each floor and apartment starts as a copy of a fixture entry, so the fields not set below
    // keep realistic values and the parser gets complete objects.
    const Json sample = fixtureJson("floors.json").at(0);
    Json answer = Json::array();
    for (const Floor& floor : floors) {
        Json item = sample;
        item["number"] = floor.number;
        item["total_floors"] = floor.totalFloors;
        // Drops the fixture's own apartments; without this they would appear in the list next to
        // the ones the test names.
        item["flat_set"] = Json::array();
        for (const Flat& flat : floor.flats) {
            Json apartment = sample.at("flat_set").at(0);
            apartment["id"] = flat.id;
            // House "3.1" gives "ML-3.1-2-7". Only the middle part varies between apartments.
            apartment["article"] = "ML-" + flat.house + "-2-7";
            apartment["actual_price"] = flat.price;
            item["flat_set"].push_back(apartment);
        }
        answer.push_back(item);
    }
    return answer.dump();
}

// Sections titled "3.1" and "4.1.2", then a second "3.1" with another stage (never used: the
// first section of a title wins).
std::string sectionsAnswer()
{
    Json sections = fixtureJson("sections.json");
    // A full copy keeps the first section's title. Its own id and stage, set below, let a test see
    // which of the two sections was used.
    Json duplicate = sections.at(0);
    duplicate["id"] = 548; // an id the placement table knows
    duplicate["stage_rve_plan"] = "Другая";
    sections.push_back(duplicate);
    return sections.dump();
}

// Keeps the list's order, so comparing the result checks the sorting as well as which apartments
// are there.
std::vector<std::int64_t> ids(const FlatList& flats)
{
    std::vector<std::int64_t> result;
    for (const auto& flat : flats) {
        result.push_back(flat->id);
    }
    return result;
}

// Runs a real ApartmentInfoBloc and ServerApi against a local HTTP server. Tests set the answer
// bodies, status and delays, start a load, then look at the requests the server recorded and the
// states collected in published_. The bloc refers to the api, so it is declared after it and
// destroyed before it.
class ApartmentListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The handlers read the members when a request comes in, not when they are registered, so
        // a test can change an answer between two loads.
        server_.handlePrefix("/api/building_masterplan", [this](const RecordedRequest&) {
            return CannedResponse{sectionsStatus_, "application/json", sectionsBody_};
        });
        server_.handlePrefix("/api/floor_masterplan", [this](const RecordedRequest& request) {
            // The filtered query carries the filter's parameters; the plain one does not.
            const bool filtered{request.target.find("floor_0=") != std::string::npos};
            const int delay{filtered ? filteredDelayMs_.load() : allDelayMs_.load()};
            // Only the floors answer is held back; sections are answered without delay. Giving the
            // two kinds of load different delays decides which one finishes first.
            std::this_thread::sleep_for(std::chrono::milliseconds(delay));
            return CannedResponse{200, "application/json", filtered ? filteredBody_ : allBody_};
        });
        api_ = ServerApi::fromEnvironment(DotEnv::parse(QStringLiteral("BASE_URL=") + server_.origin()));
        bloc_ = std::make_unique<ApartmentInfoBloc>(*api_);
        // Stores a copy of the state at every signal. This keeps short-lived states that a look at
        // the final state would miss.
        QObject::connect(bloc_.get(), &StateHolder::stateChanged, [this] { published_.push_back(bloc_->state()); });
    }

    void TearDown() override
    {
        if (HasFailure()) {
            std::cerr << "log:\n"
                      << log_.lines().join(u'\n').toStdString() << '\n';
        }
    }

    [[nodiscard]] std::vector<std::string> paths() const
    {
        std::vector<std::string> result;
        for (const RecordedRequest& request : server_.requests()) {
            result.push_back(request.path);
        }
        return result;
    }

    // Returns at once if the holder is already loaded. After a second load it is only meaningful
    // because starting a load takes the holder out of the loaded state.
    [[nodiscard]] bool waitLoaded(int timeoutMs = 5000) const
    {
        return waitUntil([this] { return bloc_->loaded(); }, timeoutMs);
    }

    // An empty result means either a loaded list without apartments or a holder that is not
    // loaded, so tests wait for the load first.
    [[nodiscard]] FlatList loadedFlats() const
    {
        const auto* state{std::get_if<LoadedApartmentState>(&bloc_->state())};
        return state != nullptr ? state->flats : FlatList{};
    }

    // Counts the lists published since published_ was last cleared, which shows a second or
    // unwanted publication even when the final list is right.
    [[nodiscard]] int loadedCount() const
    {
        return static_cast<int>(std::count_if(published_.begin(), published_.end(),
                                              [](const auto& state) { return std::holds_alternative<LoadedApartmentState>(state); }));
    }

    LogCapture log_;
    HttpTestServer server_;
    std::string sectionsBody_{sectionsAnswer()};
    int sectionsStatus_{200};
    std::string allBody_;
    std::string filteredBody_;
    std::atomic<int> allDelayMs_{0};
    std::atomic<int> filteredDelayMs_{0};
    std::unique_ptr<ServerApi> api_;
    std::unique_ptr<ApartmentInfoBloc> bloc_;
    std::vector<ApartmentInfoState> published_;
};

TEST_F(ApartmentListTest, LoadAllAsksSectionsFirstAndCompletesEachApartment)
{
    // Prices 300 and 100 on floor 2 and 200 on floor 5 must come out as 2, 3, 1. The order crosses
    // the floors, so sorting within each floor would not pass.
    allBody_ = floorsAnswer({{2, 17, {{1, "3.1", 300}, {2, "4.1.2", 100}}}, {5, 25, {{3, "3.1", 200}}}});
    bloc_->queryApartmentsInfo();
    ASSERT_TRUE(waitLoaded());

    EXPECT_EQ(paths(), (std::vector<std::string>{"/api/building_masterplan", "/api/floor_masterplan"}));
    EXPECT_TRUE(std::holds_alternative<LoadingApartmentState>(published_.front()));
    const FlatList flats{loadedFlats()};
    ASSERT_EQ(ids(flats), (std::vector<std::int64_t>{2, 3, 1})); // lowest price first
    EXPECT_EQ(flats[0]->stageRvePlan, QStringLiteral("Сдача в I кв. 2028"));
    EXPECT_EQ(flats[0]->numberFloor, 2);
    EXPECT_EQ(flats[0]->totalFloors, 17);
    // First section titled "3.1", not the later duplicate.
    EXPECT_EQ(flats[1]->stageRvePlan, QStringLiteral("Сдача в I кв. 2028"));
    // The floor number and the total are set on the floor in the answer, so the holder has to
    // carry them over to each of its apartments.
    EXPECT_EQ(flats[1]->numberFloor, 5);
    EXPECT_EQ(flats[1]->totalFloors, 25);
    EXPECT_EQ(bloc_->count(), 3);
    EXPECT_EQ(bloc_->countText(), QStringLiteral("3 квартир"));
    ASSERT_NE(bloc_->findApartment(3), nullptr);
    EXPECT_EQ(bloc_->findApartment(3)->numberFloor, 5);
    EXPECT_EQ(bloc_->findApartment(42), nullptr);
}

TEST_F(ApartmentListTest, LoadByFilterAsksFloorsFirstWithTheStoredChoicesUnchanged)
{
    filteredBody_ = floorsAnswer({{3, 17, {{7, "3.1", 500}}}});
    bloc_->add(FilterPriceSave{9000000.0, 1000000.0}); // above its maximum: kept as it is
    // Neither a room list nor a euro choice: the query must be built with a null list.
    bloc_->add(FilterRoomSave{nullptr, std::nullopt});
    bloc_->filterApartmentInfo();
    ASSERT_TRUE(waitLoaded());

    EXPECT_EQ(paths(), (std::vector<std::string>{"/api/floor_masterplan", "/api/building_masterplan"}));
    const std::string target{server_.requests().front().target};
    // The ".0" is part of the check: prices go out as decimal numbers. The first value stays
    // price_0 although it is the larger one.
    EXPECT_NE(target.find("price_0=9000000.0"), std::string::npos) << target;
    EXPECT_NE(target.find("price_1=1000000.0"), std::string::npos) << target;
    EXPECT_EQ(ids(loadedFlats()), (std::vector<std::int64_t>{7}));
}

TEST_F(ApartmentListTest, SortChoiceOrdersBothLoads)
{
    // Prices 200, 300 and 100 for ids 1, 2 and 3 give each ordering its own result: rising is 3,
    // 1, 2, falling is 2, 1, 3, and the server's order is 1, 2, 3.
    const std::string body{floorsAnswer({{2, 17, {{1, "3.1", 200}, {2, "3.1", 300}}}, {3, 17, {{3, "3.1", 100}}}})};
    allBody_ = body;
    filteredBody_ = body;
    struct Case {
        int sort;
        bool filtered;
        std::vector<std::int64_t> expected;
    };
    // Choice 0 sorts by rising price and 1 by falling price. Values outside these, here 7 and -1,
    // leave the apartments in the order the server sent them.
    for (const Case& c : {Case{1, false, {2, 1, 3}}, Case{1, true, {2, 1, 3}}, Case{0, true, {3, 1, 2}}, Case{7, false, {1, 2, 3}},
                          Case{-1, true, {1, 2, 3}}}) {
        bloc_->add(FilterSortListSave{c.sort});
        if (c.filtered) {
            bloc_->filterApartmentInfo();
        } else {
            bloc_->queryApartmentsInfo();
        }
        ASSERT_TRUE(waitUntil([this] { return bloc_->loaded(); })) << c.sort;
        EXPECT_EQ(ids(loadedFlats()), c.expected) << "sort " << c.sort << (c.filtered ? " filtered" : " all");
    }
}

TEST_F(ApartmentListTest, NoFloorsPublishesAnEmptyList)
{
    // No floors is a valid answer and ends in the loaded state. An empty section list with an
    // apartment to complete does not, as the failure cases below show.
    allBody_ = "[]";
    bloc_->queryApartmentsInfo();
    ASSERT_TRUE(waitLoaded());
    EXPECT_TRUE(loadedFlats().empty());
    EXPECT_EQ(bloc_->countText(), QStringLiteral("0 квартир"));
}

TEST_F(ApartmentListTest, AnOvertakenLoadNeverPublishes)
{
    allBody_ = floorsAnswer({{2, 17, {{1, "3.1", 100}, {2, "3.1", 200}}}});
    filteredBody_ = floorsAnswer({{4, 17, {{10, "3.1", 100}}}});

    // The slow load started first; the newer one answers first and is the one shown.
    allDelayMs_ = 600;
    bloc_->queryApartmentsInfo();
    bloc_->filterApartmentInfo();
    ASSERT_TRUE(waitLoaded());
    EXPECT_EQ(ids(loadedFlats()), (std::vector<std::int64_t>{10}));
    // Each load makes two requests. The overtaken one still sends both, and only its result is
    // dropped.
    ASSERT_TRUE(waitUntil([this] { return server_.requests().size() == 4; }));
    (void)waitUntil([] { return false; }, 300); // the old answers arrive and are dropped
    EXPECT_EQ(ids(loadedFlats()), (std::vector<std::int64_t>{10}));
    // The right list at the end could hide a wrong one shown briefly before it; the count rules
    // that out.
    EXPECT_EQ(loadedCount(), 1);

    // The newer load is the slow one: the first one's answer is not published either.
    published_.clear();
    allDelayMs_ = 0;
    filteredDelayMs_ = 600;
    bloc_->queryApartmentsInfo();
    bloc_->filterApartmentInfo();
    // The holder may still be loaded from the first half, so this waits for a new publication
    // instead of loaded(). If the overtaken load published, ids 1 and 2 would turn up here.
    ASSERT_TRUE(waitUntil([this] { return loadedCount() == 1; }, 5000));
    EXPECT_EQ(ids(loadedFlats()), (std::vector<std::int64_t>{10}));
    // The holder's own list must not keep the two apartments of the overtaken load either.
    EXPECT_EQ(bloc_->flats().size(), 1u);
    (void)waitUntil([] { return false; }, 200);
    EXPECT_EQ(loadedCount(), 1);
}

TEST_F(ApartmentListTest, FailuresLeaveTheHolderLoading)
{
    struct Case {
        const char* what;
        std::string floors;
        int sectionsStatus;
        std::string sections;
        std::size_t appended; // what the holder's list keeps
    };
    // In the first case apartment 1 is completed and appended before house "9.9" finds no section,
    // so one entry stays. In the others the load fails before anything is appended.
    const std::vector<Case> cases{
        {"unknown house", floorsAnswer({{2, 17, {{1, "3.1", 100}}}, {3, 17, {{2, "9.9", 100}}}}), 200, sectionsAnswer(), 1},
        {"no sections", floorsAnswer({{2, 17, {{1, "3.1", 100}}}}), 200, "[]", 0},
        {"server error", floorsAnswer({{2, 17, {{1, "3.1", 100}}}}), 500, "{}", 0},
        {"broken floors", "[{\"id\": 1}]", 200, sectionsAnswer(), 0},
    };
    for (const Case& c : cases) {
        allBody_ = c.floors;
        sectionsStatus_ = c.sectionsStatus;
        sectionsBody_ = c.sections;
        published_.clear();
        // The server's record grows over all the cases, so the requests of this load are counted
        // from here. A load that stops after its first request only uses up the wait below.
        const auto before{server_.requests().size()};
        bloc_->queryApartmentsInfo();
        // A failed load publishes no state of its own, so its log line is the only sign that it
        // has ended.
        ASSERT_TRUE(waitUntil([&] { return log_.contains(QStringLiteral("ApartmentInfoBloc")) || log_.contains(QStringLiteral("[---")); }))
            << c.what;
        (void)waitUntil([&] { return server_.requests().size() >= before + 2; }, 500);
        (void)waitUntil([] { return false; }, 100);
        EXPECT_EQ(bloc_->kind(), ApartmentInfoBloc::Kind::Loading) << c.what;
        EXPECT_EQ(loadedCount(), 0) << c.what;
        // The list is not rolled back after a failure. The next case expects 0 after this one's 1,
        // so entries left by an earlier load must not carry over.
        EXPECT_EQ(bloc_->flats().size(), c.appended) << c.what;
        // Without this the next case's wait would be met at once by this case's log line.
        log_.clear();
    }
}

TEST_F(ApartmentListTest, SavesStoreTheirValuesAndPublishNothing)
{
    const ChoiceList rooms{makeChoiceList({2, -1})};
    const ChoiceList buildings{makeChoiceList({548})};
    bloc_->filterUserDataLoad();
    const auto* loaded{std::get_if<LoadedFilterUserDataState>(&bloc_->state())};
    ASSERT_NE(loaded, nullptr);
    // The state points at the stored choices and is not a snapshot of them.
    EXPECT_EQ(loaded->filter, &bloc_->filter()); // the holder's own object
    EXPECT_EQ(bloc_->filter().rooms, nullptr);
    EXPECT_EQ(bloc_->filter().sort, 0);
    EXPECT_FALSE(bloc_->filter().minPrice.has_value());

    // Drops the state published by filterUserDataLoad(), so that anything found below comes from
    // the saves.
    published_.clear();
    bloc_->add(FilterRoomSave{rooms, true});
    bloc_->add(FilterBuildingSave{buildings});
    // The lower bound is above the upper one on purpose: the two are stored as given, neither
    // swapped nor limited.
    bloc_->add(FilterFloorSave{12, 3});
    bloc_->add(FilterSortListSave{1});
    EXPECT_TRUE(published_.empty());
    EXPECT_EQ(bloc_->filter().rooms, rooms); // the same list object
    EXPECT_EQ(bloc_->filter().buildings, buildings);
    EXPECT_EQ(bloc_->filter().euro, true);
    EXPECT_EQ(bloc_->filter().floorFrom, 12);
    EXPECT_EQ(bloc_->filter().floorTo, 3);
    EXPECT_EQ(bloc_->filter().sort, 1);
    rooms->push_back(3); // a chip changing its list changes the stored choice
    EXPECT_EQ(bloc_->filter().rooms->size(), 3u);
    // Neither reading the choices nor saving them contacts the server; only a load does.
    EXPECT_TRUE(server_.requests().empty());
}

TEST(FilterDataBlocTest, PublishesTheFacetsOrStaysLoading)
{
    HttpTestServer server;
    QFile facets{QStringLiteral(MARLOWEN_SOURCE_DIR "/tests/fixtures/server/facets.json")};
    ASSERT_TRUE(facets.open(QIODevice::ReadOnly));
    const std::string body{facets.readAll().toStdString()};
    std::atomic<int> status{200};
    // The body stays the same valid facets throughout, so the later requests can fail only because
    // of their status.
    server.handlePrefix("/api/building_group/facets", [&](const RecordedRequest&) { return CannedResponse{status.load(), "application/json", body}; });
    const auto api{ServerApi::fromEnvironment(DotEnv::parse(QStringLiteral("BASE_URL=") + server.origin()))};
    FilterDataBloc bloc{*api};
    LogCapture log;

    bloc.requestFilterData();
    EXPECT_TRUE(std::holds_alternative<FilterDataLoading>(bloc.state()));
    ASSERT_TRUE(waitUntil([&] { return bloc.loaded(); }));
    ASSERT_NE(bloc.facets(), nullptr);
    EXPECT_EQ(bloc.facets()->building.size(), 8u);

    // 204 is a success code in HTTP, yet it must not count as loaded here. The first request
    // succeeded, so these two are the server's second and third.
    for (const int failing : {204, 500}) {
        status = failing;
        bloc.requestFilterData();
        // A new request leaves the loaded state at once, before any answer, so the facets of the
        // earlier request no longer count as loaded.
        EXPECT_FALSE(bloc.loaded());
        (void)waitUntil([&] { return server.requests().size() == (failing == 204 ? 2u : 3u); });
        (void)waitUntil([] { return false; }, 200);
        EXPECT_TRUE(std::holds_alternative<FilterDataLoading>(bloc.state())) << failing;
    }
}

} // namespace
} // namespace marlowen::test
