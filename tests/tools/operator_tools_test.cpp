// marlowen-check and marlowen-restyle, run as processes against the demo back-end, an
// in-test server with the fixtures, and the plan fixtures.
#include "support/demo_backend_server.h"
#include "support/http_test_server.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace marlowen {
namespace {

using Json = nlohmann::ordered_json;
using test::CannedResponse;
using test::HttpTestServer;

// The exit code stays -1 for a process that crashed, which differs from the statuses 0, 1 and 2
// that the tests below compare with.
struct Finished {
    int exitCode{-1};
    std::string out;
    std::string err;
};

// Runs a tool to its end with the given bytes on its standard input. With the default empty input
// the tool meets end of file at once.
Finished run(const char* program, const QStringList& arguments, const QByteArray& input = {})
{
    QProcess process;
    process.start(QString::fromUtf8(program), arguments);
    EXPECT_TRUE(process.waitForStarted(10000)) << program;
    process.write(input);
    // Closing the channel gives the tool its end of file once the written bytes are through. A
    // tool that reads its input to the end would otherwise wait until the 60 second limit below.
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(60000)) << program << " did not finish";
    Finished result;
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput().toStdString();
    result.err = process.readAllStandardError().toStdString();
    return result;
}

Finished check(const QStringList& arguments)
{
    return run(MARLOWEN_CHECK_PROGRAM, arguments);
}

