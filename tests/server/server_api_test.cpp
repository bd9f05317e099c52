// The API client against a real HTTP server on 127.0.0.1: exact request lines, status and
// content-type rules, redirects, failures and how they are logged.
#include "server_test_support.h"

#include "core/dot_env.h"
#include "models/decode_error.h"
#include "services/server_api.h"
#include "support/http_test_server.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>
#include <set>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace marlowen {
namespace {

using test::CannedResponse;
using test::fixture;
using test::HttpTestServer;
using test::LogCapture;
using test::run;

// Builds a separate client through the same environment parsing as real use, so the process-wide
// instance stays untouched for the creation test below.
std::unique_ptr<ServerApi> apiFor(const QString& baseUrl)
{
    return ServerApi::fromEnvironment(DotEnv::parse(QStringLiteral("BASE_URL=") + baseUrl));
}

// Keeps only lines of the form "[--- ... ---]", the shape of the client's failure line, so other
// messages caught in the log do not disturb the counts.
QStringList bracketedLines(const LogCapture& log)
{
    QStringList lines;
    for (const QString& line : log.lines()) {
        if (line.startsWith(QStringLiteral("[--- ")) && line.endsWith(QStringLiteral(" ---]"))) {
            lines << line;
        }
    }
    return lines;
}

// The body is sent as given and not checked, so tests can also label broken or empty text as JSON.
CannedResponse json(std::string body, int status = 200)
{
    return CannedResponse{status, "application/json", std::move(body), {}};
}

// --- Request addresses -------------------------------------------------------------------

struct QueryCase {
    // Becomes the suffix of the generated test name, so it must be unique in the table and made of
    // letters, digits or underscores.
    const char* name;
    // Appended to the server's origin to make BASE_URL.
    const char* baseSuffix;
    std::function<void(ServerApi&)> call;
    // The exact text expected between "GET " and " HTTP/1.1", encoding and key order included.
    std::string target;
};

void PrintTo(const QueryCase& c, std::ostream* out)
{
    *out << c.name;
}

// Waits for the request to finish and drops its value. The server must therefore send something
// that decodes, or the address test fails here before it looks at the request line.
template <class T>
void expectSuccess(QCoro::Task<T> task)
{
    const auto outcome{run(std::move(task))};
    EXPECT_FALSE(outcome.error) << outcome.errorText();
}

// Lets a table row set just the fields it is about, within one expression, and leaves the rest at
// their defaults.
FilterModel filterWith(const std::function<void(FilterModel&)>& choose)
{
    FilterModel filter;
    choose(filter);
    return filter;
}

// A filtered read sends all seven filter keys even when they are blank, while the unfiltered reads
// send none of them. Lists keep the given order, so 548 and 545 become "548%2C545". Euro is "2"
// when true and blank when false, and a whole price keeps its ".0".
const QueryCase kQueryCases[]{
    {"FreshFilter", "", [](ServerApi& api) { expectSuccess(api.getApartmentFilter(FilterModel{})); },
     "/api/floor_masterplan?filter_type=price&complex=127&room=&building=&floor_0=&floor_1=&price_0=&price_1=&euro="},
    {"RoomsOneAndTwoWithEuro", "",
     [](ServerApi& api) {
         expectSuccess(api.getApartmentFilter(filterWith([](FilterModel& f) {
             f.rooms = makeChoiceList({1, 2});
             f.euro = true;
         })));
     },
     "/api/floor_masterplan?filter_type=price&complex=127&room=1%2C2&building=&floor_0=&floor_1=&price_0=&price_1=&euro=2"},
    {"EveryChoice", "",
     [](ServerApi& api) {
         expectSuccess(api.getApartmentFilter(filterWith([](FilterModel& f) {
             f.rooms = makeChoiceList({1, -1});
             f.buildings = makeChoiceList({548, 545});
             f.floorFrom = 2;
             f.floorTo = 10;
             f.minPrice = 5000000.0;
             f.maxPrice = 12500000.5;
             f.euro = false;
         })));
     },
     "/api/floor_masterplan?filter_type=price&complex=127&room=1%2C-1&building=548%2C545&floor_0=2&floor_1=10&price_0=5000000.0&"
     "price_1=12500000.5&euro="},
    {"SectionsOfHouse17", "", [](ServerApi& api) { expectSuccess(api.getSections(17)); },
     "/api/building_masterplan?filter_type=price&complex=127&building_group=17"},
    {"SectionsOfHouse17TrailingSlash", "/", [](ServerApi& api) { expectSuccess(api.getSections(17)); },
     "/api/building_masterplan?filter_type=price&complex=127&building_group=17"},
    {"HousesTrailingSlash", "/", [](ServerApi& api) { expectSuccess(api.getHouse()); }, "/api/building_groups?filter_type=price&complex=127"},
    {"AllSections", "", [](ServerApi& api) { expectSuccess(api.getAllSections()); }, "/api/building_masterplan?filter_type=price&complex=127"},
    {"Apartments", "", [](ServerApi& api) { expectSuccess(api.getApartment()); }, "/api/floor_masterplan?filter_type=price&complex=127"},
    {"Facets", "", [](ServerApi& api) { expectSuccess(api.getFilterData()); }, "/api/building_group/facets?filter_type=price&complex=127"},
    {"BaseWithPathAndSlash", "/sales/", [](ServerApi& api) { expectSuccess(api.getHouse()); },
     "/sales/api/building_groups?filter_type=price&complex=127"},
};

class RequestAddress : public ::testing::TestWithParam<QueryCase> {};

TEST_P(RequestAddress, SendsTheExactRequestLine)
{
    HttpTestServer server;
    // The case with base "/sales/" asks below "/sales/api" and the others below "/api", so both
    // roots are served. The list reads accept an empty array, but the facets need a real document
    // to decode.
    for (const char* root : {"/api", "/sales/api"}) {
        const std::string api{root};
        server.answer(api + "/building_groups", json("[]"));
        server.answer(api + "/building_masterplan", json("[]"));
        server.answer(api + "/floor_masterplan", json("[]"));
        server.answer(api + "/building_group/facets", json(fixture("facets.json")));
    }
    const auto api{apiFor(server.origin() + QString::fromUtf8(GetParam().baseSuffix))};
    GetParam().call(*api);

    const auto requests{server.requests()};
    // The count is asserted before requests[0] is read, and it also shows that one call sends one
    // request.
    ASSERT_EQ(requests.size(), 1U);
    EXPECT_EQ(requests[0].requestLine, "GET " + GetParam().target + " HTTP/1.1");
}

INSTANTIATE_TEST_SUITE_P(ServerApi, RequestAddress, ::testing::ValuesIn(kQueryCases),
                         [](const ::testing::TestParamInfo<QueryCase>& info) { return std::string{info.param.name}; });

TEST(QueryText, EncodingAndNumbers)
{
    // A space becomes "+", while letters, digits and "-._~" stay as they are. Everything else here
    // turns into its UTF-8 bytes in upper-case hex, so each Cyrillic letter takes two escapes, the
    // first being "%D0%94". The characters "*'()!" are escaped too, although some encoders leave
    // them alone.
    const std::pair<QString, QString> texts[]{
        {QStringLiteral("1,2"), QStringLiteral("1%2C2")},
        {QStringLiteral("a b"), QStringLiteral("a+b")},
        {QStringLiteral("AZaz09-._~"), QStringLiteral("AZaz09-._~")},
        {QStringLiteral("+&=/?#%"), QStringLiteral("%2B%26%3D%2F%3F%23%25")},
        {QStringLiteral("Дом"), QStringLiteral("%D0%94%D0%BE%D0%BC")},
        {QStringLiteral("*'()!"), QStringLiteral("%2A%27%28%29%21")},
    };
    for (const auto& [text, encoded] : texts) {
        EXPECT_EQ(encodeQueryComponent(text), encoded) << text.toStdString();
    }
    // The text has a decimal point and no exponent even for 1e21, which is written as a 1 with 21
    // zeros and ".0". The sign of negative zero survives, and a third stops at sixteen digits,
    // enough to read back the same double.
    const std::pair<double, QString> numbers[]{
        {5000000.0, QStringLiteral("5000000.0")},
        {12500000.5, QStringLiteral("12500000.5")},
        {0.1, QStringLiteral("0.1")},
        {-0.0, QStringLiteral("-0.0")},
        {1e21, QStringLiteral("1000000000000000000000.0")},
        {1.0 / 3.0, QStringLiteral("0.3333333333333333")},
    };
    for (const auto& [value, text] : numbers) {
        EXPECT_EQ(formatQueryNumber(value), text) << value;
    }
    // Keys are encoded like values, an empty value keeps its "=", and an integer gets no decimal
    // point, unlike a double.
    EXPECT_EQ(buildQueryText({{QStringLiteral("a key"), QStringLiteral("")}, {QStringLiteral("n"), std::int64_t{-3}}}),
              QStringLiteral("a+key=&n=-3"));
}

TEST(QueryText, SlashesCollapseOnlyAfterASingleScheme)
{
    // One doubled slash after the scheme is reduced, and only once: in the second address
    // "a///api" becomes "a//api", not "a/api".
    EXPECT_EQ(joinAddress(QStringLiteral("http://h:1//api"), QStringLiteral("/x")), QStringLiteral("http://h:1/api/x"));
    EXPECT_EQ(joinAddress(QStringLiteral("https://h/a///api"), QStringLiteral("/x")), QStringLiteral("https://h/a//api/x"));
    // A second ":/" leaves the address as it is.
    EXPECT_EQ(joinAddress(QStringLiteral("http://h/a:/b//api"), QStringLiteral("/x")), QStringLiteral("http://h/a:/b//api/x"));
}

// --- Status and body rules ---------------------------------------------------------------

TEST(ServerApiStatus, OnlyStatus200IsDecoded)
{
    struct Case {
        int status;
        std::string body;
        // -1: the request fails.
        int houses;
    };
    // The pairings separate status from body. A valid house list with 404 still fails, and the 299
    // body holds a record that would be counted, or rejected by the decoder, if it were read.
    const Case cases[]{
        {200, fixture("houses.json"), 2},
        // The body of another success is never looked at.
        {201, "not json at all", 0},
        {204, "", 0},
        {299, "[{\"id\": 18}]", 0},
        {404, fixture("houses.json"), -1},
        {500, "[]", -1},
        {503, "", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        HttpTestServer server;
        server.answer("/api/building_groups", json(c.body, c.status));
        const auto api{apiFor(server.origin())};
        // The capture is created anew in each round, so the counts below concern this request
        // alone.
        LogCapture log;
        const auto outcome{run(api->getHouse())};
        if (c.houses >= 0) {
            // A fatal check, because the next line dereferences the value, which a failed request
            // does not have.
            ASSERT_FALSE(outcome.error);
            EXPECT_EQ(outcome.value->size(), static_cast<std::size_t>(c.houses));
            EXPECT_TRUE(bracketedLines(log).isEmpty());
            continue;
        }
        const auto* failure{outcome.errorAs<NetworkFailure>()};
        ASSERT_NE(failure, nullptr);
        ASSERT_TRUE(failure->requestOptions().data.has_value());
        EXPECT_EQ(failure->cause().status, c.status);
        const QStringList lines{bracketedLines(log)};
        ASSERT_EQ(lines.size(), 1) << log.lines().join(u'\n').toStdString();
        EXPECT_TRUE(lines[0].contains(QString::number(c.status))) << lines[0].toStdString();
        // The logged line is the cause's text inside the brackets, so the log and the exception
        // tell the same story.
        EXPECT_EQ(lines[0], QStringLiteral("[--- %1 ---]").arg(failure->cause().text));
    }
}

TEST(ServerApiStatus, FacetsGiveNoResultForAnotherSuccess)
{
    HttpTestServer server;
    // The same client asks twice, and the second answer() call replaces the first for this path,
    // so the 204 must leave nothing behind that affects the later 200.
    server.answer("/api/building_group/facets", json("", 204));
    const auto api{apiFor(server.origin())};
    const auto none{run(api->getFilterData())};
    ASSERT_FALSE(none.error);
    // Two layers are in play: the outcome holds a value, meaning the read succeeded, and that
    // value is an empty optional, meaning there are no facets.
    EXPECT_EQ(*none.value, std::nullopt);

    server.answer("/api/building_group/facets", json(fixture("facets.json")));
    const auto some{run(api->getFilterData())};
    ASSERT_FALSE(some.error);
    ASSERT_TRUE(some.value->has_value());
    EXPECT_EQ((*some.value)->count, 1004);
}

TEST(ServerApiBody, ContentTypeDecidesHowTheBodyReachesTheDecoder)
{
    struct Case {
        const char* contentType;
        std::string body;
        // 2: decodes two houses; 0: fails in the decoder (unlogged); -1: fails in the client.
        int expect;
    };
    // The media type is matched without regard to case or parameters, and a "+json" suffix counts
    // as JSON. A mere prefix does not, so "application/jsonp" is treated as text. The text/plain
    // row carries a valid house list and still fails, which shows that the header decides and not
    // the content.
    const Case cases[]{
        {"application/json", fixture("houses.json"), 2},
        {"APPLICATION/JSON; charset=utf-8", fixture("houses.json"), 2},
        {"text/json", fixture("houses.json"), 2},
        {"application/vnd.marlowen.houses+json", fixture("houses.json"), 2},
        // Not a JSON media type: the text arrives as a JSON string, which is not a list.
        {"text/html; charset=utf-8", "<!DOCTYPE html><html><body>Bad Gateway</body></html>", 0},
        {"text/plain", fixture("houses.json"), 0},
        {"application/jsonp", "[]", 0},
        // An empty JSON body has no value.
        {"application/json", "", 0},
        // A body that claims to be JSON and does not parse fails in the client.
        {"application/json", "[{\"id\": 16,", -1},
    };
    for (const Case& c : cases) {
        // The start of the body is part of the trace because "application/json" appears in several
        // rows.
        SCOPED_TRACE(c.contentType + std::string{" "} + c.body.substr(0, 20));
        HttpTestServer server;
        server.answer("/api/building_groups", CannedResponse{200, c.contentType, c.body, {}});
        const auto api{apiFor(server.origin())};
        LogCapture log;
        const auto outcome{run(api->getHouse())};
        switch (c.expect) {
        case 2:
            ASSERT_FALSE(outcome.error);
            EXPECT_EQ(outcome.value->size(), 2U);
            break;
        case 0:
            // The client had already accepted this answer when the decoder rejected it, so there
            // is a DecodeError but no failure line in the log.
            EXPECT_NE(outcome.errorAs<DecodeError>(), nullptr);
            EXPECT_TRUE(bracketedLines(log).isEmpty());
            break;
        default:
            EXPECT_NE(outcome.errorAs<NetworkFailure>(), nullptr);
            EXPECT_EQ(bracketedLines(log).size(), 1);
            break;
        }
    }
}

TEST(ServerApiBody, DecoderFailurePassesUnchangedWithoutALogLine)
{
    HttpTestServer server;
    // The edited pointer "/1/id" and the expected path "InfoHouse[1].id" name the same element,
    // the second house counted from zero.
    server.answer("/api/building_groups", json(test::edited(fixture("houses.json"), {{"/1/id", "18"}})));
    const auto api{apiFor(server.origin())};
    LogCapture log;
    const auto outcome{run(api->getHouse())};
    const auto* error{outcome.errorAs<DecodeError>()};
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->path(), "InfoHouse[1].id");
    EXPECT_TRUE(bracketedLines(log).isEmpty());
}

// --- Redirects and connection failures ---------------------------------------------------

TEST(ServerApiRedirects, FollowsFiveAndFailsOnTheSixth)
{
    // Tests both sides of the limit: five redirects still reach the list and six do not.
    for (const int hops : {5, 6}) {
        SCOPED_TRACE(hops);
        HttpTestServer server;
        server.redirectChain("/api/building_groups", hops, "/moved/building_groups");
        server.answer("/moved/building_groups", json(fixture("houses.json")));
        const auto api{apiFor(server.origin())};
        LogCapture log;
        const auto outcome{run(api->getHouse())};
        // Both rounds see six distinct paths, for different reasons. With five hops they are the
        // first address, four steps between and the target. With six hops they are the first
        // address and five steps, and the target is never asked for. That is why the count alone
        // is not enough and the target is checked separately.
        std::set<std::string> paths;
        for (const auto& request : server.requests()) {
            paths.insert(request.path);
        }
        if (hops == 5) {
            ASSERT_FALSE(outcome.error) << outcome.errorText();
            EXPECT_EQ(outcome.value->size(), 2U);
            EXPECT_EQ(paths.size(), 6U);
        } else {
            EXPECT_NE(outcome.errorAs<NetworkFailure>(), nullptr);
            EXPECT_EQ(bracketedLines(log).size(), 1);
            // The sixth redirect is not followed.
            EXPECT_FALSE(paths.contains("/moved/building_groups"));
            EXPECT_EQ(paths.size(), 6U);
        }
    }
}

TEST(ServerApiRedirects, OnlyHttpTargetsAreFollowed)
{
    HttpTestServer server;
    // The target has a scheme the client must not follow. The failure then carries 302, the status
    // of the redirect itself.
    server.answer("/api/building_groups", CannedResponse{302, "", "", {{"Location", "file:///etc/passwd"}}});
    const auto api{apiFor(server.origin())};
    LogCapture log;
    const auto outcome{run(api->getHouse())};
    const auto* failure{outcome.errorAs<NetworkFailure>()};
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->cause().status, 302);
    EXPECT_EQ(bracketedLines(log).size(), 1);
}

