// marlowen-check: runs the kiosk's own back-end client, decoders, apartment-completion rule
// and plan restyling against a sales back-end (or decodes a local answer) and says exactly
// what fails. Exit status: 0 everything decodes, 1 something fails, 2 bad arguments.
#include "backend_check/asset_check.h"
#include "backend_check/backend_check.h"
#include "backend_check/decode_command.h"
#include "core/developer_log.h"
#include "core/dot_env.h"
#include "marlowen_version.h"
#include "models/decode_error.h"
#include "models/filter_data_model.h"
#include "models/info_apartment.h"
#include "models/info_house.h"
#include "models/info_section.h"
#include "services/server_api.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

namespace {

using Json = nlohmann::ordered_json;
using namespace marlowen;

// Chooses one of three jobs from the command line: decode a saved answer, check asset folders, or
// run the back-end client. Arguments are parsed and cross-checked as a whole before any job
// starts. The decode and asset jobs run straight through and return, while the back-end check is a
// coroutine that needs the Qt event loop and races a deadline timer. That check has two ways out:
// the coroutine stops the loop and main prints the report, or the timer prints it and ends the
// process on the spot.
constexpr int kExitOk{0};
constexpr int kExitFailed{1};
constexpr int kExitUsage{2};

constexpr const char* kUsage{
    "Usage: marlowen-check [--env FILE | --base-url URL] [--plans N|all] [--json] [--timeout SECONDS]\n"
    "       marlowen-check --decode houses|sections|floors|facets FILE [--to-json | --json]\n"
    "       marlowen-check --assets [DIR] [--built-in DIR] [--env FILE]\n"};

constexpr const char* kHelp{
    "\n"
    "Checks the sales back-end, saved back-end answers and the office's asset folder with the\n"
    "kiosk's own code, and says exactly what fails: one line per operation or asset.\n"
    "\n"
    "Checking the back-end (the default): the six read operations, the apartment-completion rule\n"
    "  --env FILE          read BASE_URL from FILE (default: data/ui_assets/.env of the program\n"
    "                      folder this tool belongs to)\n"
    "  --base-url URL      check this back-end instead: scheme and host, without /api\n"
    "  --plans N|all       also fetch and restyle the first N distinct SVG plans of the floor\n"
    "                      answer, or all of them (default: none)\n"
    "  --json              one JSON document instead of lines\n"
    "  --timeout SECONDS   end the run after this long (default: 120); the operation cut short\n"
    "                      fails and those after it are listed as not run\n"
    "\n"
    "Decoding a saved answer:\n"
    "  --decode KIND FILE  decode FILE with the kiosk's decoder for KIND: houses, sections,\n"
    "                      floors or facets; prints ok and the record count, or the failure\n"
    "  --to-json           print the decoded records as JSON instead (keys in the kiosk's order)\n"
    "  --json              print the result as JSON\n"
    "\n"
    "Checking the office's content (see CONTENT.md):\n"
    "  --assets [DIR]      check the office asset folder DIR over the built-in assets, as the\n"
    "                      kiosk reads them: missing, undecodable, wrong size, overlay without\n"
    "                      transparency, video libmpv cannot play, unknown file names\n"
    "                      (default DIR: OFFICE_ASSETS of the settings, else /etc/marlowen/assets;\n"
    "                      on Windows office-assets beside the program)\n"
    "  --built-in DIR      the built-in asset folder, the one that holds assets/ (default:\n"
    "                      data/ui_assets of the program folder)\n"
    "\n"
    "  -h, --help          this text\n"
    "  --version           the version\n"
    "\n"
    "Exit status: 0 everything checked is fine, 1 something fails (or the time ran out),\n"
    "2 bad arguments or a file that cannot be read.\n"};

// The optional members tell "not given" from "given", which the combination checks at the end of
// parseArguments depend on. Giving one of them a default value here would make those checks reject
// ordinary command lines.
struct Arguments {
    std::optional<QString> env;
    std::optional<QString> baseUrl;
    // Nothing means no plans were asked for, -1 means all of them, and zero or more is a count.
    std::optional<std::int64_t> plans;
    bool json{false};
    int timeoutSeconds{120};
    std::optional<QString> decodeKind;
    // Filled in the same step as decodeKind, so it only has a meaning when decodeKind holds a
    // value.
    QString decodeFile;
    bool toJson{false};
    bool help{false};
    bool version{false};
    bool assets{false};
    std::optional<QString> assetsDir;
    std::optional<QString> builtInDir;
};

// Holds the bare message; main adds the program name and the hint to --help. It does not derive
// from std::exception, so a handler for that type would not catch it.
struct UsageError {
    std::string text;
};

// toLongLong returns 0 and clears `valid` for text that is empty, not a number or too large for 64
// bits. The flag has to be tested beside the minimum, because with a minimum of 0 the text "abc"
// would otherwise pass as 0.
std::int64_t number(const QString& text, const char* option, std::int64_t minimum)
{
    bool valid{false};
    const qlonglong value{text.toLongLong(&valid)};
    if (!valid || value < minimum) {
        throw UsageError{std::string{option} + " needs a whole number of at least " + std::to_string(minimum) + ", got \""
                         + text.toStdString() + "\""};
    }
    return value;
}

// Walks the list once, starting at 1 because element 0 is the program's name. Combinations are
// judged only after the loop, so the order of options does not matter, and when an option is
// repeated the last value stays.
Arguments parseArguments(const QStringList& list)
{
    Arguments arguments;
    for (qsizetype index{1}; index < list.size(); ++index) {
        const QString& argument{list[index]};
        // Takes the argument after the current one and moves the loop's own index, so the loop
        // does not read the value again as an option. With "--env a.env --json" the index goes
        // from 1 to 2 here and the loop continues at 3. The bounds test must come first, as the
        // value is read by plain indexing.
        const auto value{[&](const char* option) -> QString {
            if (index + 1 >= list.size()) {
                throw UsageError{std::string{option} + " needs a value"};
            }
            return list[++index];
        }};
        if (argument == u"--env") {
            arguments.env = value("--env");
        } else if (argument == u"--base-url") {
            arguments.baseUrl = value("--base-url");
        } else if (argument == u"--plans") {
            const QString plans{value("--plans")};
            // -1 cannot be mistaken for a count, since number() refuses anything below 0 here.
            arguments.plans = plans == u"all" ? -1 : number(plans, "--plans", 0);
        } else if (argument == u"--json") {
            arguments.json = true;
        } else if (argument == u"--timeout") {
            arguments.timeoutSeconds = static_cast<int>(number(value("--timeout"), "--timeout", 1));
        } else if (argument == u"--decode") {
            const QString kind{value("--decode")};
            // The kind is tested before the file name is fetched, so "--decode flats" is reported
            // as a wrong kind even when no file follows it.
            if (kind != u"houses" && kind != u"sections" && kind != u"floors" && kind != u"facets") {
                throw UsageError{"--decode takes houses, sections, floors or facets, got \"" + kind.toStdString() + "\""};
            }
            arguments.decodeKind = kind;
            // The longer label separates the two messages: a missing file reads "--decode KIND
            // needs a value", a missing kind "--decode needs a value".
            arguments.decodeFile = value("--decode KIND");
        } else if (argument == u"--to-json") {
            arguments.toJson = true;
        } else if (argument == u"--assets") {
            arguments.assets = true;
            // The folder is optional, so the next argument is taken only when it does not start
            // with a dash. In "--assets --env x" assetsDir stays empty; a folder whose name starts
            // with a dash has to be written as "./-name".
            if (index + 1 < list.size() && !list[index + 1].startsWith(u'-')) {
                arguments.assetsDir = list[++index];
            }
        } else if (argument == u"--built-in") {
            arguments.builtInDir = value("--built-in");
        } else if (argument == u"--help" || argument == u"-h") {
            arguments.help = true;
        } else if (argument == u"--version") {
            arguments.version = true;
        } else {
            throw UsageError{"unknown argument \"" + argument.toStdString() + "\""};
        }
    }
    // The optionals are tested for presence, not for their value, so "--plans 0" counts as given.
    if (arguments.assets && (arguments.baseUrl || arguments.plans || arguments.decodeKind || arguments.json || arguments.toJson)) {
        throw UsageError{"--assets checks the asset folders: it takes only --built-in and --env"};
    }
    if (arguments.builtInDir && !arguments.assets) {
        throw UsageError{"--built-in goes with --assets"};
    }
    // main looks at baseUrl first and would never read the settings file, leaving --env without
    // effect.
    if (arguments.env && arguments.baseUrl) {
        throw UsageError{"give either --env or --base-url, not both"};
    }
    if (arguments.decodeKind && (arguments.env || arguments.baseUrl || arguments.plans)) {
        throw UsageError{"--decode reads a file: it takes no --env, --base-url or --plans"};
    }
    if (arguments.toJson && !arguments.decodeKind) {
        throw UsageError{"--to-json goes with --decode"};
    }
    // decodeFile tests json first, so with both flags set --to-json would be dropped without a
    // word.
    if (arguments.toJson && arguments.json) {
        throw UsageError{"give either --to-json or --json"};
    }
    return arguments;
}

// The installed settings: <program folder>/data/ui_assets/.env, where the tools sit in the
// program folder itself or in a folder below it (build/bin).
std::optional<QString> defaultEnvironmentFile()
{
    // applicationDirPath() needs the application object, so this may only be called once main has
    // created it.
    const QDir tools{QCoreApplication::applicationDirPath()};
    // The folder above is tried first. For tools in /opt/m/bin that is /opt/m/data/ui_assets/.env,
    // then /opt/m/bin/data/ui_assets/.env; the first that exists wins.
    for (const QString& candidate : {tools.filePath(QStringLiteral("../data/ui_assets/.env")), tools.filePath(QStringLiteral("data/ui_assets/.env"))}) {
        if (QFileInfo::exists(candidate)) {
            return QDir::cleanPath(candidate);
        }
    }
    return std::nullopt;
}

// The flush matters on the timeout path, where std::_Exit ends the process without flushing
// streams.
void print(const std::string& text)
{
    std::cout << text << std::flush;
}

// --decode: one decoder on a local file.
int decodeFile(const Arguments& arguments)
{
    QFile file{arguments.decodeFile};
    if (!file.open(QIODevice::ReadOnly)) {
        std::cerr << "marlowen-check: cannot read " << arguments.decodeFile.toStdString() << ": " << file.errorString().toStdString() << '\n';
        return kExitUsage;
    }
    const std::string text{file.readAll().toStdString()};
    const tools::DecodeOutput output{arguments.json         ? tools::DecodeOutput::Report
                                         : arguments.toJson ? tools::DecodeOutput::RecordsAsJson
                                                            : tools::DecodeOutput::Summary};
    // decodeKind is dereferenced without a test; main calls this function only when it is set.
    const tools::DecodeCommandResult result{tools::runDecode(arguments.decodeKind->toStdString(), text, output)};
    print(result.out);
    std::cerr << result.err;
    return result.exitCode;
}

// --assets: the office folder over the built-in one, as the kiosk reads them.
int checkAssetFolders(const Arguments& arguments)
{
    AssetFolders folders;
    const QDir tools{QCoreApplication::applicationDirPath()};
    // A folder named by the user is taken as given and checked further down. A default candidate
    // must contain an assets folder to count; if neither does, builtIn keeps the value it was
    // constructed with.
    if (arguments.builtInDir) {
        folders.builtIn = *arguments.builtInDir;
    } else {
        for (const QString& candidate : {tools.filePath(QStringLiteral("../data/ui_assets")), tools.filePath(QStringLiteral("data/ui_assets"))}) {
            if (QFileInfo{candidate + QStringLiteral("/assets")}.isDir()) {
                folders.builtIn = QDir::cleanPath(candidate);
                break;
            }
        }
    }
    if (arguments.assetsDir) {
        if (!QFileInfo{*arguments.assetsDir}.isDir()) {
            std::cerr << "marlowen-check: " << arguments.assetsDir->toStdString() << " is not a folder (see --help)\n";
            return kExitUsage;
        }
        folders.office = *arguments.assetsDir;
    } else {
        // The folder the kiosk would use: its settings' OFFICE_ASSETS, or the default.
        folders.office = AssetFolders::defaultOfficeFolder();
        // The default is assigned beforehand and passed along as the fallback. If load throws, the
        // assignment is not reached and the default stands.
        if (const std::optional<QString> path{arguments.env ? arguments.env : defaultEnvironmentFile()}) {
            try {
                folders.office = DotEnv::load(*path).value(QString::fromLatin1(AssetFolders::kOfficeFolderKey), folders.office);
            } catch (const DotEnvError&) {
                // Settings the kiosk would not start with are the back-end check's finding.
            }
        }
    }
    if (arguments.builtInDir && !QFileInfo{*arguments.builtInDir}.isDir()) {
        std::cerr << "marlowen-check: " << arguments.builtInDir->toStdString() << " is not a folder (see --help)\n";
        return kExitUsage;
    }
    const tools::AssetReport report{tools::checkAssets(folders)};
    print(tools::renderAssetReport(report));
    return report.ok() ? kExitOk : kExitFailed;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application{argc, argv};
    Arguments arguments;
    try {
        arguments = parseArguments(QCoreApplication::arguments());
    } catch (const UsageError& error) {
        std::cerr << "marlowen-check: " << error.text << " (see --help)\n";
        return kExitUsage;
    }
    // Help and version come before the jobs, so they win over them, but after parsing, so a wrong
    // argument beside --help is still reported.
    if (arguments.help) {
        print(std::string{kUsage} + kHelp);
        return kExitOk;
    }
    if (arguments.version) {
        print(std::string{"marlowen-check "} + MARLOWEN_VERSION + '\n');
        return kExitOk;
    }
    if (arguments.decodeKind) {
        return decodeFile(arguments);
    }
    if (arguments.assets) {
        return checkAssetFolders(arguments);
    }

    // Each failure is said once, by the report: the kiosk's own log lines for the same
    // failures ("[--- ... ---]") stay out.
    QLoggingCategory::setFilterRules(QStringLiteral("marlowen.dev.info=false"));

    DotEnv environment;
    if (arguments.baseUrl) {
        // The address is wrapped as one line of settings text, so it goes through the same DotEnv
        // and ServerApi steps as a file does.
        environment = DotEnv::parse(QStringLiteral("BASE_URL='%1'").arg(*arguments.baseUrl));
    } else {
        const std::optional<QString> path{arguments.env ? arguments.env : defaultEnvironmentFile()};
        if (!path) {
            std::cerr << "marlowen-check: no data/ui_assets/.env beside or above " << QCoreApplication::applicationDirPath().toStdString()
                      << "; give --env FILE or --base-url URL\n";
            return kExitUsage;
        }
        try {
            environment = DotEnv::load(*path);
        } catch (const DotEnvError& error) {
            std::cerr << "marlowen-check: " << error.what() << " (see --help)\n";
            return kExitUsage;
        }
    }

    // Declared outside the try block because the check below works through a reference to the
    // object until main ends.
    std::unique_ptr<ServerApi> api;
    try {
        api = ServerApi::fromEnvironment(environment);
    } catch (const InvalidBaseAddressError& error) {
        if (arguments.baseUrl) {
            std::cerr << "marlowen-check: " << error.what() << " (see --help)\n";
            return kExitUsage;
        }
        // The kiosk would not start with these settings: that is a finding, not a usage error.
        if (arguments.json) {
            print(Json{{"ok", false}, {"configuration", {{"status", "fail"}, {"reason", error.what()}}}}.dump(2) + '\n');
        } else {
            print(std::string{"configuration: FAIL "} + error.what() + '\n');
        }
        return kExitFailed;
    }

    tools::BackendCheck check{*api, {.plans = arguments.plans}};
    // Asks for the report at the moment of printing, so it includes whatever timedOut() has
    // recorded just before.
    const auto printReport{[&] { print(arguments.json ? check.report().dump(2) + '\n' : tools::renderText(check.report())); }};

    // Declared after check and printReport, which its handler uses by reference, so it is
    // destroyed before them.
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, [&] {
        check.timedOut(arguments.timeoutSeconds);
        printReport();
        // The API client has no way to cancel a request in flight, and ending the run
        // normally would tear its client down under a suspended request: leave at once.
        std::fflush(stdout);
        std::_Exit(kExitFailed);
    });
    deadline.start(std::chrono::seconds{arguments.timeoutSeconds});

    // Started from the event loop, so that its end can stop the loop.
    QTimer::singleShot(0, [&] {
        // The check is a parameter and not a capture: captures live in the lambda object, a
        // temporary that is gone once the coroutine first suspends, while parameters are kept in
        // the coroutine's frame.
        [](tools::BackendCheck& running) -> QCoro::Task<> {
            int status{0};
            try {
                co_await running.run();
            } catch (const std::exception& error) {
                // A fault of the checker itself, not a finding about the back-end.
                std::cerr << "marlowen-check: internal error: " << error.what() << '\n';
                status = kExitFailed;
            }
            // Reached after success and after an exception alike; without it exec() would go on
            // until the deadline.
            QCoreApplication::exit(status);
        }(check);
    });
    // Non-zero comes from the internal error path, which has already written its message, so no
    // report of a half-finished run is printed.
    if (application.exec() != 0) {
        return kExitFailed;
    }
    printReport();
    return check.ok() ? kExitOk : kExitFailed;
}
