/*
 * Serves the demo back-end's JSON and plan drawings over cpp-httplib and distorts the answers as
 * configured. A request first passes the pre-routing step, which may delay or hang it; then its
 * route checks the parameters and picks the data, and answer() applies the remaining faults before
 * the body goes out whole or through stream(). The handlers share one read-only set of faults and
 * one HeldRequests, whose atomics carry what the worker threads change. release() has to come
 * before the server's stop(), or stopping waits for the held requests.
 */
#include "demo_backend/demo_server.h"

#include <httplib.h>

#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>
#include <thread>

namespace marlowen::demo {

namespace {

// Looks up the path first and "*" second, so an entry of its own wins even when its value does
// nothing: with "*" at -1 and "/plans/1204.svg" at 0 in delayMs, that plan is answered at once
// while the rest hang. The pointer leads into the map and is good only while the map lives
// unchanged.
template <class T>
const T* faultFor(const std::map<std::string, T>& faults, const std::string& path)
{
    if (const auto it{faults.find(path)}; it != faults.end()) {
        return &it->second;
    }
    if (const auto it{faults.find("*")}; it != faults.end()) {
        return &it->second;
    }
    return nullptr;
}

// A missing key and an unreadable value such as "16x" both give nullopt, so a caller that must
// tell them apart asks has_param() itself, as the building_masterplan route does.
std::optional<std::int64_t> integerParam(const httplib::Request& request, const char* key)
{
    if (!request.has_param(key)) {
        return std::nullopt;
    }
    const std::string text{request.get_param_value(key)};
    std::int64_t value{0};
    const auto [end, error]{std::from_chars(text.data(), text.data() + text.size(), value)};
    if (error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

void badRequest(httplib::Response& response, const std::string& why)
{
    response.status = 400;
    response.set_content(Json{{"detail", why}}.dump(), "application/json");
}

// Streams `body` chunked: one byte at a time with a pause, or padded with a comment to `size`.
// Either ends when the client goes or the server's hangs are released (it is stopping).
void stream(httplib::Response& response, const std::string& type, std::string body, int pauseMs, std::size_t size,
            std::shared_ptr<const HeldRequests> held)
{
    // Padding goes before the last '<', which keeps it inside the root element of an SVG. A body
    // without '<', such as plain JSON, gets it at the end.
    const std::size_t split{size > body.size() && body.rfind('<') != std::string::npos ? body.rfind('<') : body.size()};
    // The 7 bytes are the comment's own "<!--" and "-->": a 100-byte body padded to 1000 gets 893
    // spaces, and 100 + 7 + 893 makes 1000. A trickle switches padding off, so it wins when both
    // are set.
    const std::size_t padding{pauseMs == 0 && size > body.size() + 7 ? size - body.size() - 7 : 0};
    // The provider runs after the route handler has returned, hence the captures by value. It is
    // called repeatedly with the number of body bytes sent so far, and that offset decides which
    // piece comes next. split and padding are computed earlier because the move empties body.
    response.set_chunked_content_provider(type, [body = std::move(body), pauseMs, split, padding, held](std::size_t offset, httplib::DataSink& sink) {
        if (held->released()) {
            return false;
        }
        const std::size_t total{body.size() + (padding > 0 ? padding + 7 : 0)};
        if (offset >= total) {
            sink.done();
            return true;
        }
        if (pauseMs > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds{pauseMs});
            return sink.write(body.data() + offset, 1);
        }
        if (offset < split) {
            return sink.write(body.data(), split);
        }
        // Position counted from the start of the inserted comment. With 893 spaces, 0 opens it, 4
        // to 896 are spaces, 897 closes it and 900 goes on with the rest of the body.
        const std::size_t padded{offset - split};
        if (padded == 0) {
            return sink.write("<!--", 4);
        }
        if (padded < 4 + padding) {
            // One shared block of 65,536 spaces is sent over and over, so memory does not grow
            // with the size asked for; std::min trims the last piece.
            static const std::string spaces(1U << 16U, ' ');
            return sink.write(spaces.data(), std::min(spaces.size(), 4 + padding - padded));
        }
        if (padded == 4 + padding) {
            return sink.write("-->", 3);
        }
        return sink.write(body.data() + split, body.size() - split);
    });
}

// Sends an answer through the faults configured for its path.
// A stable tag of a body: the same text always gives the same tag.
std::uint64_t bodyHash(const std::string& body)
{
    std::uint64_t hash{14695981039346656037ULL};
    for (const char c : body) {
        // The cast makes bytes above 127, as in Cyrillic UTF-8, count the same whether char is
        // signed or not. The product wraps modulo 2^64.
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    }
    return hash;
}

// Sets the plan's validators; true when the request already names this version (answer 304).
bool validate(const FaultOptions& faults, const httplib::Request& request, httplib::Response& response, const std::string& body)
{
    const std::string* mode{faultFor(faults.validators, request.path)};
    const std::uint64_t hash{bodyHash(body)};
    if (mode == nullptr || *mode == "etag") {
        char tag[24];
        std::snprintf(tag, sizeof tag, "\"%016llx\"", static_cast<unsigned long long>(hash));
        response.set_header("ETag", tag);
        return request.get_header_value("If-None-Match") == tag;
    }
    if (*mode == "last-modified") {
        // A time that stands for this text: another text has another time.
        const std::time_t when{static_cast<std::time_t>(1700000000 + hash % 100000000)};
        std::tm utc{};
        gmtime_r(&when, &utc);
        char date[64];
        std::strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S GMT", &utc);
        response.set_header("Last-Modified", date);
        return request.get_header_value("If-Modified-Since") == date;
    }
    return false;
}

// Later faults override earlier ones: a replacement body discards the truncated or HTML one, and a
// forced content type beats the text/html set with the error page. Validators come after them, so
// the tag is made from the body as the faults left it.
void answer(const FaultOptions& faults, const std::shared_ptr<const HeldRequests>& held, const httplib::Request& request,
            httplib::Response& response, std::string body, std::string type, bool plan = false)
{
    int status{200};
    if (const auto* malformed{faultFor(faults.malformed, request.path)}) {
        if (*malformed == "truncate") {
            body.resize(body.size() / 2);
        } else if (*malformed == "html") {
            body = "<!DOCTYPE html><html><head><title>502 Bad Gateway</title></head><body><h1>Bad Gateway</h1></body></html>";
            type = "text/html; charset=utf-8";
        }
    }
    if (const auto* replaced{faultFor(faults.body, request.path)}) {
        body = *replaced;
    }
    if (const auto* forcedType{faultFor(faults.contentType, request.path)}) {
        type = *forcedType;
    }
    if (const auto* forcedStatus{faultFor(faults.status, request.path)}) {
        status = *forcedStatus;
    }
    response.status = status;
    // Validators belong to plans going out with status 200. A forced 500 is sent in full even when
    // the client names the current version.
    if (plan && status == 200 && validate(faults, request, response, body)) {
        response.status = 304;
        return;
    }
    const int* trickle{faultFor(faults.trickleMs, request.path)};
    const std::size_t* padTo{faultFor(faults.padTo, request.path)};
    if (trickle != nullptr || padTo != nullptr) {
        stream(response, type, std::move(body), trickle != nullptr ? *trickle : 0, padTo != nullptr ? *padTo : 0, held);
        return;
    }
    response.set_content(body, type);
}

void answer(const FaultOptions& faults, const std::shared_ptr<const HeldRequests>& held, const httplib::Request& request,
            httplib::Response& response, const Json& value)
{
    // With a charset, as many back-ends send it. It also keeps cpp-httplib from compressing
    // the answer with Brotli at its highest quality, which takes 1.5 s for the ~900 KB floor
    // answer and would make the demo look slow for the server's sake.
    answer(faults, held, request, response, value.dump(), "application/json; charset=utf-8");
}

void answerPlan(const FaultOptions& faults, const std::shared_ptr<const HeldRequests>& held, const httplib::Request& request,
                httplib::Response& response, const std::optional<std::string>& svg)
{
    // An id without a drawing is answered before answer() runs, so a forced status or body does
    // not hide the 404.
    if (!svg) {
        response.status = 404;
        return;
    }
    answer(faults, held, request, response, *svg, "image/svg+xml", true);
}

} // namespace

// Blocks the calling thread, so each held request occupies one worker of the server until
// release(). A call made after the release leaves both counters alone.
bool HeldRequests::hold()
{
    if (released_) {
        return false;
    }
    ++held_;
    ++holding_;
    // Polled: release() must stay safe in a signal handler, which rules out waking a condition.
    while (!released_) {
        std::this_thread::sleep_for(std::chrono::milliseconds{10});
    }
    --holding_;
    return true;
}

std::shared_ptr<HeldRequests> installRoutes(httplib::Server& server, std::shared_ptr<const DemoData> data, FaultOptions faults)
{
    auto options{std::make_shared<const FaultOptions>(std::move(faults))};
    auto held{std::make_shared<HeldRequests>()};
    // Headers and body go out in two writes; without this a client that delays its ACK adds
    // 40 ms to every answer.
    server.set_tcp_nodelay(true);

    server.set_pre_routing_handler([options, held](const httplib::Request& request, httplib::Response& response) {
        const int* delay{faultFor(options->delayMs, request.path)};
        // arrive() is reached only when hangFirst is above 0, and its count spans all paths. With
        // hangFirst at 2 the third hanging request counts 3 and falls through; its delay of -1 is
        // not above 0 either, so it is answered without a wait.
        if (delay != nullptr && *delay == FaultOptions::kHang && (options->hangFirst <= 0 || held->arrive() <= options->hangFirst)) {
            (void)held->hold();
            // The server is going away: whoever still waits learns it at once.
            response.status = 503;
            response.set_content("stopping", "text/plain");
            return httplib::Server::HandlerResponse::Handled;
        }
        if (delay != nullptr && *delay > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds{*delay});
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });

    // Requests for another quarter find nothing.
    const auto otherComplex{[](const httplib::Request& request) {
        // A complex that is not a number gives nullopt, which also differs from 127 and so yields
        // the empty list. A request without the parameter gets the data.
        return request.has_param("complex") && integerParam(request, "complex") != std::int64_t{127};
    }};

    server.Get("/api/building_groups", [data, options, held, otherComplex](const httplib::Request& request, httplib::Response& response) {
        answer(*options, held, request, response, otherComplex(request) ? Json::array() : data->houseAnswer());
    });

    server.Get("/api/building_masterplan", [data, options, held, otherComplex](const httplib::Request& request, httplib::Response& response) {
        std::optional<std::int64_t> house;
        if (request.has_param("building_group")) {
            house = integerParam(request, "building_group");
            if (!house) {
                badRequest(response, "building_group must be an integer");
                return;
            }
        }
        answer(*options, held, request, response, otherComplex(request) ? Json::array() : data->sectionAnswer(house));
    });

    server.Get("/api/floor_masterplan", [data, options, held, otherComplex](const httplib::Request& request, httplib::Response& response) {
        const auto param{[&](const char* key) { return request.get_param_value(key); }};
        const std::optional<FloorFilter> filter{parseFloorFilter(param("room"), param("building"), param("floor_0"), param("floor_1"),
                                                                 param("price_0"), param("price_1"), param("euro"))};
        if (!filter) {
            badRequest(response, "malformed filter");
            return;
        }
        answer(*options, held, request, response, otherComplex(request) ? Json::array() : data->floorAnswer(*filter));
    });

    server.Get("/api/building_group/facets", [data, options, held](const httplib::Request& request, httplib::Response& response) {
        answer(*options, held, request, response, data->facetAnswer());
    });

    server.Get(R"(/plans/floor-(\d+)\.svg)", [data, options, held](const httplib::Request& request, httplib::Response& response) {
        answerPlan(*options, held, request, response, data->floorPlanSvg(std::stoll(request.matches[1].str())));
    });

    server.Get(R"(/plans/(\d+)\.svg)", [data, options, held](const httplib::Request& request, httplib::Response& response) {
        answerPlan(*options, held, request, response, data->layoutPlanSvg(std::stoll(request.matches[1].str())));
    });
    return held;
}

} // namespace marlowen::demo
