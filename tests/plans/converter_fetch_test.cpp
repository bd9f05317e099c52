// Fetching plans over real HTTP (an in-test server on 127.0.0.1) and ConvertSvgBloc's results.
#include "services/converter_svg_to_png.h"
#include "support/demo_backend_server.h"
#include "support/http_test_server.h"
#include "support/log_capture.h"
#include "widgets/image_custom_widget/bloc/convert_svg_bloc.h"

#include <QCoro/QCoroTask>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace marlowen {
namespace {

using test::CannedResponse;
using test::HttpTestServer;
using test::LogCapture;
using namespace std::chrono_literals;

constexpr auto kPlan{"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"><style>.st0{fill:red;}</style><g><rect class=\"st0\"/></g></svg>"};
constexpr auto kRestyled{"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"><g><rect style=\"fill:red;\"/></g></svg>"};

ConverterSvgToPng::Limits quickLimits()
{
    return {.connect = 2000ms, .receive = 200ms};
}

// Runs a request to its end and gives its text or its error's text.
struct Outcome {
    QString text;
    std::string error;
};

// (QCoro::waitFor never returns for a task that finished before it was called.)
QCoro::Task<> collect(QCoro::Task<QString> task, Outcome& outcome, bool& done)
{
    try {
        outcome.text = co_await std::move(task);
    } catch (const PlanError& error) {
        outcome.error = error.what();
    }
    done = true;
}

Outcome run(QCoro::Task<QString> task)
{
    Outcome outcome;
    bool done{false};
    QCoro::Task<> collecting{collect(std::move(task), outcome, done)};
    EXPECT_TRUE(test::waitUntil([&] { return done; }, 10000));
    return outcome;
}

class Fetch : public testing::Test {
protected:
    void SetUp() override
    {
        server.answer("/plan.svg", CannedResponse{200, "image/svg+xml", kPlan, {}});
        server.answer("/accepted.svg", CannedResponse{202, "image/svg+xml", kPlan, {}});
        server.answer("/empty.svg", CannedResponse{204, "image/svg+xml", "", {}});
        server.answer("/broken.svg", CannedResponse{500, "text/plain", "oops", {}});
        server.handlePrefix("/slow.svg", [](const test::RecordedRequest&) {
            std::this_thread::sleep_for(1500ms);
            return CannedResponse{200, "image/svg+xml", kPlan, {}};
        });
        // Bytes keep coming, but the whole body would take 100 x 20 ms.
        server.answer("/trickled.svg", CannedResponse{200, "image/svg+xml", std::string(100, ' '), {}, 20ms});
        const std::string oversized(ConverterSvgToPng::kMaxBytes + 1, ' ');
        server.answer("/oversized.svg", CannedResponse{200, "image/svg+xml", oversized, {}});
    }
    QString url(const char* path) const { return server.origin() + QString::fromLatin1(path); }

