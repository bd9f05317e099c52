// The host program as the sales office starts it: the real marlowen binary, run as a process.

#include "engine_settings.h"
#include "host_window.h"
#include "support/build_paths.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace marlowen {
namespace {

// Initialised before main() runs, so programDir() must work without a QGuiApplication.
const QString kProgram = test::programDir() + QStringLiteral("/marlowen");

// The defaults describe a failed run, so a result that was never filled in cannot pass for a
// normal exit with code 0.
struct ProgramRun {
    int exitCode{-1};
    QProcess::ExitStatus status{QProcess::CrashExit};
    QString standardError;
};

// Runs the program to its end and collects its exit code, exit status and error output. A program
// still running after 60 seconds fails the expectation, but the function returns all the same, and
// the QProcess destructor then kills it.
ProgramRun runProgram(const QString& program, const QProcessEnvironment& environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    // Every run passes an argument, so the tests also show that the host starts with one on its
    // command line.
    process.start(program, {QStringLiteral("--some-argument")});
    EXPECT_TRUE(process.waitForFinished(60000)) << "the program did not end";
    return ProgramRun{process.exitCode(), process.exitStatus(), QString::fromUtf8(process.readAllStandardError())};
}

TEST(HostProgramTest, ExitsWithZeroWhenItsWindowIsClosed)
{
    // This test opens a window on a real display, so without one it is skipped, not failed.
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        GTEST_SKIP() << "needs a display (run under xvfb-run)";
    }
    auto environment = QProcessEnvironment::systemEnvironment();
    // An inherited value such as offscreen would keep the run away from the display it is meant to
    // use.
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    // Nobody is there to close the window: the host reports its first frame and then closes by
    // itself, or the run would last until the timeout.
    environment.insert(QStringLiteral("MARLOWEN_REPORT_FIRST_FRAME"), QStringLiteral("1"));
    environment.insert(QStringLiteral("MARLOWEN_CLOSE_AFTER_FIRST_FRAME"), QStringLiteral("1"));
    const ProgramRun run = runProgram(kProgram, environment);
    EXPECT_EQ(run.status, QProcess::NormalExit);
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    EXPECT_TRUE(run.standardError.contains(QStringLiteral("marlowen: first frame"))) << run.standardError.toStdString();
    EXPECT_FALSE(run.standardError.contains(QStringLiteral("Start-up failed"))) << run.standardError.toStdString();
}

TEST(HostProgramTest, ExitsWithOneAndNamesTheMissingApplicationLibrary)
{
    // The folder holds nothing but the copied program, so there is no data/app.so beside it.
    QTemporaryDir folder;
    const QString copy = folder.filePath(QStringLiteral("marlowen"));
    ASSERT_TRUE(QFile::copy(kProgram, copy));
    auto environment = QProcessEnvironment::systemEnvironment();
    // The offscreen platform needs no display, so a missing one cannot be the reason for exit code
    // 1.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The copy finds the plug-in libraries of the build, not the application library.
    environment.insert(QStringLiteral("LD_LIBRARY_PATH"), test::programDir() + QStringLiteral("/lib"));
    const ProgramRun run = runProgram(copy, environment);
    EXPECT_EQ(run.status, QProcess::NormalExit);
    EXPECT_EQ(run.exitCode, 1);
    // The path lies in the copy's folder, which shows that the host looks beside its own file and
    // not in the build folder.
    EXPECT_TRUE(run.standardError.contains(QDir{folder.path()}.filePath(QStringLiteral("data/app.so")))) << run.standardError.toStdString();
}

