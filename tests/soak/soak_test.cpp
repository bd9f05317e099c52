// Thousands of visits through the screens: the master plan with its lights, a house card, the
// section screen and back, the apartment selection with its filter panel, the about screen.
// After a warm-up the resident memory must stay put; under LeakSanitizer the run ends with
// nothing leaked.
//
// MARLOWEN_SOAK_CYCLES sets the number of cycles (a short run by default; the labelled soak
// run in CI takes 2000).

#include "faults/fault_kiosk.h"
#include "marlowen_app.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace marlowen::test {
namespace {

constexpr int kWarmUpCycles = 25;
constexpr int kDefaultCycles = 30;

// Resident memory once what is freed has been freed: deferred deletions run, and glibc gives
// back the free pages it keeps in its arenas (how many it keeps depends on which threads freed
// what, and would otherwise swing the figure by tens of MB between runs).
qint64 retainedKb()
{
    (void)waitUntil([] { return false; }, 200);
#if defined(__GLIBC__)
    (void)malloc_trim(0);
#endif
    return processStatusKb("VmRSS");
}

int cycleCount()
{
    bool ok = false;
    const int cycles = qEnvironmentVariableIntValue("MARLOWEN_SOAK_CYCLES", &ok);
    return ok && cycles > 0 ? cycles : kDefaultCycles;
}

bool selectionLoaded(KioskFixture& kiosk)
{
    QQuickItem* count = kiosk.find(QStringLiteral("foundCount"));
    return count != nullptr && kiosk.find(QStringLiteral("selectionProgress")) == nullptr && !count->property("text").toString().isEmpty();
}

// One visitor's round. Returns false (with a failure recorded) when a screen did not come.
bool cycle(FaultKiosk& faults)
{
    KioskFixture& kiosk = faults.kiosk();
    if (!faults.openMasterPlan()) {
        ADD_FAILURE() << "the houses did not load";
        return false;
    }
    QQuickItem* house = kiosk.waitFor(QStringLiteral("overlay_17"));
    if (house == nullptr) {
        ADD_FAILURE() << "no houses on the master plan";
        return false;
    }
    faults.tap(house);
    faults.tap(QStringLiteral("infoButton_17"));
    // The marker toggles the card, and the card may still be open from the last visit.
    if (kiosk.waitFor(QStringLiteral("houseCard_17"), 1000) == nullptr) {
        faults.tap(QStringLiteral("infoButton_17"));
    }
    faults.tap(QStringLiteral("chooseSection_17"));
    QQuickItem* section = kiosk.waitFor(QStringLiteral("overlay_548"));
    if (section == nullptr) {
        ADD_FAILURE() << "no sections on the house plan";
        return false;
    }
    faults.tap(section);
    faults.tap(QStringLiteral("buttonBack"));
    if (kiosk.waitFor(QStringLiteral("MainScreen")) == nullptr) {
        ADD_FAILURE() << "back did not return to the master plan";
        return false;
    }

    faults.openFromMenu(QStringLiteral("ApartmentSelectionRoute"));
    if (!waitUntil([&] { return selectionLoaded(kiosk); }, 20000)) {
        ADD_FAILURE() << "the apartment list did not load\n"
                      << kiosk.log().lines().mid(kiosk.log().lines().size() - 15).join(u'\n').toStdString();
        return false;
    }
    faults.tap(QStringLiteral("openFilterButton"));
    faults.tap(QStringLiteral("filterCloseButton"));
    if (!waitUntil([&] { return selectionLoaded(kiosk); }, 20000)) {
        ADD_FAILURE() << "the filtered list did not load\n"
                      << kiosk.log().lines().mid(kiosk.log().lines().size() - 15).join(u'\n').toStdString();
        return false;
    }
    faults.openFromMenu(QStringLiteral("AboutProjectRoute"));
    return kiosk.waitFor(QStringLiteral("AboutProjectScreen")) != nullptr;
}

TEST(SoakTest, ThousandsOfVisitsLeaveTheResidentMemoryWhereItWas)
{
    FaultKiosk faults;
    KioskFixture& kiosk = faults.kiosk();
    ASSERT_TRUE(faults.activate());
    ASSERT_TRUE(faults.serve());
    // Page transitions only cost time here: the pages, holders and requests are the same.
    if (QObject* stack = kiosk.app()->rootItem()->findChild<QObject*>(QStringLiteral("navigationStack"))) {
        for (const char* transition : {"pushEnter", "pushExit", "popEnter", "popExit", "replaceEnter", "replaceExit"}) {
            stack->setProperty(transition, QVariant{});
        }
    }

    const int cycles = cycleCount();
    for (int i = 0; i < kWarmUpCycles; ++i) {
        ASSERT_TRUE(cycle(faults)) << "warm-up cycle " << i;
    }
    kiosk.log().clear();
    const qint64 before = retainedKb();
    const auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < cycles; ++i) {
        ASSERT_TRUE(cycle(faults)) << "cycle " << i;
        if (i % 100 == 99) {
            // The developer log of a long run is not what is measured.
            kiosk.log().clear();
        }
    }
    const qint64 after = retainedKb();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cout << "[soak] " << cycles << " cycles in " << seconds << " s; VmRSS before " << before << " kB, after " << after << " kB, growth " << (after - before)
              << " kB" << std::endl;
    RecordProperty("rss_before_kb", std::to_string(before));
    RecordProperty("rss_after_kb", std::to_string(after));
    ASSERT_GT(before, 0);

    // The bound: after the warm-up every cache that fills on first use is full (QML types,
    // pictures, glyphs, the network manager's connections), so what is left is allocator noise:
    // fragments of the arenas that cannot be given back, a few MB either way.
    // 24 MB stays above that noise and below what a leak of 12 kB per cycle (a card's worth
    // of records or one plan drawing) leaves after 2000 cycles. AddressSanitizer keeps freed
    // memory in quarantine, so its RSS says nothing; there LeakSanitizer does the checking.
    if (!underAddressSanitizer()) {
        EXPECT_LE(after - before, 24 * 1024) << "VmRSS grew from " << before << " kB to " << after << " kB over " << cycles << " cycles";
    }
}

} // namespace
} // namespace marlowen::test