TEST(ServerApiFailures, ConnectionRefusedIsLoggedAndRaised)
{
    // Starting a server and stopping it again yields a port that was just free and has no
    // listener, so the connection is refused at once instead of timing out. The origin is read
    // while the server still runs.
    auto closed{std::make_unique<HttpTestServer>()};
    const QString origin{closed->origin()};
    closed->stop();
    const auto api{apiFor(origin)};
    LogCapture log;
    const auto outcome{run(api->getSections(17))};
    const auto* failure{outcome.errorAs<NetworkFailure>()};
    ASSERT_NE(failure, nullptr);
    // No HTTP answer arrived, so the status is absent, which sets this failure apart from one
    // caused by an error status.
    EXPECT_EQ(failure->cause().status, std::nullopt);
    const QStringList lines{bracketedLines(log)};
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("refused"), Qt::CaseInsensitive)) << lines[0].toStdString();
}

// --- Creation ----------------------------------------------------------------------------

TEST(ServerApiCreation, BaseAddressNeedsSchemeAndHost)
{
    // The rows fail for different reasons: some lack a scheme or a host, and "localhost:8080"
    // reads as a scheme named localhost without a host. The ftp address has both parts but is not
    // HTTP.
    for (const char* env : {"", "BASE_URL=", "BASE_URL=example.org", "BASE_URL=localhost:8080", "BASE_URL=/backend",
                            "BASE_URL=http://", "BASE_URL=ftp://files.example.org"}) {
        EXPECT_THROW(static_cast<void>(ServerApi::fromEnvironment(DotEnv::parse(QString::fromUtf8(env)))), InvalidBaseAddressError) << env;
    }
    // A trailing slash is kept, so the second base address contains "//api". The doubled slash
    // disappears only when a request address is joined, as the trailing-slash cases of the address
    // test show.
    const std::pair<const char*, const char*> valid[]{
        {"BASE_URL=https://sales.example.org", "https://sales.example.org/api"},
        {"BASE_URL=http://127.0.0.1:8787/", "http://127.0.0.1:8787//api"},
        {"BASE_URL=https://sales.example.org/backend", "https://sales.example.org/backend/api"},
    };
    for (const auto& [env, base] : valid) {
        EXPECT_EQ(ServerApi::fromEnvironment(DotEnv::parse(QString::fromUtf8(env)))->baseAddress(), QString::fromUtf8(base));
    }
}