TEST(HostProgramTest, RefusesADamagedApplicationLibraryWithOneLine)
{
    QFile library{test::programDir() + QStringLiteral("/data/app.so")};
    ASSERT_TRUE(library.open(QIODevice::ReadOnly));
    // The real library supplies the bytes for the cut cases, so their beginning is valid and only
    // the length is wrong.
    const QByteArray whole = library.readAll();
    // An update cut short, and files that are no library at all: each would be mapped and
    // crash the process (SIGBUS) or fail inside the loader without this check.
    const std::vector<std::pair<const char*, QByteArray>> cases{
        {"cut to half", whole.left(whole.size() / 2)},
        {"cut inside the headers", whole.left(200)},
        {"empty", QByteArray{}},
        {"text", QByteArrayLiteral("not a library\n")},
    };
    for (const auto& [name, bytes] : cases) {
        // Each case gets a fresh folder, so no file of an earlier case can affect the next run.
        QTemporaryDir folder;
        const QString copy = folder.filePath(QStringLiteral("marlowen"));
        ASSERT_TRUE(QFile::copy(kProgram, copy));
        ASSERT_TRUE(QDir{folder.path()}.mkpath(QStringLiteral("data")));
        QFile damaged{folder.filePath(QStringLiteral("data/app.so"))};
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write(bytes);
        // Closing writes out the buffered bytes, so the host finds the file at its full intended
        // length.
        damaged.close();
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("LD_LIBRARY_PATH"), test::programDir() + QStringLiteral("/lib"));
        const ProgramRun run = runProgram(copy, environment);
        // A process killed by a signal such as SIGBUS would give CrashExit here.
        EXPECT_EQ(run.status, QProcess::NormalExit) << name;
        EXPECT_EQ(run.exitCode, 1) << name;
        const QString expected = QStringLiteral("marlowen: the application library %1 is damaged: ").arg(damaged.fileName());
        // Only lines that begin with the host's own prefix count; messages from Qt or the loader
        // may stand beside them. After the split each entry is one line, so ^ matches at its
        // start.
        const QStringList ours = run.standardError.split(u'\n').filter(QRegularExpression{QStringLiteral("^marlowen: ")});
        // Stops the test when the count is wrong, because front() below needs an entry.
        ASSERT_EQ(ours.size(), 1) << name << '\n'
                                  << run.standardError.toStdString();
        EXPECT_TRUE(ours.front().startsWith(expected)) << name << '\n'
                                                       << run.standardError.toStdString();
    }
}

TEST(HostProgramTest, ExitsWithOneWhenThereIsNoDisplay)
{
    auto environment = QProcessEnvironment::systemEnvironment();
    // All three must go: QT_QPA_PLATFORM could name a platform that needs no display, and either
    // of the others could lead Qt to one.
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    const ProgramRun run = runProgram(kProgram, environment);
    EXPECT_EQ(run.status, QProcess::NormalExit);
    EXPECT_EQ(run.exitCode, 1);
    // The message has to come first in the error output, before anything Qt might print.
    EXPECT_TRUE(run.standardError.startsWith(QStringLiteral("marlowen: no display"))) << run.standardError.toStdString();
}

// A program folder of the build's binaries with settings of the test's own.
class ProgramFolder {
public:
    // Setup results are ignored here; a folder that could not be built shows up as a failed
    // expectation in the test that runs the program.
    explicit ProgramFolder(const std::optional<QByteArray>& env)
    {
        const QDir build{test::programDir()};
        const QDir folder{dir_.path()};
        // A copy, not a link: the host finds data/ beside its real path.
        (void)QFile::copy(build.filePath(QStringLiteral("marlowen")), program());
        (void)folder.mkpath(QStringLiteral("data/ui_assets"));
        (void)QFile::link(build.filePath(QStringLiteral("lib")), folder.filePath(QStringLiteral("lib")));
        (void)QFile::link(build.filePath(QStringLiteral("data/app.so")), folder.filePath(QStringLiteral("data/app.so")));
        (void)QFile::link(build.filePath(QStringLiteral("data/ui_assets/assets")), folder.filePath(QStringLiteral("data/ui_assets/assets")));
        // No value means no .env file at all, while an empty array still creates the file with
        // zero bytes. The settings test tells these two apart by their reasons, "not found" and
        // "empty".
        if (env.has_value()) {
            QFile file{folder.filePath(QStringLiteral("data/ui_assets/.env"))};
            if (file.open(QIODevice::WriteOnly)) {
                file.write(*env);
            }
        }
    }

    [[nodiscard]] QString program() const { return QDir{dir_.path()}.filePath(QStringLiteral("marlowen")); }

private:
    // Removes the folder when the object goes, so a ProgramFolder must outlive the run of its
    // program. Only the links are deleted, not the build files they point to.
    QTemporaryDir dir_;
};