// A file that can't be opened fails the test but does not stop it: the caller goes on with an
// empty array.
QByteArray readFile(const QString& path)
{
    QFile file{path};
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

QString serverFixture(const char* name)
{
    return QStringLiteral(MARLOWEN_SOURCE_DIR "/tests/fixtures/server/") + QString::fromLatin1(name);
}

QString planFixture(const QString& name)
{
    return QStringLiteral(MARLOWEN_SOURCE_DIR "/tests/fixtures/plans/") + name;
}

// A fixture that is missing or is not JSON makes the parser throw, which ends the test as failed.
// The ordered JSON type keeps the keys in the order of the file, and tests that look at a fragment
// or at the first key depend on that.
Json fixtureJson(const char* name)
{
    return Json::parse(readFile(serverFixture(name)).toStdString());
}

// The line of the text report that starts with `prefix`.
std::string line(const std::string& report, const std::string& prefix)
{
    // This index stands at the start of a line on each pass. For the report "a: x\nb: y" and the
    // prefix "b:", the first pass finds the line end at 4 and moves to 5. The second finds no line
    // feed, takes the size 9 as the end and returns the four characters from 5.
    std::size_t at{0};
    while (at < report.size()) {
        const std::size_t end{std::min(report.find('\n', at), report.size())};
        if (report.compare(at, prefix.size(), prefix) == 0) {
            return report.substr(at, end - at);
        }
        at = end + 1;
    }
    // The text returned for a missing line matches no expected line, and it shows in the failure
    // message what was looked for. Callers put the colon in the prefix, since "getApartment" alone
    // would also match the line of getApartmentFilter.
    return "(no line starting with " + prefix + ")";
}

// Finds an entry of the JSON report by its operation name. The reference points into the report,
// so the report must outlive it; an unknown name throws and so fails the test.
const Json& operation(const Json& report, const std::string& name)
{
    for (const Json& entry : report["operations"]) {
        if (entry["operation"] == name) {
            return entry;
        }
    }
    throw std::runtime_error{"no operation " + name};
}

// The four back-end answers from the fixtures (edited by a test), plus plan files.
class MarlowenCheckFixtures : public testing::Test {
protected:
    // Turns the four answers into text at the moment of the call. A test must make its edits to
    // them first, as later ones don't reach the server.
    void serve()
    {
        const std::map<std::string, const Json*> answers{
            {"/api/building_groups", &houses},
            {"/api/building_masterplan", &sections},
            {"/api/floor_masterplan", &floors},
            {"/api/building_group/facets", &facets},
        };
        for (const auto& [path, value] : answers) {
            server.answer(path, CannedResponse{.body = value->dump()});
        }
    }

    // The name in the address and the fixture behind it are separate, so a test can serve any plan
    // fixture under a name of its own.
    void servePlan(const std::string& name, const QString& fixture)
    {
        server.answer("/plans/" + name, CannedResponse{.contentType = "image/svg+xml", .body = readFile(planFixture(fixture)).toStdString()});
    }

    [[nodiscard]] std::string planUrl(const std::string& name) const { return server.origin().toStdString() + "/plans/" + name; }

    // GoogleTest builds a new fixture object for each test, so the answers are read again from the
    // files and one test's edits don't reach the next.
    Json houses = fixtureJson("houses.json");
    Json sections = fixtureJson("sections.json");
    Json floors = fixtureJson("floors.json");
    Json facets = fixtureJson("facets.json");
    HttpTestServer server;
};

TEST(MarlowenCheck, CleanDemoBackendPassesEveryOperationAndPlan)
{
    const test::DemoBackendServer backend;
    // With --plans 3 the tool checks three plans; the total it names after "3 of" is left open by
    // the last expectation.
    const Finished result{check({QStringLiteral("--base-url"), backend.origin(), QStringLiteral("--plans"), QStringLiteral("3")})};

    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_EQ(line(result.out, "getHouse:"), "getHouse: ok, 3 houses");
    EXPECT_EQ(line(result.out, "getSections:"), "getSections: ok, 11 sections, 3 houses");
    EXPECT_EQ(line(result.out, "getAllSections:"), "getAllSections: ok, 11 sections");
    // Just the start of these three lines is compared, so the counts after "ok" can change with
    // the demo data without failing the test.
    for (const char* name : {"getApartment:", "getApartmentFilter:", "getFilterData:"}) {
        EXPECT_EQ(line(result.out, name).rfind(std::string{name} + " ok, ", 0), 0U) << result.out;
    }
    EXPECT_EQ(line(result.out, "plans:").rfind("plans: ok, 3 of ", 0), 0U) << result.out;
}

TEST(MarlowenCheck, RequestFailureGivesStatusAndReason)
{
    demo::FaultOptions faults;
    // The fault is set for one path, so the other operations still get their answers. That is why
    // getHouse is expected to be ok in a run that ends with 1.
    faults.status["/api/building_group/facets"] = 503;
    const test::DemoBackendServer backend{faults};
    // Credentials in the address reach neither the report nor the log, in either form.
    const QString address{backend.origin().replace(QStringLiteral("://"), QStringLiteral("://operator:s3cret@"))};
    const Finished result{check({QStringLiteral("--base-url"), address})};

    EXPECT_EQ(result.exitCode, 1);
    const std::string facets{line(result.out, "getFilterData:")};
    // The address in the report has the host straight after "://", which shows that the user name
    // and password were taken out of it and not just masked.
    EXPECT_NE(facets.find("FAIL request failed, status 503: GET http://127.0.0.1:"), std::string::npos) << facets;
    EXPECT_NE(facets.find("Service Unavailable"), std::string::npos) << facets;
    EXPECT_EQ(line(result.out, "getHouse:"), "getHouse: ok, 3 houses");
    // Said once, by the report: not also as the kiosk's log line.
    EXPECT_EQ(result.err.find("[---"), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("503"), std::string::npos) << result.err;
    const Finished json{check({QStringLiteral("--base-url"), address, QStringLiteral("--json")})};
    EXPECT_EQ(json.exitCode, 1);
    // Both report formats and both streams of each run are searched, since a credential could slip
    // out through any of the four.
    for (const std::string& output : {result.out, result.err, json.out, json.err}) {
        EXPECT_EQ(output.find("s3cret"), std::string::npos) << output;
    }
}

TEST(MarlowenCheck, SlowBackendIsCutOffAtTheTimeLimit)
{
    demo::FaultOptions faults;
    // The answer takes 3000 ms and the run below is given 1 s, so the limit falls while
    // getSections waits. The houses are asked for first and have no delay, so their line is still
    // ok.
    faults.delayMs["/api/building_masterplan"] = 3000;
    const test::DemoBackendServer backend{faults};
    const Finished result{check({QStringLiteral("--base-url"), backend.origin(), QStringLiteral("--timeout"), QStringLiteral("1"),
                                 QStringLiteral("--plans"), QStringLiteral("2")})};

    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(line(result.out, "getHouse:"), "getHouse: ok, 3 houses");
    EXPECT_EQ(line(result.out, "getSections:"), "getSections: FAIL no answer within 1 s");
    // Every operation has its line: those after the one cut short are not run.
    for (const char* name : {"getAllSections", "getApartment", "getApartmentFilter", "getFilterData", "plans"}) {
        EXPECT_EQ(line(result.out, std::string{name} + ":"), std::string{name} + ": not run, the time limit ran out first") << result.out;
    }
    EXPECT_EQ(result.err.find("[---"), std::string::npos) << result.err;
}

TEST(OperatorTools, HelpNamesEveryOptionAndTheExitStatuses)
{
    // Each text is searched for on its own, so the order and layout of the help are free, but the
    // option names with their placeholders and the exit status lines must read exactly like this.
    const std::vector<std::pair<const char*, std::vector<const char*>>> tools{
        {MARLOWEN_CHECK_PROGRAM,
         {"--env FILE", "--base-url URL", "--plans N|all", "--json", "--timeout SECONDS", "(default: 120)", "--decode KIND FILE", "--to-json",
          "--assets [DIR]", "--built-in DIR", "--help", "Exit status: 0", "1 something fails", "2 bad arguments"}},
        {MARLOWEN_RESTYLE_PROGRAM, {"FILE | URL | -", "--png FILE", "--width N", "(default: the plan's own size)", "--help", "Exit status: 0", "2 bad arguments"}},
    };
    for (const auto& [program, expected] : tools) {
        const Finished result{run(program, {QStringLiteral("--help")})};
        EXPECT_EQ(result.exitCode, 0) << program;
        EXPECT_TRUE(result.err.empty()) << result.err;
        for (const char* text : expected) {
            EXPECT_NE(result.out.find(text), std::string::npos) << program << ": " << text << "\n"
                                                                << result.out;
        }
    }
}

TEST_F(MarlowenCheckFixtures, MissingKeyNamesRecordKeyAndFragment)
{
    // Records are counted from 0, so the second house is reported as record 1. The fragment shows
    // that record from its first key, the id 17.
    houses[1].erase("flat__number");
    serve();
    const Finished result{check({QStringLiteral("--base-url"), server.origin()})};

    EXPECT_EQ(result.exitCode, 1);
    const std::string house{line(result.out, "getHouse:")};
    EXPECT_NE(house.find("FAIL decode error, record 1, key flat__number: missing; fragment {\"id\":17,"), std::string::npos) << house;
    // One bad record fails the whole house answer. With no houses there is nothing to ask sections
    // for, and the report calls that skipped, which is a different word from a failure of its own.
    EXPECT_EQ(line(result.out, "getSections:"), "getSections: skipped, no house to ask for");
}

TEST_F(MarlowenCheckFixtures, ApartmentsWithoutSectionAreListed)
{
    // The fixture's apartments belong to houses "2.1" and "12"; its sections are "3.1" and "4.1.2".
    serve();
    const Finished result{check({QStringLiteral("--base-url"), server.origin(), QStringLiteral("--json")})};

    EXPECT_EQ(result.exitCode, 1);
    // Written with = and not with braces: depending on the compiler, nlohmann's JSON type can take
    // a braced value as a list and wrap it in an array of one element.
    const Json report = Json::parse(result.out);
    EXPECT_FALSE(report["ok"].get<bool>());
    EXPECT_EQ(operation(report, "getHouse")["status"], "ok");
    for (const char* name : {"getApartment", "getApartmentFilter"}) {
        const Json& floorsEntry{operation(report, name)};
        EXPECT_EQ(floorsEntry["status"], "fail");
        // This has to be fatal, because the lines below index both orphans and reading past the
        // end of a constant JSON array is undefined.
        ASSERT_EQ(floorsEntry["orphans"].size(), 2U) << floorsEntry.dump();
        EXPECT_EQ(floorsEntry["orphans"][0]["house"], "2.1");
        EXPECT_EQ(floorsEntry["orphans"][0]["floor"], 2);
        EXPECT_EQ(floorsEntry["orphans"][1]["house"], "12");
        EXPECT_EQ(floorsEntry["orphans"][1]["apartment"], 1);
    }
}

TEST_F(MarlowenCheckFixtures, EachPlanFailureIsNamed)
{
    // Every apartment in house "3.1" (so all are placed), each with its own plan.
    Json& flats{floors[0]["flat_set"]};
    // A copy and not a reference, as the next line replaces the array it comes from. It serves as
    // the template for the six apartments below.
    const Json first = flats[0];
    flats = Json::array();
    // Pairs of a plan name and the kind of failure expected for it, where an empty kind means
    // none. Nothing is served for gone.svg, so it ends in a 404. Nothing is served for photo.png
    // either, yet it counts as no failure: the report puts it with the other pictures and not with
    // the SVG plans.
    const std::vector<std::pair<std::string, std::string>> plans{
        {"fine.svg", ""},
        {"no_style.svg", "no style element"},
        {"rule_without_brace.svg", "rule without brace"},
        {"not_well_formed.svg", "not XML"},
        {"gone.svg", "status"},
        {"photo.png", ""},
    };
    for (std::size_t index{0}; index < plans.size(); ++index) {
        Json flat = first;
        // Each apartment gets its own id, article and plan address. Index 4, for example, gives id
        // 1004, article "ML-3.1-2-4" and the address of gone.svg.
        flat["id"] = 1000 + index;
        flat["article"] = "ML-3.1-2-" + std::to_string(index);
        flat["big_layout"] = planUrl(plans[index].first);
        flats.push_back(flat);
    }
    // With the second record's list emptied, the six apartments above are the only ones, so the
    // plan counts below follow from the table alone.
    floors[1]["flat_set"] = Json::array();
    serve();
    servePlan("fine.svg", QStringLiteral("root_first.svg"));
    for (const char* name : {"no_style.svg", "rule_without_brace.svg", "not_well_formed.svg"}) {
        servePlan(name, QString::fromLatin1(name));
    }

    const Finished result{check({QStringLiteral("--base-url"), server.origin(), QStringLiteral("--plans"), QStringLiteral("all"), QStringLiteral("--json")})};

    EXPECT_EQ(result.exitCode, 1);
    const Json report = Json::parse(result.out);
    // The operations themselves are all ok here, so the exit status 1 comes from the plans.
    for (const Json& entry : report["operations"]) {
        EXPECT_EQ(entry["status"], "ok") << entry.dump();
    }
    const Json& checked{report["plans"]};
    // Six names less photo.png make five. The plan that can't be fetched is counted too.
    EXPECT_EQ(checked["svg_plans"], 5);
    EXPECT_EQ(checked["other_pictures"], 1);
    // Gathered by address, so that the comparison with the table does not depend on the order of
    // the failures.
    std::map<std::string, std::string> kinds;
    for (const Json& failure : checked["failures"]) {
        kinds[failure["url"].get<std::string>()] = failure["kind"].get<std::string>();
    }
    for (const auto& [name, kind] : plans) {
        const auto found{kinds.find(planUrl(name))};
        if (kind.empty()) {
            EXPECT_EQ(found, kinds.end()) << name;
        } else {
            // Fatal, because the next line reads through the iterator, which must not happen at
            // the end of the map.
            ASSERT_NE(found, kinds.end()) << name;
            EXPECT_EQ(found->second, kind) << name;
        }
    }
    // The failures come in the order of the apartments: no_style.svg is 0, rule_without_brace.svg
    // 1, not_well_formed.svg 2 and gone.svg 3. Reordering the table means changing this index.
    EXPECT_EQ(checked["failures"][3]["status"], 404);
}

TEST(MarlowenCheckDecode, FixturesDecode)
{
    // The kind doubles as the name of the fixture file. The last row pins the singular, "1
    // record".
    const std::vector<std::pair<const char*, const char*>> cases{
        {"houses", "ok 2 records\n"},
        {"sections", "ok 2 records\n"},
        {"floors", "ok 2 records\n"},
        {"facets", "ok 1 record\n"},
    };
    for (const auto& [kind, expected] : cases) {
        const Finished result{check({QStringLiteral("--decode"), QString::fromLatin1(kind), serverFixture((std::string{kind} + ".json").c_str())})};
        EXPECT_EQ(result.exitCode, 0) << kind << result.out;
        EXPECT_EQ(result.out, expected) << kind;
    }
}

TEST(MarlowenCheckDecode, FailureNamesRecordKeyAndValue)
{
    Json houses = fixtureJson("houses.json");
    // A number with a fraction is valid JSON, so the file parses and the failure comes from the
    // check of the key's type.
    houses[0]["studio__number"] = 1.5;
    QTemporaryDir directory;
    const QString path{directory.filePath(QStringLiteral("houses.json"))};
    QFile file{path};
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(houses.dump(2)));
    // Closing writes out what is still buffered. The tool is another process and would otherwise
    // find a file that is empty or cut short.
    file.close();

    const Finished result{check({QStringLiteral("--decode"), QStringLiteral("houses"), path})};

    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "decode error, record 0, key studio__number: expected an integer, got a real; fragment 1.5\n");
}