    HttpTestServer server;
    ConverterSvgToPng converter{quickLimits(), nullptr};
};

TEST_F(Fetch, RestylesAPlanServedWithStatus200)
{
    const Outcome outcome{run(converter.getStringSvgImage(url("/plan.svg")))};
    EXPECT_EQ(outcome.error, "");
    EXPECT_EQ(outcome.text.toStdString(), kRestyled);
    ASSERT_EQ(server.requests().size(), 1U);
    EXPECT_EQ(server.requests()[0].target, "/plan.svg");
}

// Another successful status gives the empty text, which then has no root element.
TEST_F(Fetch, OtherSuccessStatusesGiveTheEmptyText)
{
    for (const char* path : {"/accepted.svg", "/empty.svg"}) {
        const Outcome loaded{run(converter._loadStringSvgUrl(url(path)))};
        EXPECT_EQ(loaded.error, "") << path;
        EXPECT_TRUE(loaded.text.isEmpty()) << path;
        const Outcome restyled{run(converter.getStringSvgImage(url(path)))};
        EXPECT_NE(restyled.error.find("no root element"), std::string::npos) << path << ": " << restyled.error;
    }
}

struct FailureCase {
    const char* name;
    const char* path;
    const char* message;
};

class FetchFailure : public Fetch, public testing::WithParamInterface<FailureCase> {};

TEST_P(FetchFailure, RaisesWithTheUrlAndTheCause)
{
    const QString address{url(GetParam().path)};
    const Outcome outcome{run(converter._loadStringSvgUrl(address))};
    EXPECT_NE(outcome.error.find("GET " + address.toStdString() + ": "), std::string::npos) << outcome.error;
    EXPECT_NE(outcome.error.find(GetParam().message), std::string::npos) << outcome.error;
}

INSTANTIATE_TEST_SUITE_P(Statuses,
                         FetchFailure,
                         testing::Values(FailureCase{"NotFound", "/missing.svg", "Not Found"},
                                         FailureCase{"ServerError", "/broken.svg", "Internal Server Error"},
                                         FailureCase{"ReceiveTimeout", "/slow.svg", "the answer did not arrive within 200 ms"},
                                         FailureCase{"Trickled", "/trickled.svg", "the answer did not arrive within 200 ms"}),
                         [](const auto& info) { return std::string{info.param.name}; });

// Told by its length or counted as it arrives, a body too large for a plan ends the request.
TEST_F(Fetch, OversizedBodyFails)
{
    ConverterSvgToPng patient{{.connect = 2000ms, .receive = 10000ms}, nullptr};
    const QString address{url("/oversized.svg")};
    const Outcome outcome{run(patient._loadStringSvgUrl(address))};
    EXPECT_EQ(outcome.error, "GET " + address.toStdString() + ": the plan is larger than 8388608 bytes");
}

TEST_F(Fetch, RefusedConnectionRaises)
{
    const QString address{url("/plan.svg")};
    server.stop();
    const Outcome outcome{run(converter._loadStringSvgUrl(address))};
    EXPECT_NE(outcome.error.find("GET " + address.toStdString() + ": Connection refused"), std::string::npos) << outcome.error;
}

// Plan URLs come from the back-end's records: nothing but absolute http(s) is ever fetched.
TEST_F(Fetch, OnlyAbsoluteHttpUrlsAreFetched)
{
    for (const QString& address : {QStringLiteral("file:///etc/hostname"), QStringLiteral("qrc:/qt/qml/Marlowen/KioskRoot.qml"),
                                   QStringLiteral("ftp://127.0.0.1/plan.svg"), QStringLiteral("/plan.svg"), QStringLiteral("http:///plan.svg")}) {
        const Outcome outcome{run(converter.getStringSvgImage(address))};
        EXPECT_NE(outcome.error.find("only absolute http and https plan URLs are fetched"), std::string::npos)
            << address.toStdString() << ": " << outcome.error;
        EXPECT_TRUE(outcome.text.isEmpty());
    }
    EXPECT_TRUE(server.requests().empty());
}

class ConvertBloc : public Fetch {
protected:
    ConvertSvgBloc* makeBloc() { return new ConvertSvgBloc{std::make_unique<ConverterSvgToPng>(quickLimits(), nullptr), nullptr}; }
};

// Every success is published, equal or not; a failure logs one bracketed line and keeps the state.
TEST_F(ConvertBloc, PublishesEverySuccessAndLogsFailures)
{
    LogCapture log;
    std::unique_ptr<ConvertSvgBloc> bloc{makeBloc()};
    QSignalSpy published{bloc.get(), &StateHolder::stateChanged};

    bloc->add(RequestConvertSvg{url("/plan.svg")});
    bloc->add(RequestConvertSvg{url("/plan.svg")});
    ASSERT_TRUE(test::waitUntil([&] { return published.count() == 2; }));
    ASSERT_NE(bloc->svgText(), nullptr);
    EXPECT_EQ(bloc->svgText()->toStdString(), kRestyled);

    bloc->add(RequestConvertSvg{url("/missing.svg")});
    ASSERT_TRUE(test::waitUntil([&] { return log.contains(QStringLiteral("[--- GET ")); }));
    EXPECT_EQ(published.count(), 2);
    EXPECT_EQ(bloc->svgText()->toStdString(), kRestyled);
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("[--- GET %1: Error transferring %1 - server replied: Not Found ---]").arg(url("/missing.svg"))});
}

