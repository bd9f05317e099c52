// The kiosk against a sales back-end that is down, slow, answering errors or garbage. In each
// case the screens stay responsive (see FrameMeter for what is measured), show what the
// loaders leave them with, log the failure once, and load normally again once the back-end is
// back.

#include "faults/fault_kiosk.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace marlowen::test {
namespace {

void collect(QQuickItem* item, const std::function<bool(QQuickItem*)>& wanted, QList<QQuickItem*>& found)
{
    if (item == nullptr || !item->isVisible()) {
        return;
    }
    if (wanted(item)) {
        found << item;
    }
    for (QQuickItem* child : item->childItems()) {
        collect(child, wanted, found);
    }
}

QList<QQuickItem*> visibleItems(KioskFixture& kiosk, const std::function<bool(QQuickItem*)>& wanted)
{
    QList<QQuickItem*> found;
    collect(kiosk.window()->contentItem(), wanted, found);
    return found;
}

int houseOverlays(KioskFixture& kiosk)
{
    return static_cast<int>(visibleItems(kiosk, [](QQuickItem* item) { return item->objectName().startsWith(QStringLiteral("overlay_")); }).size());
}

bool selectionLoaded(KioskFixture& kiosk)
{
    QQuickItem* count = kiosk.find(QStringLiteral("foundCount"));
    return count != nullptr && kiosk.find(QStringLiteral("selectionProgress")) == nullptr && !count->property("text").toString().isEmpty();
}

// Failure lines: the bracketed lines of failed requests and commands, and the lines of errors
// that left a state holder's handler.
QStringList failures(KioskFixture& kiosk)
{
    QStringList lines;
    for (const QString& line : kiosk.log().lines()) {
        if ((line.startsWith(QStringLiteral("[--- ")) && line.endsWith(QStringLiteral(" ---]"))) || line.startsWith(QStringLiteral("Unhandled error in "))) {
            lines << line;
        }
    }
    return lines;
}

// The visitor goes on using the kiosk while the fault lasts: the lighting on the master plan
// (without houses there is the lighting menu), the menu, and back.
void driveThrough(FaultKiosk& faults)
{
    KioskFixture& kiosk = faults.kiosk();
    (void)faults.openMasterPlan();
    if (QQuickItem* house = kiosk.waitFor(QStringLiteral("overlay_17"), 1000)) {
        faults.tap(house);
        faults.tap(house);
    }
    faults.openFromMenu(QStringLiteral("AboutProjectRoute"));
    EXPECT_NE(kiosk.waitFor(QStringLiteral("AboutProjectScreen")), nullptr);
}

struct ApiFault {
    const char* name;
    std::function<void(demo::FaultOptions&)> set;
    // The screen whose loader meets the fault.
    const char* route;
    // Failure lines the one failed load leaves.
    int failureLines;
};

// Test names and failure messages show the case by its name.
void PrintTo(const ApiFault& fault, std::ostream* out)
{
    *out << fault.name;
}

class ApiFaultTest : public ::testing::TestWithParam<ApiFault> {};

TEST_P(ApiFaultTest, TheScreenShowsWhatItsLoaderLeavesAndRecovers)
{
    const ApiFault& fault = GetParam();
    FaultKiosk faults;
    KioskFixture& kiosk = faults.kiosk();
    ASSERT_TRUE(faults.activate());
    // The kiosk started with its back-end down: the master plan has no houses.
    ASSERT_NE(kiosk.waitFor(QStringLiteral("MainScreen")), nullptr);
    EXPECT_TRUE(kiosk.serialUntil("F999C1;").contains("F999C1;")) << "the all-on command goes out also without houses";

    FaultBackend::Options options;
    fault.set(options.faults);
    if (std::string{fault.name} != "down") {
        ASSERT_TRUE(faults.serve(options));
    }
    kiosk.log().clear();
    faults.meter().start();
    faults.openFromMenu(QString::fromLatin1(fault.route));
    const bool onMasterPlan = std::string{fault.route} == "MainRoute";
    if (onMasterPlan) {
        (void)waitUntil([&] { return kiosk.log().contains(QStringLiteral("Command F999C1;")); });
        EXPECT_EQ(houseOverlays(kiosk), 0);
        EXPECT_NE(kiosk.find(QStringLiteral("masterPlan")), nullptr);
        EXPECT_NE(kiosk.find(QStringLiteral("animatedMenu")), nullptr);
    } else {
        (void)waitUntil([&] { return failures(kiosk).size() >= fault.failureLines; });
        (void)waitUntil([] { return false; }, 300);
        EXPECT_NE(kiosk.find(QStringLiteral("selectionProgress")), nullptr) << "a failed load leaves the progress indicator";
        EXPECT_EQ(kiosk.find(QStringLiteral("foundCount")), nullptr);
    }
    const QStringList lines = failures(kiosk);
    EXPECT_EQ(lines.size(), fault.failureLines) << lines.join(u'\n').toStdString();
    driveThrough(faults);
    faults.expectResponsive(fault.name);
    EXPECT_EQ(failures(kiosk).size(), lines.size() + (onMasterPlan ? fault.failureLines : 0)) << failures(kiosk).join(u'\n').toStdString();

    // The back-end is healthy again: the next visit loads.
    ASSERT_TRUE(faults.serve());
    faults.openFromMenu(QString::fromLatin1(fault.route));
    if (onMasterPlan) {
        EXPECT_NE(kiosk.waitFor(QStringLiteral("overlay_146")), nullptr);
        EXPECT_EQ(houseOverlays(kiosk), 3);
    } else {
        EXPECT_TRUE(waitUntil([&] { return selectionLoaded(kiosk); }, 20000));
    }
}

// The house loader turns every failure into an empty plan. A request that fails is logged
// by the API client; so is a body declared as JSON that does not parse (the client parses
// it), while an HTML page reaches the decoder, whose error is not logged. The apartment list
// ends a failed load with its error, which reaches the holder's unhandled-error line: a
// failed request there leaves the client's line and that one.
const ApiFault kApiFaults[]{
    {"down", [](demo::FaultOptions&) {}, "MainRoute", 1},
    {"houses_500", [](demo::FaultOptions& f) { f.status["/api/building_groups"] = 500; }, "MainRoute", 1},
    {"houses_html", [](demo::FaultOptions& f) { f.malformed["/api/building_groups"] = "html"; }, "MainRoute", 0},
    {"houses_truncated", [](demo::FaultOptions& f) { f.malformed["/api/building_groups"] = "truncate"; }, "MainRoute", 1},
    {"apartments_500", [](demo::FaultOptions& f) { f.status["/api/floor_masterplan"] = 500; }, "ApartmentSelectionRoute", 2},
    {"apartments_html", [](demo::FaultOptions& f) { f.malformed["/api/floor_masterplan"] = "html"; }, "ApartmentSelectionRoute", 1},
    {"apartments_truncated", [](demo::FaultOptions& f) { f.malformed["/api/floor_masterplan"] = "truncate"; }, "ApartmentSelectionRoute", 2},
};

INSTANTIATE_TEST_SUITE_P(Faults, ApiFaultTest, ::testing::ValuesIn(kApiFaults), [](const auto& info) { return std::string{info.param.name}; });

TEST(SlowBackendTest, TheKioskRespondsWhileARequestTakesThirtySeconds)
{
    FaultKiosk faults;
    KioskFixture& kiosk = faults.kiosk();
    ASSERT_TRUE(faults.activate());
    FaultBackend::Options slow;
    slow.faults.delayMs["/api/floor_masterplan"] = 30000;
    ASSERT_TRUE(faults.serve(slow));
    ASSERT_TRUE(faults.openMasterPlan());
    ASSERT_NE(kiosk.waitFor(QStringLiteral("overlay_146")), nullptr);

    kiosk.log().clear();
    faults.meter().start();
    faults.openFromMenu(QStringLiteral("ApartmentSelectionRoute"));
    // The request waits with no time limit; the progress indicator turns meanwhile.
    ASSERT_NE(kiosk.waitFor(QStringLiteral("selectionProgress")), nullptr);
    (void)waitUntil([] { return false; }, 1000);
    EXPECT_NE(kiosk.find(QStringLiteral("selectionProgress")), nullptr);
    driveThrough(faults);
    ASSERT_TRUE(faults.openMasterPlan());
    faults.tap(kiosk.waitFor(QStringLiteral("overlay_16")));
    EXPECT_EQ(kiosk.tint(QStringLiteral("overlay_16")), QColor{0xFF69F0AE});
    faults.expectResponsive("slow");
    EXPECT_EQ(failures(kiosk), QStringList{}) << "a slow answer is not a failure";

    // The slow back-end is replaced by a prompt one: the next visit loads.
    ASSERT_TRUE(faults.serve());
    faults.openFromMenu(QStringLiteral("ApartmentSelectionRoute"));
    EXPECT_TRUE(waitUntil([&] { return selectionLoaded(kiosk); }, 20000));
}

} // namespace
} // namespace marlowen::test