// Answers a broken or hostile back-end sends: the tool reports each one in one line (or one
// JSON document) with exit status 1, and never aborts.
TEST(MarlowenCheckDecode, HostileAnswersAreReportedNeverAborted)
{
    struct Case {
        const char* name;
        const char* kind;
        QByteArray answer;
        // The start of the one-line report.
        std::string expected;
    };
    // Builds an array of 100,001 empty objects, one more than the limit of 100,000 that the report
    // names.
    QByteArray records{"["};
    for (int i = 0; i < 100'001; ++i) {
        records += i == 0 ? "{}" : ",{}";
    }
    records += ']';
    // 1e400 is well-formed JSON but too large for a double, which ends near 1.8e308. The bytes
    // 0xff and 0xfe occur nowhere in UTF-8. The text with NUL and line feed holds them as JSON
    // escapes, and the report must show them escaped again, as a raw line feed would split its one
    // line.
    const Case cases[]{
        {"number out of range", "floors", "1e400", "decode error, not JSON: "},
        {"number out of range inside", "houses", "[{\"id\": 1e400}]", "decode error, not JSON: "},
        {"not UTF-8", "sections", "[\"\xff\xfe\"", "decode error, not JSON: "},
        {"deep nesting", "facets", QByteArray(100000, '[') + QByteArray(100000, ']'), "decode error, not JSON: "},
        {"NUL and line feed in a text", "floors", QByteArray{"[{\"id\":1,\"is_active\":\"a\\u0000b\\nc\"}]"},
         "decode error, record 0, key is_active: expected a boolean, got a string; fragment \"a\\u0000b\\nc\""},
        {"too many records", "sections", records, "decode error, 100001 records, over the limit of 100000 records"},
    };
    QTemporaryDir directory;
    for (const Case& c : cases) {
        // Adds the case's name to each failure in this pass, since the expectations below are the
        // same for all cases.
        SCOPED_TRACE(c.name);
        const QString path{directory.filePath(QString::fromLatin1(c.name))};
        QFile file{path};
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.answer);
        file.close();
        const Finished text{check({QStringLiteral("--decode"), QString::fromLatin1(c.kind), path})};
        EXPECT_EQ(text.exitCode, 1) << text.err;
        // The start is enough: after "not JSON: " comes a detail that the table leaves open.
        EXPECT_EQ(text.out.rfind(c.expected, 0), 0U) << text.out;
        EXPECT_EQ(std::count(text.out.begin(), text.out.end(), '\n'), 1) << text.out;
        const Finished json{check({QStringLiteral("--decode"), QString::fromLatin1(c.kind), path, QStringLiteral("--json")})};
        EXPECT_EQ(json.exitCode, 1) << json.err;
        // With exceptions turned off the parser returns a discarded value for bad text. That fails
        // this one expectation and lets the loop go on to the remaining cases.
        EXPECT_FALSE(Json::parse(json.out, nullptr, false).is_discarded()) << json.out;
    }
}