TEST(HostProgramTest, ExitsWithOneAfterTheLogLineWhenStartUpStopsOnItsSettings)
{
    struct Case {
        const char* name;
        std::optional<QByteArray> env;
        // Text that the failure line must contain.
        const char* reason;
    };
    const std::vector<Case> cases{
        {"no .env", std::nullopt, "not found"},
        {"empty .env", QByteArray{}, "empty"},
        {"BASE_URL without scheme", QByteArray{"BASE_URL=sales.example.org\n"}, "BASE_URL"},
        {"no BASE_URL", QByteArray{"SERIAL_PORT=/dev/ttyUSB0\n"}, "BASE_URL"},
    };
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // With reporting switched on, a missing "first frame" line means that no frame was shown, not
    // that nobody asked for the report.
    environment.insert(QStringLiteral("MARLOWEN_REPORT_FIRST_FRAME"), QStringLiteral("1"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramFolder folder{c.env};
        const ProgramRun run = runProgram(folder.program(), environment);
        EXPECT_EQ(run.status, QProcess::NormalExit);
        EXPECT_EQ(run.exitCode, 1) << run.standardError.toStdString();
        // Matches the phrase anywhere in a line, so a prefix added by the logger does not matter.
        const QStringList failures = run.standardError.split(u'\n').filter(QStringLiteral("Start-up failed: "));
        // Exactly one line: the failure is neither silent nor reported twice. first() below also
        // relies on it.
        ASSERT_EQ(failures.size(), 1) << run.standardError.toStdString();
        EXPECT_TRUE(failures.first().contains(QLatin1String(c.reason))) << failures.first().toStdString();
        EXPECT_FALSE(run.standardError.contains(QStringLiteral("first frame"))) << "no screen is ever shown";
    }
}

TEST(HostWindowTest, CreatesTheWindowHiddenAtTheLogicalOriginAndSize)
{
    host::HostWindow window{host::EngineStartSettings::forProgramFolder(test::programDir(), {})};
    ASSERT_TRUE(window.create(QStringLiteral("marlowen"), QPoint{10, 10}, QSize{1280, 720})) << window.errorString().toStdString();
    // create() only prepares the window; showing it is a separate step.
    EXPECT_FALSE(window.window()->isVisible());
    EXPECT_EQ(window.window()->title(), QStringLiteral("marlowen"));
    // In device pixels the window is the logical rectangle scaled by the screen's DPI/96
    // (QT_SCALE_FACTOR stands in for a 144-DPI monitor in the DPI variant of this test).
    const qreal ratio = window.window()->devicePixelRatio();
    const QRect logical = window.window()->geometry();
    // geometry() is in logical pixels, so the device rectangle is worked out by hand. At a ratio
    // of 1.5 the origin 10 becomes 15, and 1280x720 becomes 1920x1080.
    const QRect device{QPoint{int(logical.x() * ratio), int(logical.y() * ratio)}, QSize{int(logical.width() * ratio), int(logical.height() * ratio)}};
    const QByteArray scale = qgetenv("QT_SCALE_FACTOR");
    // Only the value 1.5 selects the device check; with any other value, or none, the logical
    // rectangle is compared.
    if (scale == "1.5") {
        EXPECT_EQ(device, QRect(15, 15, 1920, 1080));
    } else {
        EXPECT_EQ(logical, QRect(10, 10, 1280, 720));
    }
}

TEST(HostWindowTest, FailsWithAClearReasonWhenTheApplicationLibraryIsMissing)
{
    // An empty folder stands for an installation without data/app.so.
    QTemporaryDir folder;
    host::HostWindow window{host::EngineStartSettings::forProgramFolder(folder.path(), {})};
    EXPECT_FALSE(window.create(QStringLiteral("marlowen"), QPoint{10, 10}, QSize{1280, 720}));
    EXPECT_TRUE(window.errorString().contains(QStringLiteral("data/app.so"))) << window.errorString().toStdString();
    // A failed create() leaves no window behind, only the error text.
    EXPECT_EQ(window.window(), nullptr);
}

} // namespace
} // namespace marlowen