TEST(ServerApiCreation, OneInstancePerProcessMadeFromTheLoadedEnvironment)
{
    // This relies on nothing earlier in the process having created the instance, so other tests
    // here must go on using fromEnvironment.
    EXPECT_THROW(static_cast<void>(ServerApi::instance()), NotInitialisedError);
    const DotEnv environment{DotEnv::parse(u"BASE_URL=https://sales.example.org")};
    ServerApi& first{ServerApi::instance(&environment)};
    // Once the instance exists, a different environment is ignored: the same object comes back and
    // its address stays the first one.
    const DotEnv other{DotEnv::parse(u"BASE_URL=https://elsewhere.example.org")};
    EXPECT_EQ(&ServerApi::instance(), &first);
    EXPECT_EQ(&ServerApi::instance(&other), &first);
    EXPECT_EQ(first.baseAddress(), QStringLiteral("https://sales.example.org/api"));
}

} // namespace
} // namespace marlowen

// --- Answers written byte by byte: interim answers, sizes without Content-Length ------------

namespace marlowen {
namespace {

// A back-end that writes one fixed text to every connection once the request has arrived.
class RawHttpServer {
public:
    // Without a port argument the system picks a free one, which origin() reports. The handlers
    // run in the event loop of the creating thread, so that loop must turn while a client waits.
    explicit RawHttpServer(QByteArray answer) : answer_{std::move(answer)}
    {
        EXPECT_TRUE(server_.listen(QHostAddress::LocalHost));
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            // One signal can stand for several waiting connections, so the queue is emptied each
            // time.
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    if (socket->readAll().contains("\r\n\r\n")) {
                        socket->write(answer_);
                        // Closing waits until the written bytes have gone out, so even an answer
                        // of many megabytes is sent whole before the connection ends.
                        socket->disconnectFromHost();
                    }
                });
            }
        });
    }
    [[nodiscard]] QString origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }

private:
    // Held as a member because the answer is written later, from the socket handlers, and again
    // for each connection.
    QByteArray answer_;
    QTcpServer server_;
};

// Builds a complete answer whose body is "[", then at least the given number of spaces in whole
// chunks, then "]". Spaces between the brackets are valid JSON, so the body is an empty list at
// any size and only the size can make the client fail.
QByteArray chunked(qsizetype total)
{
    const QByteArray chunk(1 << 20, ' ');
    QByteArray body{"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n1\r\n[\r\n"};
    for (qsizetype sent = 0; sent < total; sent += chunk.size()) {
        // Chunk sizes are written in hexadecimal: 1 << 20 is 1048576 bytes, sent as "100000". The
        // closing chunk of size 0 ends the body.
        body += QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
    }
    return body + "1\r\n]\r\n0\r\n\r\n";
}

TEST(ServerApiAnswers, SizeWithoutContentLengthIsBoundAsItArrives)
{
    struct Case {
        const char* name;
        QByteArray answer;
        // Empty: the answer decodes (to no houses).
        QString failure;
    };
    // Shifting by 20 turns the number into mebibytes, so the bodies hold about 8 MB and 65 MB, on
    // either side of the 64 MB limit. With no Content-Length the client cannot refuse the answer
    // from its headers and has to count what arrives.
    const Case cases[]{
        {"chunked under the limit", chunked(qsizetype{8} << 20), {}},
        {"chunked over the limit", chunked(qsizetype{65} << 20), QStringLiteral(": the answer is over the limit of 64 MB ---]")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawHttpServer server{c.answer};
        const auto api{apiFor(server.origin())};
        LogCapture log;
        const auto outcome{run(api->getHouse())};
        if (c.failure.isEmpty()) {
            ASSERT_FALSE(outcome.error) << outcome.errorText();
            EXPECT_TRUE(outcome.value->empty());
            continue;
        }
        EXPECT_NE(outcome.errorAs<NetworkFailure>(), nullptr) << outcome.errorText();
        const QStringList lines{bracketedLines(log)};
        ASSERT_EQ(lines.size(), 1) << lines.join(u'\n').toStdString();
        // Only the start and the end of the line are compared, which fixes the address and the
        // reason and leaves the query between them open.
        EXPECT_TRUE(lines.front().startsWith(QStringLiteral("[--- GET %1/api/building_groups?").arg(server.origin()))) << lines.front().toStdString();
        EXPECT_TRUE(lines.front().endsWith(c.failure)) << lines.front().toStdString();
    }
}

// RFC 9110 asks clients to skip interim answers they do not expect. Qt 6.4's HTTP/1 reader
// skips only "100 Continue": any other 1xx ends the reply as its final answer, and the rest of
// the connection's bytes are never read, so the client cannot recover the real answer. This
// pins that down: the request fails once, with the status in its line.
TEST(ServerApiAnswers, EarlyHintsBeforeTheAnswerFailInQt64)
{
    const QByteArray houses{QByteArray::fromStdString(fixture("houses.json"))};
    // The interim answer and the real one go out in a single write, so the real answer follows
    // directly on the same connection.
    RawHttpServer server{"HTTP/1.1 103 Early Hints\r\nLink: </style.css>; rel=preload\r\n\r\n"
                         "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
                         + QByteArray::number(houses.size()) + "\r\n\r\n" + houses};
    const auto api{apiFor(server.origin())};
    LogCapture log;
    const auto outcome{run(api->getHouse())};
    // Builds against Qt 6.5 or later may read past the interim answer, and then both houses must
    // arrive. If the request fails there as well, the checks below apply to it too.
    if (QT_VERSION >= QT_VERSION_CHECK(6, 5, 0) && !outcome.error) {
        EXPECT_EQ(outcome.value->size(), 2U);
        return;
    }
    EXPECT_NE(outcome.errorAs<NetworkFailure>(), nullptr);
    const QStringList lines{bracketedLines(log)};
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.front().contains(QStringLiteral("HTTP status 103"))) << lines.front().toStdString();
}