// Decodes the fixture, writes it as JSON, then feeds that text through the same command. Equal
// output from both runs shows that what the tool writes is valid input and loses nothing on a
// second pass.
TEST(MarlowenCheckDecode, ToJsonWritesRecordsThatDecodeToTheSame)
{
    const Finished first{check({QStringLiteral("--decode"), QStringLiteral("floors"), serverFixture("floors.json"), QStringLiteral("--to-json")})};
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const Json records = Json::parse(first.out);
    ASSERT_EQ(records.size(), 2U);
    // Shows that the tool writes the keys in an order of its own with the id first, which a JSON
    // type that sorts its keys would hide from this test.
    EXPECT_EQ(records[0].begin().key(), "id");
    // The blanks around the article must come through decoding untouched.
    EXPECT_EQ(records[0]["flat_set"][1]["article"], " x-12-7 ");

    QTemporaryDir directory;
    const QString path{directory.filePath(QStringLiteral("floors.json"))};
    QFile file{path};
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(first.out));
    file.close();
    const Finished second{check({QStringLiteral("--decode"), QStringLiteral("floors"), path, QStringLiteral("--to-json")})};
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_EQ(second.out, first.out);
}

// An office asset folder written by the test: pictures of a given size and kind.
class OfficeFolder {
public:
    [[nodiscard]] QString path() const { return dir_.path(); }
    // Maps a path relative to the folder to a full one. It does not create anything; the writing
    // methods below do that.
    [[nodiscard]] QString file(const QString& relative) const { return dir_.filePath(relative); }

