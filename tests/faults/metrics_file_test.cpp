// The metrics file a fleet's node exporter reads, written by the whole kiosk while a visitor
// uses it with its back-end down and then back, and the kiosk with a path it cannot use.

#include "faults/fault_kiosk.h"
#include "support/build_paths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace marlowen::test {
namespace {

// The writer's interval for these tests (the kiosk's is 15 s).
void writeOften()
{
    qputenv("MARLOWEN_TEST_METRICS_INTERVAL_MS", "50");
}

// The file's "name value" lines as numbers; empty while there is no file.
std::map<QString, double> readMetrics(const QString& path)
{
    std::map<QString, double> values;
    QFile file{path};
    if (!file.open(QIODevice::ReadOnly)) {
        return values;
    }
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
        if (!line.startsWith(u'#')) {
            values[line.section(u' ', 0, 0)] = line.section(u' ', 1, 1).toDouble();
        }
    }
    return values;
}

double nowSeconds()
{
    return static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

TEST(MetricsFileTest, AVisitWithTheBackEndDownAndBackShowsInTheFile)
{
    writeOften();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("marlowen.prom"));
    // The office replaces the master plan.
    const QString office = dir.filePath(QStringLiteral("office"));
    ASSERT_TRUE(QDir{}.mkpath(office + QStringLiteral("/gen_plans")));
    ASSERT_TRUE(QFile::copy(assetDir() + QStringLiteral("/assets/gen_plans/gp_1.png"), office + QStringLiteral("/gen_plans/gp_1.png")));

    const double startedBefore = nowSeconds();
    KioskFixture::Options options;
    options.settings = QStringList{QStringLiteral("METRICS_FILE=") + path, QStringLiteral("OFFICE_ASSETS=") + office};
    FaultKiosk faults{options};
    KioskFixture& kiosk = faults.kiosk();
    ASSERT_TRUE(faults.activate());
    std::map<QString, double> metrics;
    const auto waitForFile = [&](const std::function<bool()>& condition) {
        return waitUntil([&] { return !(metrics = readMetrics(path)).empty() && condition(); }, 10000);
    };
    const auto metric = [&](const char* name) { return metrics[QString::fromLatin1(name)]; };
    ASSERT_TRUE(waitForFile([] { return true; })) << kiosk.log().lines().join(u'\n').toStdString();
    EXPECT_GE(metric("marlowen_start_time_seconds"), startedBefore - 1);
    EXPECT_LE(metric("marlowen_start_time_seconds"), nowSeconds());

    // The back-end is down: the master plan's loads fail, one after the other.
    faults.openFromMenu(QStringLiteral("MainRoute"));
    ASSERT_TRUE(waitUntil([&] { return !faults.failureLines().isEmpty(); }));
    ASSERT_TRUE(waitForFile([&] { return metric("marlowen_backend_failed_loads_in_a_row") >= 1; }))
        << kiosk.log().lines().join(u'\n').toStdString();
    EXPECT_EQ(metric("marlowen_backend_last_success_timestamp_seconds"), 0.0);

    // Back: the next load is answered and ends the failures in a row.
    const double servedAt = nowSeconds();
    ASSERT_TRUE(faults.serve());
    ASSERT_TRUE(faults.openMasterPlan());
    ASSERT_TRUE(waitForFile([&] { return metric("marlowen_backend_failed_loads_in_a_row") == 0; }));
    EXPECT_GE(metric("marlowen_backend_last_success_timestamp_seconds"), servedAt - 0.001);
    EXPECT_LE(metric("marlowen_backend_last_success_timestamp_seconds"), nowSeconds());

    // A tap lights a house: every command written is counted, and the controller is open.
    faults.tap(kiosk.waitFor(QStringLiteral("overlay_17")));
    ASSERT_TRUE(kiosk.serialUntil("F2C1;").contains("F2C1;"));
    const auto written = [&] { return static_cast<double>(faults.linesWith(QStringLiteral("Write Bytes:")).size()); };
    ASSERT_TRUE(waitForFile([&] { return metric("marlowen_controller_commands_written_total") == written(); }))
        << metric("marlowen_controller_commands_written_total") << " in the file, " << written() << " written";
    EXPECT_GE(written(), 2.0) << "all on after the load, then the tap";
    EXPECT_TRUE(waitForFile([&] { return metric("marlowen_controller_open") == 1; }));

    // The office's master plan was shown; frames were drawn and timed; memory is the kiosk's.
    EXPECT_EQ(metric("marlowen_office_assets_used"), 1.0);
    EXPECT_GT(metric("marlowen_frame_longest_seconds"), 0.0);
    EXPECT_LT(metric("marlowen_frame_longest_seconds"), 60.0);
    EXPECT_GE(metric("marlowen_last_frame_timestamp_seconds"), servedAt);
    EXPECT_GT(metric("marlowen_resident_memory_bytes"), 20.0 * (1 << 20));
    EXPECT_EQ(QDir{dir.path()}.entryList(QDir::Files), QStringList{QStringLiteral("marlowen.prom")}) << "no temporary file left";
    // The file follows the controller: it goes away and the next sample says so.
    kiosk.controller().hangUp();
    faults.tap(kiosk.waitFor(QStringLiteral("overlay_16")));
    EXPECT_TRUE(waitForFile([&] { return metric("marlowen_controller_open") == 0; }));
}

// A kiosk whose metrics path cannot be used says so in one line and goes on as without one.
// (One kiosk per test: the back-end client is the process's.)
void expectUnusablePathLoggedOnce(const char* relativePath, bool pathIsAFolder, const QString& line)
{
    writeOften();
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(relativePath));
    if (pathIsAFolder) {
        ASSERT_TRUE(QDir{}.mkpath(path));
    }
    KioskFixture::Options options;
    options.settings = QStringList{QStringLiteral("METRICS_FILE=") + path};
    FaultKiosk faults{options};
    ASSERT_TRUE(faults.activate());
    ASSERT_TRUE(waitUntil([&] { return !faults.linesWith(line).isEmpty(); }));
    // Many attempts later (the master plan's load takes longer than several intervals).
    ASSERT_TRUE(faults.serve());
    faults.meter().start();
    ASSERT_TRUE(faults.openMasterPlan());
    faults.tap(faults.kiosk().waitFor(QStringLiteral("overlay_17")));
    EXPECT_TRUE(faults.kiosk().serialUntil("F2C1;").contains("F2C1;"));
    faults.expectResponsive("an unusable metrics path");
    // The folder case also has the line saying where the kiosk writes.
    EXPECT_EQ(faults.linesWith(QStringLiteral("Metrics:")).size(), pathIsAFolder ? 2 : 1)
        << faults.linesWith(QStringLiteral("Metrics:")).join(u'\n').toStdString();
    EXPECT_EQ(faults.linesWith(line).size(), 1);
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".tmp"))) << "no temporary file left";
}

TEST(MetricsFileTest, AFolderWhereTheFileShouldBeIsLoggedOnceAndTheKioskGoesOn)
{
    expectUnusablePathLoggedOnce("marlowen.prom", true, QStringLiteral("Metrics: cannot write"));
}

TEST(MetricsFileTest, AMissingFolderLeavesTheFileOffWithOneLine)
{
    expectUnusablePathLoggedOnce("no-exporter/marlowen.prom", false, QStringLiteral("is not a folder; no metrics file"));
}

} // namespace
} // namespace marlowen::test
