// The demo back-end as a user runs it: the program on a free port, every endpoint decoded by
// the real API client, the filter applied for real, plans served as Illustrator-style SVG.
#include "server_test_support.h"

#include "core/dot_env.h"
#include "models/decode_error.h"
#include "services/server_api.h"
#include "support/log_capture.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>

namespace marlowen {
namespace {

using test::run;

// Runs marlowen-demo-backend on a free port for the lifetime of the object.
class DemoBackend {
public:
    // Port 0 lets the system pick a free port, so several back-ends can run side by side. The
    // program's first output line, "listening on <origin>", is the only source of the address, so
    // construction blocks until that line has arrived. A throw here skips the destructor, but the
    // member QProcess is still destroyed, and that kills a process left running.
    explicit DemoBackend(const QStringList& flags = {})
    {
        process_.setProgram(QStringLiteral(MARLOWEN_DEMO_BACKEND));
        process_.setArguments(QStringList{QStringLiteral("--port"), QStringLiteral("0")} + flags);
        process_.start();
        // waitForStarted only reports that the process was launched. Waiting for a complete line
        // on top of it means the program has announced its address before any test sends a
        // request.
        if (!process_.waitForStarted(10000) || !test::waitUntil([this] { return process_.canReadLine(); }, 10000)) {
            throw std::runtime_error{"the demo back-end did not start"};
        }
        const QString line{QString::fromUtf8(process_.readLine()).trimmed()};
        const QString prefix{QStringLiteral("listening on ")};
        if (!line.startsWith(prefix)) {
            throw std::runtime_error{"unexpected first line: " + line.toStdString()};
        }
        origin_ = line.mid(prefix.size());
    }

    // Falls back to a hard kill when the polite stop times out, then waits again so that the
    // process has ended before process_ is destroyed.
    ~DemoBackend()
    {
        if (!stop()) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }

    // Asks the program to stop (SIGTERM); true when it has ended within the time.
    bool stop(int timeoutMs = 5000)
    {
        // Needed because waitForFinished returns false for a process that has already ended. It
        // also makes a second call harmless: a test may stop the back-end itself and the
        // destructor then calls stop() again.
        if (process_.state() == QProcess::NotRunning) {
            return true;
        }
        process_.terminate();
        return process_.waitForFinished(timeoutMs);
    }