    // A stencil: transparent, with an opaque shape in the middle.
    void stencil(const QString& relative, QSize size) const
    {
        QImage image{size, QImage::Format_ARGB32};
        // A new QImage holds uninitialised memory, so it must be filled before the shape is drawn.
        image.fill(Qt::transparent);
        // Covers the middle half in each direction. At 260x208 that is rows 52 to 155 and columns
        // 65 to 194, which leaves a transparent border on all four sides.
        for (int y = size.height() / 4; y < size.height() * 3 / 4; ++y) {
            for (int x = size.width() / 4; x < size.width() * 3 / 4; ++x) {
                image.setPixel(x, y, qRgba(0, 0, 0, 255));
            }
        }
        save(relative, image);
    }
    // The default format has no alpha channel. With Format_ARGB32 the picture has one, but each
    // pixel is opaque; the asset check reports the two cases with different messages.
    void opaque(const QString& relative, QSize size, QImage::Format format = QImage::Format_RGB888) const
    {
        QImage image{size, format};
        image.fill(Qt::darkGreen);
        save(relative, image);
    }
    void bytes(const QString& relative, const QByteArray& content) const
    {
        (void)QDir{}.mkpath(QFileInfo{file(relative)}.path());
        QFile out{file(relative)};
        // Also catches a subfolder that could not be created, since the result of creating it is
        // ignored. A fatal failure leaves this method but not the test that called it.
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(content);
    }

private:
    void save(const QString& relative, const QImage& image) const
    {
        (void)QDir{}.mkpath(QFileInfo{file(relative)}.path());
        ASSERT_TRUE(image.save(file(relative), "PNG")) << relative.toStdString();
    }

    // The folder and its contents are deleted with this object, so it must live until the tool has
    // finished.
    QTemporaryDir dir_;
};

// Dropping empty parts removes the one after the final line feed, so the last entry is the
// report's summary line.
QStringList outputLines(const Finished& result)
{
    return QString::fromStdString(result.out).split(u'\n', Qt::SkipEmptyParts);
}

TEST(MarlowenCheckAssets, TheBuiltInAssetsMatchTheListWithEveryAssetOk)
{
    // Left empty, so each asset has to come from the built-in folder.
    const OfficeFolder office;
    const Finished result{check({QStringLiteral("--assets"), office.path()})};
    EXPECT_EQ(result.exitCode, 0) << result.out;
    const QStringList lines = outputLines(result);
    EXPECT_EQ(lines.filter(QStringLiteral(": ok, built-in, ")).size(), 51) << result.out;
    EXPECT_TRUE(lines.contains(QStringLiteral("assets/gen_plans/gp_1.png: ok, built-in, 1920x1080"))) << result.out;
    EXPECT_TRUE(lines.contains(QStringLiteral("assets/video/marlowen.mp4: ok, built-in, h264"))) << result.out;
    // value() gives an empty string for an index out of range, so a run without output fails here
    // and does not crash the test.
    EXPECT_EQ(lines.value(lines.size() - 1), QStringLiteral("assets: ok, 51 assets, 0 from the office folder"));
}

