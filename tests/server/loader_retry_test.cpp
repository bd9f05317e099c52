// The four screen loaders against a back-end that fails and then heals (the tests' fake): a
// failed load is sent again while the loader's screen is shown, failed retries leave the
// screen's state alone, and the first answer fills it as a first load would.

#include "core/screen_presence.h"
#include "models/decode_error.h"
#include "pages/apartment_selection_page/bloc/apartment_info_bloc.h"
#include "pages/apartment_selection_page/bloc/filter_data_bloc.h"
#include "pages/main_page/bloc/load_house_bloc.h"
#include "pages/section_page/bloc/load_section_bloc.h"
#include "server_test_support.h"
#include "services/server_api.h"
#include "support/fake_sales_backend.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace marlowen::test {
namespace {

using namespace std::chrono_literals;

// Both tests run a real loader against FakeSalesBackend. The first walks the table kLoaders, whose
// rows hide the concrete loader behind StateHolder and a few functions, and repeats each row with
// three failures: it fills the fake, makes one read fail, shortens the waits, starts the load,
// watches the retries and then heals the fake. The second uses LoadHouseBloc directly while
// another route is shown. OneScreen decides what counts as shown: only the route equal to its
// string, so the string is set before a load starts.
class OneScreen : public ScreenPresence {
public:
    [[nodiscard]] bool isShown(const QString& route) const override { return route == shown; }
    QString shown;
};

std::string fixtureText(const char* name)
{
    return fixture(name);
}

// One row of kLoaders. The functions of a row belong together: load, filled and retry cast the
// holder to the type that the same row's make created.
struct LoaderCase {
    const char* name;
    const char* route;
    // The name under which the fake both fails a read and counts it, so fail() and readsOf() must
    // be given the same text.
    const char* failingRead;
    // Makes the loader, starts its load and tells whether its screen is filled.
    std::function<std::unique_ptr<StateHolder>(SalesBackend&, ScreenPresence*)> make;
    std::function<void(StateHolder&)> load;
    std::function<bool(StateHolder&)> filled;
    // Hands out a reference because the test sets the waits on it and then polls its attempts; a
    // copy would not follow the holder's retries.
    std::function<LoadRetry&(StateHolder&)> retry;
};

// The cast is unchecked. Passing a holder made by another row is undefined behaviour, not a failed
// test.
template <class Holder>
Holder& as(StateHolder& holder)
{
    return static_cast<Holder&>(holder);
}

// The last two rows share a route and differ in the read that fails. The sections row loads house
// 17, the key under which the test stores its sections.
const LoaderCase kLoaders[]{
    {"houses", "MainRoute", "getHouse",
     [](SalesBackend& b, ScreenPresence* p) { return std::make_unique<LoadHouseBloc>(b, p); },
     [](StateHolder& h) { as<LoadHouseBloc>(h).queryLoadHouse(); },
     [](StateHolder& h) { return !as<LoadHouseBloc>(h).houses().isEmpty(); },
     [](StateHolder& h) -> LoadRetry& { return as<LoadHouseBloc>(h).retry(); }},
    {"sections", "SectionRoute", "getSections",
     [](SalesBackend& b, ScreenPresence* p) { return std::make_unique<LoadSectionBloc>(b, p); },
     [](StateHolder& h) { as<LoadSectionBloc>(h).queryLoadSection(17); },
     [](StateHolder& h) { return !as<LoadSectionBloc>(h).sections().isEmpty(); },
     [](StateHolder& h) -> LoadRetry& { return as<LoadSectionBloc>(h).retry(); }},
    {"apartments", "ApartmentSelectionRoute", "getApartment",
     [](SalesBackend& b, ScreenPresence* p) { return std::make_unique<ApartmentInfoBloc>(b, p); },
     [](StateHolder& h) { as<ApartmentInfoBloc>(h).queryApartmentsInfo(); },
     [](StateHolder& h) { return as<ApartmentInfoBloc>(h).loaded() && as<ApartmentInfoBloc>(h).count() > 0; },
     [](StateHolder& h) -> LoadRetry& { return as<ApartmentInfoBloc>(h).retry(); }},
    {"facets", "ApartmentSelectionRoute", "getFilterData",
     [](SalesBackend& b, ScreenPresence* p) { return std::make_unique<FilterDataBloc>(b, p); },
     [](StateHolder& h) { as<FilterDataBloc>(h).requestFilterData(); },
     [](StateHolder& h) { return as<FilterDataBloc>(h).loaded(); },
     [](StateHolder& h) -> LoadRetry& { return as<FilterDataBloc>(h).retry(); }},
};

// Four loaders with three failures make twelve runs. Each run has its own fake, screen and log, so
// the counts of reads and log lines start afresh.
TEST(LoaderRetryTest, AFailedLoadIsSentAgainWhileItsScreenIsShownAndFillsIt)
{
    // A failure with no HTTP status, one with status 500, and an answer that arrived but did not
    // decode. A loader that retried only network failures would not pass the third.
    const std::exception_ptr failures[]{
        std::make_exception_ptr(NetworkFailure{ClientFailure{QStringLiteral("connection refused"), QUrl{}, std::nullopt}}),
        std::make_exception_ptr(NetworkFailure{ClientFailure{QStringLiteral("HTTP status 500"), QUrl{}, 500}}),
        std::make_exception_ptr(DecodeError{DecodeError::Kind::Shape, "[0].id", "missing key"}),
    };
    for (const LoaderCase& c : kLoaders) {
        for (const std::exception_ptr& failure : failures) {
            FakeSalesBackend backend;
            backend.houses = infoHouseFromJson(fixtureText("houses.json"));
            backend.sections[17] = infoSectionFromJson(fixtureText("sections.json"));
            backend.floors = infoApartmentFromJson(fixtureText("floors.json"));
            // A section titled as each apartment's house, which completing the list needs.
            for (const InfoApartment& floor : backend.floors) {
                for (const auto& flat : floor.flatSet) {
                    // Copies a decoded section so that only its title differs. One is added per
                    // flat, so flats of the same house add the same title again.
                    InfoSection section{backend.sections[17].front()};
                    section.title = flat->numberHome;
                    backend.sections[0].push_back(section);
                }
            }
            backend.facets = filterDataModelFromJson(fixtureText("facets.json"));
            backend.fail(c.failingRead, failure);
            OneScreen screens;
            screens.shown = QString::fromLatin1(c.route);
            LogCapture log;

            auto holder{c.make(backend, &screens)};
            // Set before the load, so that the wait after the first failure is already short.
            c.retry(*holder).setWaits(5ms, 40ms);
            c.load(*holder);
            // Failing retries publish nothing and log no line each.
            ASSERT_TRUE(waitUntil([&] { return c.retry(*holder).attempts() >= 3; })) << c.name;
            // The spy starts only after three attempts, so whatever the failed first load
            // published is not counted. The attempts from three to five must then pass without a
            // state change.
            QSignalSpy states{holder.get(), &StateHolder::stateChanged};
            ASSERT_TRUE(waitUntil([&] { return c.retry(*holder).attempts() >= 5; })) << c.name;
            EXPECT_EQ(states.count(), 0) << c.name;
            EXPECT_FALSE(c.filled(*holder)) << c.name;
            EXPECT_LE(log.lines().filter(QStringLiteral("Unhandled error")).size(), 1) << c.name << ": only the screen's own load reports";

            // No second load is started here: a retry already under way has to pick up the answer.
            backend.heal();
            EXPECT_TRUE(waitUntil([&] { return c.filled(*holder); })) << c.name;
            EXPECT_FALSE(c.retry(*holder).retrying()) << c.name;
            const int reads = backend.readsOf(c.failingRead);
            // The wait is meant to run out: any read beyond the count just taken would end it
            // early and fail the test.
            EXPECT_FALSE(waitUntil([&] { return backend.readsOf(c.failingRead) > reads; }, 200)) << c.name << ": nothing after the answer";
        }
    }
}

TEST(LoaderRetryTest, ARetryNeverStartsWhileAnotherScreenIsShown)
{
    FakeSalesBackend backend;
    backend.fail("getHouse", std::make_exception_ptr(NetworkFailure{ClientFailure{QStringLiteral("refused"), QUrl{}, std::nullopt}}));
    OneScreen screens;
    screens.shown = QStringLiteral("MenuRoute");
    LoadHouseBloc holder{backend, &screens};
    holder.retry().setWaits(5ms, 5ms);
    QSignalSpy loaded{&holder, &LoadHouseBloc::housesLoaded};
    holder.queryLoadHouse();
    // wait() only notices a signal that arrives after it is called, so the loader must report from
    // the event loop. It also makes sure the failure has been handled before retrying() is
    // checked.
    ASSERT_TRUE(loaded.wait()) << "the failed load shows the empty plan";
    EXPECT_FALSE(holder.retry().retrying());
    // The first load accounts for one read, so a second one would be a retry.
    EXPECT_FALSE(waitUntil([&] { return backend.readsOf("getHouse") > 1; }, 200));
}

} // namespace
} // namespace marlowen::test