// Requests for a URL while its load is underway share that fetch and its restyling, and each
// still publishes; a request after it has ended fetches anew.
TEST_F(ConvertBloc, OverlappingRequestsShareOneFetchAndEachPublishes)
{
    server.handlePrefix("/shared.svg", [](const test::RecordedRequest&) {
        std::this_thread::sleep_for(100ms);
        return CannedResponse{200, "image/svg+xml", kPlan, {}};
    });
    // Limits well above the answer's 100 ms, on a busy machine too.
    std::unique_ptr<ConvertSvgBloc> bloc{new ConvertSvgBloc{std::make_unique<ConverterSvgToPng>(ConverterSvgToPng::Limits{}, nullptr), nullptr}};
    QSignalSpy published{bloc.get(), &StateHolder::stateChanged};
    for (int i{0}; i < 3; ++i) {
        bloc->add(RequestConvertSvg{url("/shared.svg")});
    }
    ASSERT_TRUE(test::waitUntil([&] { return published.count() == 3; }));
    EXPECT_EQ(server.requests().size(), 1U);
    bloc->add(RequestConvertSvg{url("/shared.svg")});
    ASSERT_TRUE(test::waitUntil([&] { return published.count() == 4; }));
    EXPECT_EQ(server.requests().size(), 2U);
    EXPECT_EQ(bloc->svgText()->toStdString(), kRestyled);
}

TEST_F(ConvertBloc, FailureBeforeAnySuccessLeavesTheInitialState)
{
    LogCapture log;
    server.answer("/unstyled.svg", CannedResponse{200, "image/svg+xml", "<svg><g/></svg>", {}});
    std::unique_ptr<ConvertSvgBloc> bloc{makeBloc()};
    for (int attempt{1}; attempt <= 2; ++attempt) {
        bloc->add(RequestConvertSvg{url("/unstyled.svg")});
        ASSERT_TRUE(test::waitUntil([&] { return log.lines().size() == attempt; }));
    }
    EXPECT_EQ(log.lines(), QStringList(2, QStringLiteral("[--- the SVG has no style element ---]")));
    EXPECT_EQ(bloc->svgText(), nullptr);
}

// A view that goes away mid-request takes its request with it: nothing resumes on the dead
// holder, nothing is logged.
TEST_F(ConvertBloc, DestroyedWhileFetchingEndsQuietly)
{
    LogCapture log;
    std::unique_ptr<ConvertSvgBloc> bloc{makeBloc()};
    bloc->add(RequestConvertSvg{url("/slow.svg")});
    ASSERT_TRUE(test::waitUntil([&] { return !server.requests().empty(); }));
    bloc.reset();
    (void)test::waitUntil([] { return false; }, 300);
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join(u'\n').toStdString();
}

} // namespace
} // namespace marlowen

namespace marlowen {
namespace {

QCoro::Task<> collectPlan(QCoro::Task<FetchedPlan> task, FetchedPlan& out, bool& done)
{
    out = co_await std::move(task);
    done = true;
}

FetchedPlan fetchOnce(ConverterSvgToPng& converter, const QString& url, PlanValidators known = {})
{
    FetchedPlan out;
    bool done{false};
    QCoro::Task<> collecting{collectPlan(converter.fetchPlan(url, std::move(known)), out, done)};
    EXPECT_TRUE(test::waitUntil([&] { return done; }, 10000));
    return out;
}

// The demo back-end's plan validators and the conditional fetch together: the answer's ETag or
// Last-Modified comes back with the text, sent again it gives notModified (304), and a changed
// plan comes back whole. Without validators every fetch is a full one.
TEST(ConditionalFetch, ValidatorsAskWhetherThePlanChanged)
{
    const std::string path{"/plans/floor-548.svg"};
    for (const char* mode : {"etag", "last-modified", "none"}) {
        demo::FaultOptions faults;
        faults.validators[path] = mode;
        test::DemoBackendServer server{faults};
        const QString url{server.origin() + QString::fromStdString(path)};
        ConverterSvgToPng converter{quickLimits(), nullptr};

        const FetchedPlan first{fetchOnce(converter, url)};
        ASSERT_FALSE(first.text.isEmpty()) << mode;
        EXPECT_FALSE(first.notModified) << mode;
        EXPECT_EQ(first.validators.isEmpty(), std::string{mode} == "none") << mode;
        EXPECT_EQ(!first.validators.etag.isEmpty(), std::string{mode} == "etag") << mode;

        const FetchedPlan again{fetchOnce(converter, url, first.validators)};
        EXPECT_EQ(again.notModified, std::string{mode} != "none") << mode;
        EXPECT_EQ(again.text.isEmpty(), again.notModified) << mode;

        // A version the back-end no longer has: the plan comes whole.
        const FetchedPlan stale{fetchOnce(converter, url, {"\"older\"", "Mon, 01 Jan 2024 00:00:00 GMT"})};
        EXPECT_FALSE(stale.notModified) << mode;
        EXPECT_EQ(stale.text, first.text) << mode;
    }
}

} // namespace
} // namespace marlowen