TEST(MarlowenCheckAssets, EachProblemOfAnOfficeFolderIsNamedOnceAndTheRunFails)
{
    const OfficeFolder office;
    // Eleven of the files written here bear an asset's name. Three of them are good: gp_16,
    // section_470 and architecture_2. The other eight have one fault each, and polygon_01 is no
    // asset at all, which makes the nine problems of the summary line.
    office.opaque(QStringLiteral("gen_plans/gp_1.png"), {1280, 720});
    office.opaque(QStringLiteral("gen_plans/gp_16.png"), {1920, 1080});
    office.opaque(QStringLiteral("objects/polygon_16.png"), {408, 256});
    office.opaque(QStringLiteral("objects/section_469.png"), {230, 216}, QImage::Format_ARGB32);
    office.stencil(QStringLiteral("objects/section_470.png"), {260, 208});
    // The plan is 1920x1080 and this overlay is placed at 859,279, so 1920 - 859 = 1061 by 1080 -
    // 279 = 801 is the room it has. At 1200x900 it is too large both ways.
    office.stencil(QStringLiteral("objects/section_787.png"), {1200, 900});
    office.stencil(QStringLiteral("image/menu.png"), {48, 48});
    // Large enough for the 1600x900 minimum, but 4:3 and not 16:9. The next picture, at 3840x2160,
    // has the right shape and shows that a larger size is accepted.
    office.opaque(QStringLiteral("carousel/landscaping/landscaping_3.png"), {1600, 1200});
    office.opaque(QStringLiteral("carousel/architecture/architecture_2.png"), {3840, 2160});
    // The name says PNG but the content is plain text, so decoding is what fails, not the size
    // check.
    office.bytes(QStringLiteral("image/logo.png"), "GIF89a, or so it says");
    office.bytes(QStringLiteral("video/marlowen.mp4"), "not a video");
    office.stencil(QStringLiteral("objects/polygon_01.png"), {10, 10});
    // A file the check is to pass over without a word, unlike polygon_01.png, whose unknown name
    // is a problem.
    office.bytes(QStringLiteral(".DS_Store"), "ignored");

    const Finished result{check({QStringLiteral("--assets"), office.path()})};
    EXPECT_EQ(result.exitCode, 1) << result.out;
    const QStringList lines = outputLines(result);
    // The report names the full path of an office file after the asset's key, and the folder is a
    // new temporary one on each run, so the expected lines are put together here.
    const auto at = [&office](const char* relative) { return office.file(QString::fromLatin1(relative)); };
    const std::vector<QString> expected{
        QStringLiteral("office assets: ") + office.path(),
        QStringLiteral("assets/gen_plans/gp_1.png: FAIL office: %1 is 1280x720, must be 1920x1080").arg(at("gen_plans/gp_1.png")),
        QStringLiteral("assets/gen_plans/gp_16.png: ok, office, 1920x1080"),
        QStringLiteral("assets/objects/polygon_16.png: FAIL office: %1 has no alpha channel: an overlay is a stencil and needs transparent "
                       "pixels around its shape")
            .arg(at("objects/polygon_16.png")),
        QStringLiteral("assets/objects/section_469.png: FAIL office: %1 has no transparent pixel: an overlay is a stencil and needs "
                       "transparent pixels around its shape")
            .arg(at("objects/section_469.png")),
        QStringLiteral("assets/objects/section_470.png: ok, office, 260x208"),
        QStringLiteral("assets/objects/section_787.png: FAIL office: %1 is 1200x900 and placed at 859,279, so it runs off the 1920x1080 plan "
                       "(at most 1061x801 there)")
            .arg(at("objects/section_787.png")),
        QStringLiteral("assets/image/menu.png: FAIL office: %1 is 48x48, must be 40x40").arg(at("image/menu.png")),
        QStringLiteral("assets/carousel/landscaping/landscaping_3.png: FAIL office: %1 is 1600x1200, must be at least 1600x900 at 16:9")
            .arg(at("carousel/landscaping/landscaping_3.png")),
        QStringLiteral("assets/carousel/architecture/architecture_2.png: ok, office, 3840x2160"),
        QStringLiteral("assets/image/logo.png: FAIL office: %1 cannot be decoded: Unable to read image data").arg(at("image/logo.png")),
        QStringLiteral("assets/video/marlowen.mp4: FAIL office: %1: libmpv cannot play it: unrecognized file format").arg(at("video/marlowen.mp4")),
        QStringLiteral("%1: FAIL not an asset of the kiosk: no asset has this name, so it is never shown (see CONTENT.md)").arg(at("objects/polygon_01.png")),
        QStringLiteral("assets: FAIL, 9 problems; 11 of 51 assets from the office folder"),
    };
    for (const QString& line : expected) {
        // Compares whole lines and wants each exactly once, so a problem reported twice fails as
        // well as one left out.
        EXPECT_EQ(lines.count(line), 1) << line.toStdString() << "\n---\n"
                                        << result.out;
    }
    // Guards against problems beyond the expected ones: the lines above would still be found if
    // the tool reported a tenth.
    EXPECT_EQ(lines.filter(QStringLiteral("FAIL")).size(), 9 + 1) << "nine problems and the summary\n"
                                                                  << result.out;
    EXPECT_EQ(lines.filter(QStringLiteral("DS_Store")).size(), 0);
}

