// The health figures and the metrics file the fleet's node exporter reads.

#include "core/health_counters.h"
#include "core/metrics_file.h"
#include "support/log_capture.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <stdexcept>

namespace marlowen::test {
namespace {

using namespace std::chrono_literals;

// Clocks the test moves: the wall clock starts at a plausible date, the monotonic one at 0.
struct TestClocks {
    std::atomic<qint64> wall{1'800'000'000'000};
    std::atomic<qint64> monotonic{0};

    HealthCounters::Clocks clocks()
    {
        return {[this] { return wall.load(); }, [this] { return monotonic.load(); }};
    }
    void advance(qint64 ms)
    {
        wall += ms;
        monotonic += ms;
    }
};

// "name value" lines of a metrics text, comments left out.
std::map<QString, QString> metricValues(const QString& text)
{
    std::map<QString, QString> values;
    for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts)) {
        if (!line.startsWith(u'#')) {
            const auto parts = line.split(u' ');
            values[parts.value(0)] = parts.value(1);
        }
    }
    return values;
}

TEST(HealthCountersTest, TheLongestFrameIsTakenFromTheLastMinuteOnly)
{
    struct Case {
        const char* what;
        qint64 readAtMs;
        qint64 expectedMs;
    };
    // A 500 ms frame at 0.2 s and a 120 ms frame at 30.5 s.
    const Case cases[] = {
        {"both frames in the window", 59'000, 500},
        {"the long frame just left it", 60'300, 120},
        {"only the short one is left", 89'900, 120},
        {"both left it", 91'000, 0},
    };
    for (const Case& c : cases) {
        TestClocks time;
        HealthCounters counters{time.clocks()};
        time.advance(200);
        counters.frameDrawn(500);
        time.advance(30'300);
        counters.frameDrawn(120);
        counters.frameDrawn(40);
        time.advance(c.readAtMs - 30'500);
        EXPECT_EQ(counters.snapshot().longestFrameMs, c.expectedMs) << c.what;
    }
}

TEST(HealthCountersTest, ABackEndLoadCountsByHowItEnds)
{
    TestClocks time;
    HealthCounters counters{time.clocks()};
    const qint64 started = counters.snapshot().startedAtMs;
    EXPECT_EQ(started, time.wall.load());
    EXPECT_FALSE(counters.snapshot().lastBackendAnswerAtMs.has_value());

    const auto failingLoad = [&] {
        try {
            HealthCounters::Load load{counters};
            throw std::runtime_error{"refused"};
        } catch (const std::runtime_error&) {
        }
    };
    failingLoad();
    failingLoad();
    EXPECT_EQ(counters.snapshot().failedLoadsInARow, 2);

    // Abandoned (a screen that went away): neither an answer nor a failure.
    {
        HealthCounters::Load abandoned{counters};
    }
    EXPECT_EQ(counters.snapshot().failedLoadsInARow, 2);
    EXPECT_FALSE(counters.snapshot().lastBackendAnswerAtMs.has_value());

    // An answer that is then thrown away by the caller still was an answer.
    time.advance(5'000);
    try {
        HealthCounters::Load load{counters};
        load.answered();
        throw std::runtime_error{"the caller fails later"};
    } catch (const std::runtime_error&) {
    }
    HealthSnapshot snapshot = counters.snapshot();
    EXPECT_EQ(snapshot.failedLoadsInARow, 0);
    EXPECT_EQ(snapshot.lastBackendAnswerAtMs, started + 5'000);

    // A load abandoned while another exception unwinds is not failed by that exception.
    try {
        struct DuringUnwind {
            HealthCounters& counters;
            ~DuringUnwind() { HealthCounters::Load load{counters}; }
        } guard{counters};
        throw std::runtime_error{"outer"};
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(counters.snapshot().failedLoadsInARow, 0);
}

TEST(MetricsTextTest, EveryFigureIsWrittenInTheExportersFormat)
{
    HealthSnapshot health;
    health.startedAtMs = 1'800'000'000'250;
    health.lastBackendAnswerAtMs = 1'800'000'060'000;
    health.failedLoadsInARow = 3;
    health.controllerOpen = true;
    health.commandsWritten = 42;
    health.officeAssetsUsed = 2;
    health.longestFrameMs = 1'250;
    health.lastFrameAtMs = 1'800'000'070'500;

    const QString text = metricsText(health, 123'456'789);
    const auto values = metricValues(text);
    const std::map<QString, QString> expected{
        {QStringLiteral("marlowen_start_time_seconds"), QStringLiteral("1800000000.250")},
        {QStringLiteral("marlowen_backend_last_success_timestamp_seconds"), QStringLiteral("1800000060.000")},
        {QStringLiteral("marlowen_backend_failed_loads_in_a_row"), QStringLiteral("3")},
        {QStringLiteral("marlowen_controller_open"), QStringLiteral("1")},
        {QStringLiteral("marlowen_controller_commands_written_total"), QStringLiteral("42")},
        {QStringLiteral("marlowen_office_assets_used"), QStringLiteral("2")},
        {QStringLiteral("marlowen_frame_longest_seconds"), QStringLiteral("1.250")},
        {QStringLiteral("marlowen_last_frame_timestamp_seconds"), QStringLiteral("1800000070.500")},
        {QStringLiteral("marlowen_resident_memory_bytes"), QStringLiteral("123456789")},
    };
    EXPECT_EQ(values, expected) << text.toStdString();
    // Each metric has its help and type lines just before it, and the text ends with a line break.
    for (const auto& [name, value] : expected) {
        const QRegularExpression block{QStringLiteral("# HELP %1 [^\\n]+\\n# TYPE %1 (gauge|counter)\\n%1 ").arg(name)};
        EXPECT_TRUE(block.match(text).hasMatch()) << name.toStdString();
    }
    EXPECT_TRUE(text.endsWith(u'\n'));

    // Nothing yet: zero times, and no memory line when the system does not tell.
    const auto empty = metricValues(metricsText(HealthSnapshot{}, std::nullopt));
    EXPECT_EQ(empty.at(QStringLiteral("marlowen_backend_last_success_timestamp_seconds")), QStringLiteral("0.000"));
    EXPECT_EQ(empty.at(QStringLiteral("marlowen_controller_open")), QStringLiteral("0"));
    EXPECT_EQ(empty.count(QStringLiteral("marlowen_resident_memory_bytes")), 0U);
}

TEST(MetricsTextTest, ResidentMemoryIsReadFromTheSystem)
{
#if defined(Q_OS_LINUX)
    const auto bytes = residentMemoryBytes();
    ASSERT_TRUE(bytes.has_value());
    // A Qt test program holds a few megabytes and far less than a terabyte.
    EXPECT_GT(*bytes, qint64{1} << 20);
    EXPECT_LT(*bytes, qint64{1} << 40);
#else
    GTEST_SKIP() << "read only on Linux and Windows";
#endif
}

TEST(MetricsFileWriterTest, ReplacesTheFileWithEachSnapshotAndLeavesNoTemporaryFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kiosk.prom"));
    std::atomic<qint64> commands{0};
    MetricsFileWriter writer{path, [&] {
                                 HealthSnapshot health;
                                 health.commandsWritten = commands.load();
                                 return health;
                             },
                             20ms};

    const auto commandsInFile = [&] {
        QFile file{path};
        return file.open(QIODevice::ReadOnly) ? metricValues(QString::fromUtf8(file.readAll()))[QStringLiteral("marlowen_controller_commands_written_total")] : QString{};
    };
    ASSERT_TRUE(waitUntil([&] { return commandsInFile() == QStringLiteral("0"); })) << "written at once";
    commands = 7;
    ASSERT_TRUE(waitUntil([&] { return commandsInFile() == QStringLiteral("7"); })) << "written again on the interval";
    EXPECT_EQ(writer.failures(), 0);
    EXPECT_EQ(QDir{dir.path()}.entryList(QDir::Files), QStringList{QStringLiteral("kiosk.prom")});
    // The exporter runs as another user: the file is readable by others.
    EXPECT_TRUE(QFile::permissions(path).testFlag(QFileDevice::ReadOther));
}

TEST(MetricsFileWriterTest, AnUnwritablePathIsLoggedOnceAndAgainWhenItWorks)
{
    LogCapture log;
    QTemporaryDir dir;
    // A folder where the file should be: not even root can rename a file over it.
    const QString path = dir.filePath(QStringLiteral("kiosk.prom"));
    ASSERT_TRUE(QDir{}.mkpath(path));
    {
        MetricsFileWriter writer{path, [] { return HealthSnapshot{}; }, 10ms};
        ASSERT_TRUE(waitUntil([&] { return writer.failures() >= 5; }));
        const QStringList failures = log.lines().filter(QStringLiteral("Metrics: cannot write"));
        ASSERT_EQ(failures.size(), 1) << log.lines().join(u'\n').toStdString();
        EXPECT_TRUE(failures.first().contains(path)) << failures.first().toStdString();
        EXPECT_EQ(QDir{dir.path()}.entryList(QDir::Files), QStringList{}) << "no temporary file left";

        // The folder goes: the next write works, and says so once.
        ASSERT_TRUE(QDir{path}.removeRecursively());
        ASSERT_TRUE(waitUntil([&] { return QFile::exists(path) && writer.attempts() >= writer.failures() + 3; }));
        EXPECT_EQ(log.lines().filter(QStringLiteral("Metrics: writing %1 again").arg(path)).size(), 1);
        EXPECT_EQ(log.lines().filter(QStringLiteral("Metrics: cannot write")).size(), 1);
    }
}

} // namespace
} // namespace marlowen::test
