// A screen whose load failed fills by itself once the back-end answers again: the failed load
// is sent again while the screen is shown, quietly (no failure line per attempt), and its
// answer is taken as a first load would be, lights included. Meanwhile the screen shows what
// a failed load leaves it with.

#include "faults/fault_kiosk.h"

#include "blocs.h"
#include "core/load_retry.h"
#include "pages/apartment_selection_page/bloc/apartment_info_bloc.h"
#include "pages/apartment_selection_page/bloc/filter_data_bloc.h"
#include "pages/main_page/bloc/load_house_bloc.h"
#include "pages/section_page/bloc/load_section_bloc.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace marlowen::test {
namespace {

using namespace std::chrono_literals;

// Down means nothing answers when the screen loads. The other two keep the back-end up and break
// only the path that pathOf() gives.
enum class Fault { Down,
                   Status500,
                   Undecodable };
enum class Screen { Houses,
                    Sections,
                    Apartments,
                    Facets };

// The name doubles as the test's suffix, so it must be unique and hold only letters, digits and
// underscores.
struct RetryCase {
    const char* name;
    Fault fault;
    Screen screen;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the struct's
// raw bytes.
void PrintTo(const RetryCase& c, std::ostream* out)
{
    *out << c.name;
}

// The result is the key under which a fault is set, so one read fails while the reads that lead to
// its screen still succeed. The empty string is reached only by a value outside the enum.
const char* pathOf(Screen screen)
{
    switch (screen) {
    case Screen::Houses:
        return "/api/building_groups";
    case Screen::Sections:
        return "/api/building_masterplan";
    case Screen::Apartments:
        return "/api/floor_masterplan";
    case Screen::Facets:
        return "/api/building_group/facets";
    }
    return "";
}

// Gives the retry state of the bloc behind the screen. The test holds the reference to its end and
// reads it both while the load fails and after recovery.
LoadRetry& retryOf(Screen screen)
{
    BlocScope& scope = *Blocs::rootScope();
    switch (screen) {
    case Screen::Houses:
        return scope.get<LoadHouseBloc>().retry();
    case Screen::Sections:
        return scope.get<LoadSectionBloc>().retry();
    case Screen::Apartments:
        return scope.get<ApartmentInfoBloc>().retry();
    case Screen::Facets:
        return scope.get<FilterDataBloc>().retry();
    }
    // There is no object a reference could be bound to here, so a value outside the enum ends the
    // process.
    std::abort();
}

// Counts the item itself and its descendants. An item is not visible when its parent isn't, so
// stopping at a hidden item skips nothing that is on screen.
int visibleOverlays(QQuickItem* item)
{
    if (item == nullptr || !item->isVisible()) {
        return 0;
    }
    int found = item->objectName().startsWith(QStringLiteral("overlay_")) ? 1 : 0;
    for (QQuickItem* child : item->childItems()) {
        found += visibleOverlays(child);
    }
    return found;
}

// All three are needed: the count may exist while progress is still shown, or before its text is
// set.
bool selectionLoaded(KioskFixture& kiosk)
{
    QQuickItem* count = kiosk.find(QStringLiteral("foundCount"));
    return count != nullptr && kiosk.find(QStringLiteral("selectionProgress")) == nullptr && !count->property("text").toString().isEmpty();
}

// Failure lines of the back-end's reads (plans the cards fetch meanwhile log their own).
qsizetype readFailures(FaultKiosk& faults)
{
    return faults.failureLines().filter(QStringLiteral("/api/")).size();
}

class LoadRetryFaultTest : public ::testing::TestWithParam<RetryCase> {};

// Runs in three steps: reach the screen with its load broken, check what it shows after a retry
// has failed too, then serve a healthy back-end and check that it fills without a tap.
TEST_P(LoadRetryFaultTest, TheShownScreenFillsByItselfOnceTheBackEndAnswers)
{
    const RetryCase& c = GetParam();
    FaultKiosk faults;
    KioskFixture& kiosk = faults.kiosk();
    ASSERT_TRUE(faults.activate());

    FaultBackend::Options broken;
    if (c.fault == Fault::Status500) {
        broken.faults.status[pathOf(c.screen)] = 500;
    } else if (c.fault == Fault::Undecodable) {
        broken.faults.malformed[pathOf(c.screen)] = "html";
    }
    // The screens before the one under test need the back-end; a back-end that is down goes
    // just before the screen's own load.
    const bool reachedThroughOthers = c.screen == Screen::Sections || c.screen == Screen::Facets;
    // houses_down and apartments_down skip this, so nothing has been served when their load
    // starts. sections_down and facets_down get a healthy back-end first, taken down later. The
    // 500 and undecodable cases serve the broken one from the start.
    if (c.fault != Fault::Down || reachedThroughOthers) {
        ASSERT_TRUE(faults.serve(c.fault == Fault::Down ? FaultBackend::Options{} : broken));
    }

    kiosk.log().clear();
    switch (c.screen) {
    case Screen::Houses:
        faults.openFromMenu(QStringLiteral("MainRoute"));
        break;
    case Screen::Sections:
        ASSERT_TRUE(faults.openMasterPlan());
        faults.tap(QStringLiteral("infoButton_17"));
        ASSERT_NE(kiosk.waitFor(QStringLiteral("chooseSection_17")), nullptr);
        if (c.fault == Fault::Down) {
            faults.takeBackendDown();
        }
        // Drops the lines logged on the way here, since the counts below expect those of this
        // screen's load alone.
        kiosk.log().clear();
        faults.tap(QStringLiteral("chooseSection_17"));
        ASSERT_NE(kiosk.waitFor(QStringLiteral("SectionScreen")), nullptr);
        break;
    case Screen::Apartments:
        faults.openFromMenu(QStringLiteral("ApartmentSelectionRoute"));
        break;
    case Screen::Facets:
        faults.openFromMenu(QStringLiteral("ApartmentSelectionRoute"));
        // The list must have its answer before the back-end goes, or its own load would fail as
        // well and add lines to the counts.
        ASSERT_TRUE(waitUntil([&] { return selectionLoaded(kiosk); }, 20000));
        if (c.fault == Fault::Down) {
            faults.takeBackendDown();
        }
        kiosk.log().clear();
        faults.tap(QStringLiteral("openFilterButton"));
        break;
    }

    // The screen's own load fails, and a retry of it fails too: the screen keeps showing what
    // a failed load leaves it with, and the retry adds no failure line of its own.
    LoadRetry& retry = retryOf(c.screen);
    // With 8 s or more as the next wait, recovery can take that long, so the limits used after it
    // must be larger.
    ASSERT_TRUE(waitUntil([&] { return retry.attempts() >= 1 && retry.nextWait() >= 8s; }, 15000)) << "no retry failed";
    EXPECT_EQ(kiosk.log().lines().filter(QStringLiteral("failed: trying again while the screen is shown")).size(), 1);
    const qsizetype failureLines = readFailures(faults);
    // Zero passes too, because only lines containing "/api/" are counted.
    EXPECT_LE(failureLines, 1) << "only the screen's own load logs its failure";
    switch (c.screen) {
    case Screen::Houses:
        EXPECT_EQ(visibleOverlays(kiosk.window()->contentItem()), 0);
        EXPECT_NE(kiosk.find(QStringLiteral("masterPlan")), nullptr);
        break;
    case Screen::Sections:
        // The houses did load in this case, so zero also requires that the master plan underneath
        // is hidden.
        EXPECT_EQ(visibleOverlays(kiosk.window()->contentItem()), 0);
        break;
    case Screen::Apartments:
        EXPECT_NE(kiosk.find(QStringLiteral("selectionProgress")), nullptr);
        EXPECT_EQ(kiosk.find(QStringLiteral("foundCount")), nullptr);
        break;
    case Screen::Facets:
        EXPECT_NE(kiosk.find(QStringLiteral("filterProgress")), nullptr);
        EXPECT_EQ(kiosk.find(QStringLiteral("filterControls")), nullptr);
        break;
    }

    // Healthy again: no tap, and the screen fills.
    const qsizetype allOnBefore = faults.linesWith(QStringLiteral("Command F999C1;")).size();
    // The all-on count is taken before this, as a retry may be answered at any time from here on.
    ASSERT_TRUE(faults.serve());
    const int waitMs = 20000;
    switch (c.screen) {
    case Screen::Houses:
        EXPECT_NE(kiosk.waitFor(QStringLiteral("overlay_146"), waitMs), nullptr);
        // Not polled, so it relies on the wait above. The exact number also catches overlays drawn
        // twice.
        EXPECT_EQ(visibleOverlays(kiosk.window()->contentItem()), 3);
        EXPECT_TRUE(waitUntil([&] { return faults.linesWith(QStringLiteral("Command F999C1;")).size() > allOnBefore; }))
            << "the houses' arrival switches the model's lights on, as a first load does";
        break;
    case Screen::Sections:
        EXPECT_NE(kiosk.waitFor(QStringLiteral("overlay_548"), waitMs), nullptr);
        // Checked without a wait, so the buttons must be there by the time the overlay is.
        EXPECT_NE(kiosk.find(QStringLiteral("sectionButton_545")), nullptr);
        break;
    case Screen::Apartments:
        EXPECT_TRUE(waitUntil([&] { return selectionLoaded(kiosk); }, waitMs));
        break;
    case Screen::Facets:
        EXPECT_NE(kiosk.waitFor(QStringLiteral("filterControls"), waitMs), nullptr);
        break;
    }
    EXPECT_FALSE(retry.retrying());
    EXPECT_EQ(kiosk.log().lines().filter(QStringLiteral("loaded again after")).size(), 1);
    // Compares with the count taken during the failure, so neither later retries nor the recovery
    // may add a line.
    EXPECT_EQ(readFailures(faults), failureLines) << faults.failureLines().join(u'\n').toStdString();
}

// Each of the 3 faults is paired with each of the 4 screens, 12 cases. A new screen also needs a
// branch in pathOf(), retryOf() and the test's three switches.
const RetryCase kRetryCases[]{
    {"houses_down", Fault::Down, Screen::Houses},
    {"houses_500", Fault::Status500, Screen::Houses},
    {"houses_undecodable", Fault::Undecodable, Screen::Houses},
    {"sections_down", Fault::Down, Screen::Sections},
    {"sections_500", Fault::Status500, Screen::Sections},
    {"sections_undecodable", Fault::Undecodable, Screen::Sections},
    {"apartments_down", Fault::Down, Screen::Apartments},
    {"apartments_500", Fault::Status500, Screen::Apartments},
    {"apartments_undecodable", Fault::Undecodable, Screen::Apartments},
    {"facets_down", Fault::Down, Screen::Facets},
    {"facets_500", Fault::Status500, Screen::Facets},
    {"facets_undecodable", Fault::Undecodable, Screen::Facets},
};

INSTANTIATE_TEST_SUITE_P(Faults, LoadRetryFaultTest, ::testing::ValuesIn(kRetryCases), [](const auto& info) { return std::string{info.param.name}; });

} // namespace
} // namespace marlowen::test