TEST(MarlowenCheckAssets, PicturesNeedEightBitsPerChannel)
{
    const OfficeFolder office;
    // All three pictures have the right size, which leaves the depth as the only thing that
    // differs. Two have 16 bits per channel, one in colour and one in grey; the third shows that
    // grey itself is accepted at 8 bits.
    office.opaque(QStringLiteral("gen_plans/gp_1.png"), {1920, 1080}, QImage::Format_RGBX64);
    office.opaque(QStringLiteral("gen_plans/gp_16.png"), {1920, 1080}, QImage::Format_Grayscale16);
    office.opaque(QStringLiteral("gen_plans/gp_17.png"), {1920, 1080}, QImage::Format_Grayscale8);
    const Finished result{check({QStringLiteral("--assets"), office.path()})};
    EXPECT_EQ(result.exitCode, 1);
    const QStringList lines = outputLines(result);
    for (const char* name : {"gen_plans/gp_1.png", "gen_plans/gp_16.png"}) {
        const QString key = QStringLiteral("assets/") + QLatin1String(name);
        EXPECT_TRUE(lines.contains(QStringLiteral("%1: FAIL office: %2 has 16 bits per channel, must have 8: save it as an 8-bit PNG")
                                       .arg(key, office.file(QLatin1String(name)))))
            << result.out;
    }
    EXPECT_TRUE(lines.contains(QStringLiteral("assets/gen_plans/gp_17.png: ok, office, 1920x1080"))) << result.out;
}

TEST(MarlowenCheckAssets, AnAssetInNeitherFolderIsMissing)
{
    const OfficeFolder office;
    office.opaque(QStringLiteral("gen_plans/gp_1.png"), {1920, 1080});
    // An empty folder stands in for the built-in assets, so nothing can fall back to them.
    const QTemporaryDir builtIn;
    const Finished result{check({QStringLiteral("--assets"), office.path(), QStringLiteral("--built-in"), builtIn.path()})};
    EXPECT_EQ(result.exitCode, 1);
    const QStringList lines = outputLines(result);
    // A file in the office folder is enough by itself; it needs no built-in counterpart.
    EXPECT_TRUE(lines.contains(QStringLiteral("assets/gen_plans/gp_1.png: ok, office, 1920x1080"))) << result.out;
    // The two paths are built differently: the built-in folder contains an assets subfolder, while
    // the office folder holds image, video and the rest directly.
    EXPECT_TRUE(lines.contains(QStringLiteral("assets/video/marlowen.mp4: FAIL missing: neither %1 nor %2 exists")
                                   .arg(office.file(QStringLiteral("video/marlowen.mp4")), builtIn.filePath(QStringLiteral("assets/video/marlowen.mp4")))))
        << result.out;
    // All 51 assets but the one picture written above.
    EXPECT_EQ(lines.filter(QStringLiteral("FAIL missing")).size(), 50);
}

TEST(OperatorTools, BadArgumentsExitWithTwoAndOneLine)
{
    // Besides unknown options and bad values, the rows hold options that exclude each other, such
    // as --env with --base-url or --assets with --plans, and options that need another one:
    // --to-json, --built-in and --width are each given alone.
    const std::vector<std::pair<const char*, QStringList>> cases{
        {MARLOWEN_CHECK_PROGRAM, {QStringLiteral("--bogus")}},
        {MARLOWEN_CHECK_PROGRAM, {QStringLiteral("--plans")}},
        {MARLOWEN_CHECK_PROGRAM, {QStringLiteral("--plans"), QStringLiteral("some")}},
        {MARLOWEN_CHECK_PROGRAM, {QStringLiteral("--env"), QStringLiteral("a.env"), QStringLiteral("--base-url"), QStringLiteral("http://x")}},
        {MARLOWEN_CHECK_PROGRAM, {QStringLiteral("--decode"), QStringLiteral("rooms"), QStringLiteral("rooms.json")}},
        {MARLOWEN_CHECK_PROGRAM, {QStringLiteral("--to-json")}},
        {MARLOWEN_CHECK_PROGRAM, {QStringLiteral("--base-url"), QStringLiteral("sales.example.org")}},
        {MARLOWEN_CHECK_PROGRAM, {QStringLiteral("--env"), QStringLiteral("/nonexistent/.env")}},
        {MARLOWEN_CHECK_PROGRAM, {QStringLiteral("--assets"), QStringLiteral("/nonexistent/assets")}},
        {MARLOWEN_CHECK_PROGRAM, {QStringLiteral("--built-in"), QStringLiteral("/tmp")}},
        {MARLOWEN_CHECK_PROGRAM, {QStringLiteral("--assets"), QStringLiteral("--plans"), QStringLiteral("3")}},
        {MARLOWEN_RESTYLE_PROGRAM, {QStringLiteral("--width"), QStringLiteral("40")}},
        {MARLOWEN_RESTYLE_PROGRAM, {QStringLiteral("--png")}},
        {MARLOWEN_RESTYLE_PROGRAM, {QStringLiteral("a.svg"), QStringLiteral("b.svg")}},
    };
    for (const auto& [program, arguments] : cases) {
        const Finished result{run(program, arguments)};
        EXPECT_EQ(result.exitCode, 2) << program << ' ' << arguments.join(u' ').toStdString();
        // One line feed in all, together with the ending checked next, means that the message is a
        // single complete line.
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_TRUE(result.err.ends_with(" (see --help)\n")) << result.err;
        EXPECT_TRUE(result.out.empty()) << result.out;
    }
}

