// Every program's command line as a shell user meets it: --help and -h print the usage to
// standard output and end with 0, --version prints the name and version, and a bad argument
// gets one line on standard error that names it, and exit status 2.
#include "support/build_paths.h"

#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace marlowen {
namespace {

// A program that crashes ends up here as exit code -1, which matches neither the 0 nor the 2 the
// tests expect, so a crash can't pass for an answer.
struct Finished {
    int exitCode{-1};
    std::string out;
    std::string err;
};

// The main program sits directly in the program folder and the others in bin below it, so
// "marlowen-check" becomes <program folder>/bin/marlowen-check.
QString programPath(const QString& name)
{
    return name == u"marlowen" ? test::programDir() + QStringLiteral("/marlowen") : test::programDir() + QStringLiteral("/bin/") + name;
}

// Starts the program in a new process, waits until it ends and collects both output streams whole.
// Arguments are passed as a list with no shell in between, so they need no quoting.
Finished run(const QString& name, const QStringList& arguments)
{
    QProcess process;
    // No display: --help and --version must answer without starting anything that needs one.
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // The copy keeps the rest of the inherited environment and lacks just the two display
    // variables.
    process.setProcessEnvironment(environment);
    process.start(programPath(name), arguments);
    // The expectation macro is needed here because the fatal ASSERT form can't be used in a
    // function that returns a value. A timeout marks the test as failed and the code goes on.
    EXPECT_TRUE(process.waitForFinished(30000)) << name.toStdString() << " did not finish";
    Finished result;
    // QProcess gives a meaningful exit code after a normal exit, so the exit status is asked
    // first.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput().toStdString();
    result.err = process.readAllStandardError().toStdString();
    return result;
}

// The help and version test walks this list. The names must match the executables' file names,
// since they are also expected in the usage and version lines.
const QStringList kPrograms{QStringLiteral("marlowen"),
                            QStringLiteral("marlowen-check"),
                            QStringLiteral("marlowen-restyle"),
                            QStringLiteral("marlowen-demo-backend"),
                            QStringLiteral("marlowen-light-sim"),
                            QStringLiteral("marlowen-demo-assets")};

TEST(ProgramCommandLine, HelpAndVersionAnswerOnStandardOutput)
{
    for (const QString& program : kPrograms) {
        for (const QString& option : {QStringLiteral("--help"), QStringLiteral("-h")}) {
            const Finished help{run(program, {option})};
            EXPECT_EQ(help.exitCode, 0) << program.toStdString() << ' ' << option.toStdString() << '\n'
                                        << help.err;
            // Searching backwards from position 0 can match at the very start or not at all, which
            // makes this a "starts with" test. The space after the name matters: without it the
            // usage of marlowen-check would also pass for marlowen.
            EXPECT_EQ(help.out.rfind("Usage: " + program.toStdString() + ' ', 0), 0U) << program.toStdString() << '\n'
                                                                                      << help.out;
            EXPECT_NE(help.out.find("--version"), std::string::npos) << program.toStdString();
            EXPECT_EQ(help.err, "") << program.toStdString();
        }
        const Finished version{run(program, {QStringLiteral("--version")})};
        EXPECT_EQ(version.exitCode, 0) << program.toStdString() << '\n'
                                       << version.err;
        // The name is escaped because it goes into a pattern. Three numbers joined by dots must
        // follow it, so "marlowen 1.2.3" and a line feed match while "marlowen 1.2" does not.
        const QRegularExpression versionLine{QStringLiteral("^%1 \\d+\\.\\d+\\.\\d+\\n$").arg(QRegularExpression::escape(program))};
        EXPECT_TRUE(versionLine.match(QString::fromStdString(version.out)).hasMatch()) << version.out;
        EXPECT_EQ(version.err, "") << program.toStdString();
    }
}

// Runs each faulty command line and compares the complete error output, so a change in a message's
// wording has to be made here as well.
TEST(ProgramCommandLine, BadArgumentsGetOneLineNamingThemAndStatusTwo)
{
    struct Case {
        const char* program;
        QStringList arguments;
        const char* line; // the whole line after "<program>: " and before " (see --help)"
    };
    // The rows cover unknown options, options with no value, values that are not numbers or are
    // out of range, an unreadable file and required arguments left out. In the --width row --png
    // is given too, which leaves the 0 as the one fault.
    const std::vector<Case> cases{
        {"marlowen-check", {QStringLiteral("--bogus")}, R"(unknown argument "--bogus")"},
        {"marlowen-check", {QStringLiteral("--timeout")}, "--timeout needs a value"},
        {"marlowen-check", {QStringLiteral("--plans"), QStringLiteral("some")}, R"(--plans needs a whole number of at least 0, got "some")"},
        {"marlowen-restyle", {QStringLiteral("--bogus")}, R"(unknown option "--bogus")"},
        {"marlowen-restyle", {QStringLiteral("--png"), QStringLiteral("a.png"), QStringLiteral("--width"), QStringLiteral("0")}, R"(--width needs a whole number from 1 to 32768, got "0")"},
        {"marlowen-demo-backend", {QStringLiteral("--bogus")}, R"(unknown argument "--bogus")"},
        {"marlowen-demo-backend", {QStringLiteral("--port"), QStringLiteral("abc")}, R"(--port: expected a whole number from 0 to 65535, got "abc")"},
        {"marlowen-demo-backend", {QStringLiteral("--port"), QStringLiteral("99999")}, R"(--port: expected a whole number from 0 to 65535, got "99999")"},
        {"marlowen-demo-backend", {QStringLiteral("--port")}, "--port needs a value"},
        {"marlowen-demo-backend", {QStringLiteral("--scale"), QStringLiteral("0")}, R"(--scale: expected a whole number from 1 to 100, got "0")"},
        {"marlowen-demo-backend", {QStringLiteral("--status"), QStringLiteral("/api/building_groups=x")}, R"(--status: expected a whole number from 0 to 2147483647, got "x")"},
        {"marlowen-demo-backend", {QStringLiteral("--body"), QStringLiteral("/nonexistent/answer.json")}, R"(--body: cannot read "/nonexistent/answer.json")"},
        {"marlowen-light-sim", {QStringLiteral("--bogus")}, R"(unknown argument "--bogus")"},
        {"marlowen-light-sim", {}, "--link PATH is required"},
        {"marlowen-light-sim", {QStringLiteral("--link")}, "--link needs a value"},
        {"marlowen-demo-assets", {QStringLiteral("--bogus")}, R"(unknown argument "--bogus")"},
        {"marlowen-demo-assets", {}, "ASSET_ROOT is required"},
        {"marlowen-demo-assets", {QStringLiteral("out"), QStringLiteral("--only")}, "--only needs a value"},
    };
    for (const Case& c : cases) {
        const QString program{QString::fromLatin1(c.program)};
        const Finished result{run(program, c.arguments)};
        const std::string shown{std::string{c.program} + ' ' + c.arguments.join(u' ').toStdString()};
        EXPECT_EQ(result.exitCode, 2) << shown << '\n'
                                      << result.err;
        // Comparing the whole text also proves there is one line and no more. For --timeout
        // without a value it is "marlowen-check: --timeout needs a value (see --help)" and a line
        // feed.
        EXPECT_EQ(result.err, std::string{c.program} + ": " + c.line + " (see --help)\n") << shown;
        EXPECT_EQ(result.out, "") << shown;
    }
}

} // namespace
} // namespace marlowen