// A port whose connections never complete: a listening socket that accepts nothing, with its
// one-place queue taken by a connection of its own, so that the kernel drops every further
// connection attempt and the client's attempt stays unanswered.
class NeverConnects {
public:
    // The zeroed address asks for port 0, so the kernel chooses one and getsockname reads it back.
    // That has to happen before the filler connects, since it uses the same address.
    NeverConnects()
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length{sizeof address};
        EXPECT_EQ(::bind(listener_, reinterpret_cast<sockaddr*>(&address), length), 0);
        // On Linux a backlog of 0 still leaves room for one finished connection, which the filler
        // takes up.
        EXPECT_EQ(::listen(listener_, 0), 0);
        EXPECT_EQ(::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length), 0);
        port_ = ntohs(address.sin_port);
        // The socket is non-blocking so that connect cannot hold up the test. It stays open until
        // destruction, because closing it early would give up its hold on the queue.
        filler_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        (void)::connect(filler_, reinterpret_cast<sockaddr*>(&address), length);
    }
    ~NeverConnects()
    {
        ::close(filler_);
        ::close(listener_);
    }
    // A copy would close the same two descriptors a second time, possibly after they had been
    // reused for something else.
    NeverConnects(const NeverConnects&) = delete;
    NeverConnects& operator=(const NeverConnects&) = delete;

    [[nodiscard]] QString origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }

private:
    int listener_{-1};
    int filler_{-1};
    quint16 port_{0};
};

// Every request is bound in time: a connection that never completes and an accepted one that
// never answers each fail as a network failure with one line naming the limit. The limits are
// shortened here; the kiosk's own are 20 s and 30 s.
TEST(ServerApiFailures, ConnectAndAnswerLimitsEndARequest)
{
    // The default limits are checked by value, because the cases below pass their own and would
    // not notice if these changed.
    EXPECT_EQ(ServerApi::kConnectLimit, std::chrono::seconds{20});
    EXPECT_EQ(ServerApi::kAnswerLimit, std::chrono::seconds{30});
    NeverConnects unanswered;
    // Nothing handles its connections, so a client gets through the handshake and then waits for
    // an answer that is never written. That passes the connect limit and leaves the answer limit
    // to end the request.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    struct Case {
        const char* name;
        QString origin;
        QString failure;
    };
    const Case cases[]{
        {"never connects", unanswered.origin(), QStringLiteral(": no connection within 0.3 s ---]")},
        {"connects, never answers", QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort()), QStringLiteral(": no complete answer within 0.3 s ---]")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both limits are 300 ms, so the elapsed time cannot show which one fired. The wording at
        // the end of the line does: "no connection" for the first case and "no complete answer"
        // for the second.
        const auto api{ServerApi::fromEnvironment(DotEnv::parse(QStringLiteral("BASE_URL=") + c.origin), std::chrono::milliseconds{300},
                                                  std::chrono::milliseconds{300})};
        LogCapture log;
        const auto outcome{run(api->getHouse())};
        EXPECT_NE(outcome.errorAs<NetworkFailure>(), nullptr) << outcome.errorText();
        const QStringList lines{bracketedLines(log)};
        ASSERT_EQ(lines.size(), 1) << lines.join(u'\n').toStdString();
        EXPECT_TRUE(lines.front().startsWith(QStringLiteral("[--- GET %1/api/building_groups?").arg(c.origin))) << lines.front().toStdString();
        EXPECT_TRUE(lines.front().endsWith(c.failure)) << lines.front().toStdString();
    }
}

} // namespace
} // namespace marlowen