// Each plan has its expected result beside it, named .out.svg. The comparison is byte for byte, so
// white space counts too.
TEST(MarlowenRestyle, FixturesGiveTheirExpectedText)
{
    for (const char* name : {"root_first", "declaration_first", "whitespace_first", "cdata_and_comment", "grouped_and_repeated_rules",
                             "line_break_rules"}) {
        const QString plan{planFixture(QString::fromLatin1(name) + QStringLiteral(".svg"))};
        const Finished result{run(MARLOWEN_RESTYLE_PROGRAM, {plan})};
        EXPECT_EQ(result.exitCode, 0) << name << result.err;
        EXPECT_EQ(result.out, readFile(planFixture(QString::fromLatin1(name) + QStringLiteral(".out.svg"))).toStdString()) << name;
    }
}

TEST(MarlowenRestyle, ReadsStandardInputAndUrls)
{
    const QByteArray plan{readFile(planFixture(QStringLiteral("root_first.svg")))};
    const std::string expected{readFile(planFixture(QStringLiteral("root_first.out.svg"))).toStdString()};
    HttpTestServer server;
    server.answer("/plans/root_first.svg", CannedResponse{.contentType = "image/svg+xml", .body = plan.toStdString()});

    // Run without arguments, the tool takes the plan from its standard input.
    const Finished fromInput{run(MARLOWEN_RESTYLE_PROGRAM, {}, plan)};
    EXPECT_EQ(fromInput.exitCode, 0) << fromInput.err;
    EXPECT_EQ(fromInput.out, expected);
    const Finished fromUrl{run(MARLOWEN_RESTYLE_PROGRAM, {server.origin() + QStringLiteral("/plans/root_first.svg")})};
    EXPECT_EQ(fromUrl.exitCode, 0) << fromUrl.err;
    EXPECT_EQ(fromUrl.out, expected);
    // No answer was set for this name, so the server replies with 404, and the tool must turn that
    // into status 1 with the code in its message.
    const Finished missing{run(MARLOWEN_RESTYLE_PROGRAM, {server.origin() + QStringLiteral("/plans/gone.svg")})};
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("404"), std::string::npos) << missing.err;
    // One line: the tool's, not the kiosk's log line for the same failed request as well.
    EXPECT_EQ(std::count(missing.err.begin(), missing.err.end(), '\n'), 1) << missing.err;
}

TEST(MarlowenRestyle, FailuresGoToStandardError)
{
    // The second text is searched for within the message, so the tool may put other words around
    // it.
    const std::vector<std::pair<const char*, const char*>> cases{
        {"no_style.svg", "the SVG has no style element"},
        {"rule_without_brace.svg", "style rule without a brace"},
        {"not_well_formed.svg", "invalid SVG text"},
    };
    for (const auto& [name, message] : cases) {
        const Finished result{run(MARLOWEN_RESTYLE_PROGRAM, {planFixture(QString::fromLatin1(name))})};
        EXPECT_EQ(result.exitCode, 1) << name;
        // A plan that can't be restyled must leave standard output empty, so that a caller who
        // redirects it doesn't get part of a picture.
        EXPECT_TRUE(result.out.empty()) << name << result.out;
        EXPECT_NE(result.err.find(message), std::string::npos) << name << result.err;
    }
}

TEST(MarlowenRestyle, DrawsPngAtTheGivenWidth)
{
    const QByteArray plan{
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="20" viewBox="0 0 10 20"><style>.st0{fill:#FF0000;}</style>)"
        R"(<g><rect class="st0" width="10" height="20"/></g></svg>)"};
    QTemporaryDir directory;
    const QString png{directory.filePath(QStringLiteral("plan.png"))};

    // Here "-" names standard input as the source, and the plan's bytes are passed as the process
    // input.
    const Finished result{run(MARLOWEN_RESTYLE_PROGRAM, {QStringLiteral("-"), QStringLiteral("--png"), png, QStringLiteral("--width"), QStringLiteral("40")}, plan)};

    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The SVG still goes to standard output when a PNG is asked for. The style element and the
    // class attribute are gone, and the rule's text has become a style attribute on the rectangle.
    EXPECT_EQ(result.out, R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="20" viewBox="0 0 10 20"><g><rect width="10" height="20" style="fill:#FF0000;"/></g></svg>)");
    const QImage image{png};
    ASSERT_FALSE(image.isNull());
    // The plan is 10 wide and 20 high, so a width of 40 scales it by 4 and the height follows as
    // 80.
    EXPECT_EQ(image.size(), QSize(40, 80));
    // The middle of the picture. Red there shows that the fill moved into the style attribute is
    // really used in drawing.
    EXPECT_EQ(image.pixelColor(20, 40), QColor(Qt::red));
}

} // namespace
} // namespace marlowen
