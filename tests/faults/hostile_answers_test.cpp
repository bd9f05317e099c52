// The kiosk against a back-end whose answers are large or hostile: a huge valid answer, too
// many records, an answer over the size limit, credentials in the address, a line feed in a
// plan URL, a NUL in a text, answers that stall. In each case the visitor's apartment list
// shows what the loaders leave it with, the log stays honest (no password, no forged line,
// nothing cut short) and the screen keeps drawing.

#include "faults/fault_kiosk.h"

#include "demo_backend/demo_data.h"

#include <QQuickItem>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <ostream>
#include <string>

namespace marlowen::test {
namespace {

using demo::Json;

const QString kFloorsPath{QStringLiteral("/api/floor_masterplan")};

// Instrumented code decodes and builds several times slower: the large valid answer is a
// fifth of its size there, still far beyond the demo quarter's thousand apartments.
int largeScale()
{
    return underAddressSanitizer() ? 11 : 55;
}

bool listShows(KioskFixture& kiosk, int apartments)
{
    QQuickItem* count = kiosk.find(QStringLiteral("foundCount"));
    return count != nullptr && kiosk.find(QStringLiteral("selectionProgress")) == nullptr
        && count->property("text").toString() == QStringLiteral("%1 квартир").arg(apartments);
}

// The floor answer of the demo quarter at `scale`, its picture URLs on the kiosk's back-end.
Json floorAnswer(FaultKiosk& faults, int scale)
{
    return demo::DemoData{faults.origin().toStdString(), scale}.floorAnswer({});
}

struct Hostile {
    const char* name;
    // Extra kiosk settings.
    QString userInfo;
    // Sets up the back-end (or leaves it down) before the visitor opens the apartment list.
    std::function<void(FaultKiosk&)> serve;
    // Waits for and checks the outcome of the visit.
    std::function<void(FaultKiosk&)> check;
};

void PrintTo(const Hostile& hostile, std::ostream* out)
{
    *out << hostile.name;
}

void serveBody(FaultKiosk& faults, std::string body)
{
    FaultBackend::Options options;
    options.faults.body[kFloorsPath.toStdString()] = std::move(body);
    ASSERT_TRUE(faults.serve(std::move(options)));
}

// One failure line for the request, naming the limit and the URL; the list stays loading.
void expectLimitFailure(FaultKiosk& faults, const QString& limit)
{
    KioskFixture& kiosk = faults.kiosk();
    ASSERT_TRUE(waitUntil([&] { return !faults.linesWith(limit).isEmpty(); }, 30000)) << kiosk.log().lines().join(u'\n').toStdString();
    const QStringList failures = faults.failureLines();
    ASSERT_EQ(failures.size(), 1) << failures.join(u'\n').toStdString();
    EXPECT_TRUE(failures.front().startsWith(QStringLiteral("[--- GET %1%2?").arg(faults.origin(), kFloorsPath))) << failures.front().toStdString();
    EXPECT_TRUE(failures.front().contains(limit)) << failures.front().toStdString();
    EXPECT_NE(kiosk.find(QStringLiteral("selectionProgress")), nullptr);
}

const Hostile kHostile[]{
    {"valid_50MB", {}, [](FaultKiosk& faults) {
         std::string body{floorAnswer(faults, largeScale()).dump()};
         std::cout << "[answer] " << body.size() / 1e6 << " MB" << std::endl;
         serveBody(faults, std::move(body)); }, [](FaultKiosk& faults) {
         const int apartments = static_cast<int>(demo::DemoData{faults.origin().toStdString(), largeScale()}.apartmentCount());
         EXPECT_TRUE(waitUntil([&] { return listShows(faults.kiosk(), apartments); }, 60000)) << apartments;
         EXPECT_NE(faults.kiosk().waitFor(QStringLiteral("apartmentList")), nullptr);
         EXPECT_EQ(faults.failureLines(), QStringList{}); }},
    {"records_200k", {}, [](FaultKiosk& faults) {
         // 2,000 floors of 100 apartments, each apartment only its id: a few megabytes of text,
         // far too many records. They are counted before any is read.
         Json floors = Json::array();
         Json floor = floorAnswer(faults, 1).at(0);
         Json flats = Json::array();
         for (int i = 0; i < 100; ++i) {
             flats.push_back(Json{{"id", i}});
         }
         floor["flat_set"] = std::move(flats);
         for (int i = 0; i < 2000; ++i) {
             floors.push_back(floor);
         }
         serveBody(faults, floors.dump()); }, [](FaultKiosk& faults) { expectLimitFailure(faults, QStringLiteral("202000 records, over the limit of 100000 records")); }},
    {"over_64MB", {}, [](FaultKiosk& faults) { serveBody(faults, "[" + std::string(65 << 20, ' ') + "]"); }, [](FaultKiosk& faults) { expectLimitFailure(faults, QStringLiteral("over the limit of 64 MB")); }},
    {"password_backend_down", QStringLiteral("kiosk:s3cret@"),
     [](FaultKiosk&) {},
     [](FaultKiosk& faults) {
         ASSERT_TRUE(waitUntil([&] { return !faults.failureLines().isEmpty(); }, 20000));
         EXPECT_TRUE(faults.failureLines().front().startsWith(QStringLiteral("[--- GET %1/api/").arg(faults.origin())))
             << faults.failureLines().front().toStdString();
     }},
    {"line_feed_in_plan_url", {}, [](FaultKiosk& faults) {
         // A picture plan with a line feed in its host part: no URL parser takes it, so the
         // plan view names the text as it came when it refuses to fetch it.
         Json floors = floorAnswer(faults, 1);
         const std::string origin{faults.origin().toStdString()};
         const std::string forged{origin + "\n[--- GET " + origin + "/api/floor_masterplan: HTTP status 500 forged ---]\n/plans/1.png"};
         for (Json& floor : floors) {
             for (Json& flat : floor["flat_set"]) {
                 flat["big_layout"] = forged;
             }
         }
         serveBody(faults, floors.dump()); }, [](FaultKiosk& faults) {
         KioskFixture& kiosk = faults.kiosk();
         ASSERT_NE(kiosk.waitFor(QStringLiteral("apartmentList"), 20000), nullptr);
         // The cards on screen ask for their plans; each failure names the URL.
         ASSERT_TRUE(waitUntil([&] { return !faults.linesWith(QStringLiteral("forged")).isEmpty(); }, 20000))
             << kiosk.log().lines().join(u'\n').toStdString();
         for (const QString& line : faults.linesWith(QStringLiteral("forged"))) {
             EXPECT_TRUE(line.contains(QStringLiteral("\\n[--- GET "))) << line.toStdString();
             EXPECT_FALSE(line.startsWith(QStringLiteral("[--- GET %1/api/floor_masterplan: HTTP status 500").arg(faults.origin())))
                 << line.toStdString();
         } }},
    {"nul_in_a_text", {}, [](FaultKiosk& faults) {
         Json floors = floorAnswer(faults, 1);
         // The house part of the article: no section has it as its title, so the load fails
         // on it and its error quotes it.
         floors.at(0)["flat_set"].at(0)["article"] = std::string{"ML-1\0 cut here-7-1", 18};
         serveBody(faults, floors.dump()); }, [](FaultKiosk& faults) {
         const QString quoted{QStringLiteral("no section titled \"1\\0 cut here\"")};
         EXPECT_TRUE(waitUntil([&] { return !faults.linesWith(quoted).isEmpty(); }, 20000)) << faults.kiosk().log().lines().join(u'\n').toStdString();
         EXPECT_NE(faults.kiosk().find(QStringLiteral("selectionProgress")), nullptr); }},
    {"six_stalled_then_recovered", {}, [](FaultKiosk& faults) {
         FaultBackend::Options options;
         options.faults.delayMs["/api/building_masterplan"] = demo::FaultOptions::kHang;
         options.faults.hangFirst = 6;
         ASSERT_TRUE(faults.serve(std::move(options))); }, [](FaultKiosk& faults) {
         KioskFixture& kiosk = faults.kiosk();
         // Six visits whose first request stalls: every connection Qt opens to the back-end is
         // taken. The seventh visit's request waits for one of them.
         for (int visit = 2; visit <= 7; ++visit) {
             ASSERT_TRUE(waitUntil([&] { return faults.backend()->heldRequests() == visit - 1; }, 10000)) << visit;
             faults.openFromMenu(QStringLiteral("ApartmentSelectionRoute"));
         }
         ASSERT_NE(kiosk.waitFor(QStringLiteral("selectionProgress")), nullptr);
         // The stalled answers run out of time, and the waiting visit reaches the back-end,
         // which answers by now.
         EXPECT_TRUE(waitUntil([&] { return listShows(kiosk, static_cast<int>(demo::DemoData{faults.origin().toStdString()}.apartmentCount())); },
                               60000));
         // The other stalled answers run out in turn.
         const QString expired{QStringLiteral(": no complete answer within 30 s ---]")};
         EXPECT_TRUE(waitUntil([&] { return faults.linesWith(expired).size() == 6; }, 40000)) << kiosk.log().lines().join(u'\n').toStdString();
         const QStringList timedOut = faults.linesWith(expired);
         for (const QString& line : timedOut) {
             EXPECT_TRUE(line.startsWith(QStringLiteral("[--- GET %1/api/building_masterplan?").arg(faults.origin()))) << line.toStdString();
         } }},
};

class HostileAnswerTest : public ::testing::TestWithParam<Hostile> {};

TEST_P(HostileAnswerTest, TheListShowsWhatItsLoaderLeavesAndTheLogStaysHonest)
{
    const Hostile& hostile = GetParam();
    KioskFixture::Options options;
    options.userInfo = hostile.userInfo;
    FaultKiosk faults{std::move(options)};
    KioskFixture& kiosk = faults.kiosk();
    ASSERT_TRUE(faults.activate());
    ASSERT_NE(kiosk.waitFor(QStringLiteral("MainScreen")), nullptr);
    // The first screen met the back-end down; the cases count the lines of the visit.
    const QStringList startLines = kiosk.log().lines() + kiosk.log().warnings();
    kiosk.log().clear();

    hostile.serve(faults);
    faults.meter().start();
    faults.openFromMenu(QStringLiteral("ApartmentSelectionRoute"));
    hostile.check(faults);
    // The visitor goes on: the menu and another screen.
    faults.openFromMenu(QStringLiteral("AboutProjectRoute"));
    EXPECT_NE(kiosk.waitFor(QStringLiteral("AboutProjectScreen")), nullptr);
    faults.expectResponsive(hostile.name);

    // Whatever came from outside, every message is one line of text.
    for (const QString& line : startLines + kiosk.log().lines() + kiosk.log().warnings()) {
        EXPECT_FALSE(line.contains(u'\n') || line.contains(u'\r') || line.contains(QChar{0})) << line.toStdString();
        EXPECT_FALSE(line.contains(QLatin1String{"s3cret"})) << line.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Hostile, HostileAnswerTest, ::testing::ValuesIn(kHostile), [](const auto& info) { return std::string{info.param.name}; });

} // namespace
} // namespace marlowen::test