    [[nodiscard]] const QString& origin() const { return origin_; }
    // Not const because reading the output consumes it; a test that reads the log or calls stop()
    // must hold a non-const DemoBackend.
    [[nodiscard]] QProcess& process() { return process_; }
    // Builds the client from a one-line settings text naming this back-end's origin, so each
    // client talks to its own process whatever port that process got. Each call makes a new
    // client.
    [[nodiscard]] std::unique_ptr<ServerApi> api() const { return ServerApi::fromEnvironment(DotEnv::parse(QStringLiteral("BASE_URL=") + origin_)); }

private:
    QProcess process_;
    QString origin_;
};

// Joins the apartments of all floors in floor order. Only the shared pointers are copied, so the
// result refers to the same FlatSet objects and keeps them alive even after the floors are gone. A
// floor without apartments adds nothing.
std::vector<std::shared_ptr<FlatSet>> flatten(const std::vector<InfoApartment>& floors)
{
    std::vector<std::shared_ptr<FlatSet>> flats;
    for (const InfoApartment& floor : floors) {
        flats.insert(flats.end(), floor.flatSet.begin(), floor.flatSet.end());
    }
    return flats;
}

// The demo texts and the long ones that layout checks use.
class DemoBackendTexts : public testing::TestWithParam<const char*> {};

TEST_P(DemoBackendTexts, EveryEndpointDecodesIntoACoherentQuarter)
{
    const DemoBackend backend{{QStringLiteral("--texts"), QString::fromLatin1(GetParam())}};
    EXPECT_TRUE(backend.origin().startsWith(QStringLiteral("http://127.0.0.1:")));
    const auto api{backend.api()};

    const auto houses{run(api->getHouse())};
    ASSERT_FALSE(houses.error);
    std::set<std::int64_t> houseIds;
    for (const InfoHouse& house : *houses.value) {
        houseIds.insert(house.id);
    }
    // Comparing sets makes the check independent of the order in which the server lists the
    // houses.
    EXPECT_EQ(houseIds, (std::set<std::int64_t>{16, 17, 146}));

    const auto sections{run(api->getAllSections())};
    ASSERT_FALSE(sections.error);
    ASSERT_EQ(sections.value->size(), 11U);
    const auto ofHouse17{run(api->getSections(17))};
    ASSERT_FALSE(ofHouse17.error);
    std::set<std::int64_t> ids17;
    for (const InfoSection& section : *ofHouse17.value) {
        ids17.insert(section.id);
    }
    EXPECT_EQ(ids17, (std::set<std::int64_t>{545, 547, 548, 549}));

    const auto floors{run(api->getApartment())};
    ASSERT_FALSE(floors.error);
    const auto flats{flatten(*floors.value)};
    EXPECT_GE(flats.size(), 900U);
    EXPECT_LE(flats.size(), 1100U);
    // The houses' own apartment counts must add up to exactly the number of apartments served, a
    // tighter check than the 900 to 1100 range above.
    std::int64_t total{0};
    for (const InfoHouse& house : *houses.value) {
        total += house.flatNumber;
    }
    EXPECT_EQ(total, static_cast<std::int64_t>(flats.size()));
    // Every apartment names a section of the quarter by its title (the apartment list relies on it).
    std::set<QString> titles;
    for (const InfoSection& section : *sections.value) {
        titles.insert(section.title);
    }
    for (const auto& flat : flats) {
        ASSERT_TRUE(titles.contains(flat->numberHome)) << flat->article.toStdString();
    }

    const auto facets{run(api->getFilterData())};
    ASSERT_FALSE(facets.error);
    // There are two levels to unwrap: the call yielded a value, and that value is itself optional.
    // Both must be present before the count is read.
    ASSERT_TRUE(facets.value->has_value());
    EXPECT_EQ((*facets.value)->count, static_cast<std::int64_t>(flats.size()));
    EXPECT_FALSE((*facets.value)->facets.euro.empty());
}

// Runs the whole test once per text set, each time against a fresh process started with the
// matching --texts flag.
INSTANTIATE_TEST_SUITE_P(DemoBackend, DemoBackendTexts, testing::Values("demo", "long"));

TEST(DemoBackend, AppliesTheFilter)
{
    const DemoBackend backend;
    const auto api{backend.api()};
    FilterModel filter;
    // Choices within one list are alternatives, while different fields must all hold. Here -1
    // selects studios, so an apartment passes as a studio or with two rooms, and must also meet
    // the building, floor and price limits.
    filter.rooms = makeChoiceList({-1, 2});
    // Buildings are chosen by section id, but apartments carry the section title, so the check
    // below looks for "2.1" or "3.1".
    filter.buildings = makeChoiceList({548, 469});
    filter.floorFrom = 3;
    filter.floorTo = 9;
    filter.minPrice = 9000000.0;
    filter.maxPrice = 25000000.0;
    const auto floors{run(api->getApartmentFilter(filter))};
    ASSERT_FALSE(floors.error);
    const auto flats{flatten(*floors.value)};
    // Without this, an empty answer would pass the loops below without checking anything.
    ASSERT_FALSE(flats.empty());
    for (const InfoApartment& floor : *floors.value) {
        EXPECT_GE(floor.number, 3);
        EXPECT_LE(floor.number, 9);
    }
    for (const auto& flat : flats) {
        EXPECT_TRUE(flat->studio || flat->room == 2) << flat->article.toStdString();
        EXPECT_TRUE(flat->numberHome == u"2.1" || flat->numberHome == u"3.1") << flat->article.toStdString();
        EXPECT_GE(flat->actualPrice, 9000000);
        EXPECT_LE(flat->actualPrice, 25000000);
    }

    // A fresh filter with a single field set, so none of the earlier limits narrow this answer.
    FilterModel euro;
    euro.euro = true;
    const auto euroFloors{run(api->getApartmentFilter(euro))};
    ASSERT_FALSE(euroFloors.error);
    const auto euroFlats{flatten(*euroFloors.value)};
    ASSERT_FALSE(euroFlats.empty());
    for (const auto& flat : euroFlats) {
        EXPECT_TRUE(flat->euro);
    }
}

TEST(DemoBackend, ServesIllustratorStylePlansAtTheirAbsoluteUrls)
{
    const DemoBackend backend;
    const auto floors{run(backend.api()->getApartment())};
    ASSERT_FALSE(floors.error);
    const QString url{floors.value->front().flatSet.front()->bigLayout};
    // The URL must carry the port this run was given, so the server has to build it from its
    // actual address rather than a fixed one.
    EXPECT_TRUE(url.startsWith(backend.origin() + QStringLiteral("/plans/"))) << url.toStdString();
    EXPECT_TRUE(url.endsWith(QStringLiteral(".svg")));

    // Declared before the reply on purpose. The manager is the reply's parent, so the unique_ptr
    // must delete the reply first; in the opposite order the manager would delete it and the
    // unique_ptr would delete it again.
    QNetworkAccessManager http;
    std::unique_ptr<QNetworkReply> reply{http.get(QNetworkRequest{QUrl{url}})};
    ASSERT_TRUE(test::waitUntil([&] { return reply->isFinished(); }, 10000));
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    EXPECT_EQ(reply->header(QNetworkRequest::ContentTypeHeader).toString(), QStringLiteral("image/svg+xml"));
    const QString svg{QString::fromUtf8(reply->readAll())};
    // Matches the style block down to its line breaks and tabs, so reformatting the generated SVG
    // breaks this check even if the drawing looks the same.
    EXPECT_TRUE(svg.contains(QStringLiteral("<style type=\"text/css\">\n\t.st0{fill:#FFFFFF;}\n\t.st1{")));
    EXPECT_TRUE(svg.contains(QStringLiteral("<pattern id=\"hatch\"")));
    EXPECT_TRUE(svg.contains(QStringLiteral("class=\"st0 st2\"")));
}

TEST(DemoBackend, FaultFlagsReachTheClient)
{
    // Each fault flag takes PATH=VALUE and affects that path alone, which lets one process serve
    // two broken endpoints and a working one.
    const DemoBackend backend{{QStringLiteral("--status"), QStringLiteral("/api/building_groups=503"), QStringLiteral("--malformed"),
                               QStringLiteral("/api/building_masterplan=html")}};
    const auto api{backend.api()};
    test::LogCapture log;
    const auto houses{run(api->getHouse())};
    // A refused request must surface as a NetworkFailure that still carries the HTTP status. The
    // pointer is asserted first because the next line dereferences it.
    ASSERT_NE(houses.errorAs<NetworkFailure>(), nullptr);
    EXPECT_EQ(houses.errorAs<NetworkFailure>()->cause().status, 503);
    const auto sections{run(api->getAllSections())};
    // The HTML answer arrives as a response but cannot be decoded, so the client reports a
    // DecodeError here instead of a NetworkFailure.
    EXPECT_NE(sections.errorAs<DecodeError>(), nullptr);
    // Other endpoints are unaffected.
    const auto facets{run(api->getFilterData())};
    EXPECT_FALSE(facets.error);
}

// The status stays 0 when a request finished without any HTTP response, since the missing
// attribute converts to 0. That differs from get() returning nothing, which means the request had
// not finished in time.
struct Answer {
    int status{0};
    QString type;
    QByteArray body;
};

// GET of a path, waited for up to `timeoutMs`; nothing when no answer came in that time.
std::optional<Answer> get(QNetworkAccessManager& http, const QString& url, int timeoutMs = 10000)
{
    // Owning the reply here means a timeout also drops the request, instead of leaving it open
    // until the manager goes.
    std::unique_ptr<QNetworkReply> reply{http.get(QNetworkRequest{QUrl{url}})};
    if (!test::waitUntil([&] { return reply->isFinished(); }, timeoutMs)) {
        return std::nullopt;
    }
    return Answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->header(QNetworkRequest::ContentTypeHeader).toString(),
                  reply->readAll()};
}

TEST(DemoBackend, FaultFlagsReachThePlans)
{
    // A back-end without faults supplies the intact plan against which the truncated one is
    // measured.
    const DemoBackend healthy;
    QNetworkAccessManager http;
    const auto plan{get(http, healthy.origin() + QStringLiteral("/plans/floor-548.svg"))};
    ASSERT_TRUE(plan);
    ASSERT_EQ(plan->status, 200);

    // The same flag may be given more than once, each time for another path.
    const DemoBackend faulty{{QStringLiteral("--malformed"), QStringLiteral("/plans/floor-548.svg=truncate"), QStringLiteral("--status"),
                              QStringLiteral("/plans/floor-545.svg=500"), QStringLiteral("--malformed"), QStringLiteral("/plans/floor-547.svg=html")}};
    const auto truncated{get(http, faulty.origin() + QStringLiteral("/plans/floor-548.svg"))};
    ASSERT_TRUE(truncated);
    EXPECT_EQ(truncated->status, 200);
    EXPECT_EQ(truncated->type, QStringLiteral("image/svg+xml"));
    // Truncation keeps the first half of the bytes, rounded down: a body of 1001 bytes would be
    // cut to 500. Status and content type stay those of a good answer, so only the body reveals
    // the damage.
    EXPECT_EQ(truncated->body, plan->body.left(plan->body.size() / 2));
    const auto failing{get(http, faulty.origin() + QStringLiteral("/plans/floor-545.svg"))};
    ASSERT_TRUE(failing);
    EXPECT_EQ(failing->status, 500);
    const auto html{get(http, faulty.origin() + QStringLiteral("/plans/floor-547.svg"))};
    ASSERT_TRUE(html);
    EXPECT_EQ(html->status, 200);
    EXPECT_TRUE(html->type.startsWith(QStringLiteral("text/html"))) << html->type.toStdString();
    // Unknown plans stay unknown; other plans are unaffected.
    const auto unknown{get(http, faulty.origin() + QStringLiteral("/plans/floor-1.svg"))};
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->status, 404);
    const auto other{get(http, faulty.origin() + QStringLiteral("/plans/floor-549.svg"))};
    ASSERT_TRUE(other);
    EXPECT_EQ(other->status, 200);
    // The closing tag shows that this plan came through whole.
    EXPECT_TRUE(other->body.contains("</svg>"));
}

TEST(DemoBackend, AHangingPlanWaitsUntilTheServerStops)
{
    DemoBackend backend{{QStringLiteral("--delay-ms"), QStringLiteral("/plans/floor-548.svg=never")}};
    QNetworkAccessManager http;
    // Sent through its own manager, which outlives the inner block, so this request stays open
    // while the client of the other requests is destroyed.
    std::unique_ptr<QNetworkReply> hanging{http.get(QNetworkRequest{QUrl{backend.origin() + QStringLiteral("/plans/floor-548.svg")}})};
    {
        // Other requests are answered meanwhile, and the hanging one is still open after them.
        // (Their client goes before the stop: the server would wait out its idle connections.)
        QNetworkAccessManager others;
        const auto other{get(others, backend.origin() + QStringLiteral("/plans/floor-549.svg"))};
        ASSERT_TRUE(other);
        EXPECT_EQ(other->status, 200);
        const auto houses{get(others, backend.origin() + QStringLiteral("/api/building_groups"))};
        ASSERT_TRUE(houses);
        EXPECT_EQ(houses->status, 200);
    }
    EXPECT_FALSE(test::waitUntil([&] { return hanging->isFinished(); }, 1000));

    // Stopping the program ends the hang: it does not wait for the held request.
    QElapsedTimer stopping;
    stopping.start();
    EXPECT_TRUE(backend.stop());
    // Stricter than the 5000 ms that stop() allows by default: a shutdown taking 4 seconds would
    // pass the line above and fail here.
    EXPECT_LT(stopping.elapsed(), 3000);
    EXPECT_TRUE(test::waitUntil([&] { return hanging->isFinished(); }, 5000));
    // The client's reply finishes because the connection ends, not because the plan was delivered,
    // so it must not carry a 200.
    EXPECT_NE(hanging->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
}

TEST(DemoBackend, RejectsNegativeDelays)
{
    QProcess program;
    // Started directly because DemoBackend would throw: its constructor expects a listening line,
    // while here the program should exit with code 2 and mention the accepted word "never" on its
    // error output.
    program.start(QStringLiteral(MARLOWEN_DEMO_BACKEND), {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--delay-ms"), QStringLiteral("-1")});
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitCode(), 2);
    EXPECT_TRUE(program.readAllStandardError().contains("never"));
}

TEST(DemoBackend, ScaleMultipliesTheApartmentsAndEachHasItsPlan)
{
    const DemoBackend plain;
    const DemoBackend scaled{{QStringLiteral("--scale"), QStringLiteral("3")}};
    const auto plainFloors{run(plain.api()->getApartment())};
    const auto scaledFloors{run(scaled.api()->getApartment())};
    ASSERT_FALSE(plainFloors.error);
    ASSERT_FALSE(scaledFloors.error);
    const auto flats{flatten(*scaledFloors.value)};
    // Compared with a plain run rather than a fixed number, so the check survives changes to the
    // demo data: 1000 apartments would have to become 3000.
    EXPECT_EQ(flats.size(), 3 * flatten(*plainFloors.value).size());

    // Every apartment's plan is served, the last layout of the largest section included.
    std::set<QString> plans;
    for (const auto& flat : flats) {
        plans.insert(flat->bigLayout);
    }
    QNetworkAccessManager http;
    // The set drops repeated URLs and sorts them as text, so these two requests fetch the first
    // and the last plan in string order.
    for (const QString& plan : {*plans.begin(), *plans.rbegin()}) {
        const auto answer{get(http, plan)};
        ASSERT_TRUE(answer) << plan.toStdString();
        EXPECT_EQ(answer->status, 200) << plan.toStdString();
    }
}

TEST(DemoBackend, LogsOneLinePerRequest)
{
    DemoBackend backend{{QStringLiteral("--log-requests"), QStringLiteral("--status"), QStringLiteral("/api/building_group/facets=503"),
                         QStringLiteral("--pad-to"), QStringLiteral("/plans/floor-548.svg=100000")}};
    QNetworkAccessManager http;
    const auto houses{get(http, backend.origin() + QStringLiteral("/api/building_masterplan?building_group=17"))};
    const auto facets{get(http, backend.origin() + QStringLiteral("/api/building_group/facets"))};
    const auto padded{get(http, backend.origin() + QStringLiteral("/plans/floor-548.svg"))};
    // All three answers must exist, because the expected log lines below use the sizes of two
    // bodies.
    ASSERT_TRUE(houses && facets && padded);

    QStringList lines;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            // Lines read are gone from the process, so they are collected across repeated polls.
            // The "listening on" line is not among them, as the constructor has already consumed
            // it.
            while (backend.process().canReadLine()) {
                lines << QString::fromUtf8(backend.process().readLine()).trimmed();
            }
            return lines.size() >= 3;
        },
        10000))
        << lines.join(u'|').toStdString();
    // Each request is logged by its own worker thread once answered: the order may vary.
    lines.sort();
    // Listed in sorted order: "/api/building_g" comes before "/api/building_m", and "/plans" last.
    // A line holds the method, the path with its query, the status and the body size in bytes; the
    // padded plan is logged as "chunked" in place of a size.
    EXPECT_EQ(lines, (QStringList{QStringLiteral("GET /api/building_group/facets 503 %1").arg(facets->body.size()), QStringLiteral("GET /api/building_masterplan?building_group=17 200 %1").arg(houses->body.size()), QStringLiteral("GET /plans/floor-548.svg 200 chunked")}));
}

} // namespace
} // namespace marlowen
