#pragma once

#include "demo_backend/demo_data.h"

#include <atomic>
#include <map>
#include <memory>
#include <string>

namespace httplib {
class Server;
}

namespace marlowen::demo {

// Faults injected for tests and demos. Keys are request paths ("/api/building_groups",
// "/plans/1204.svg"); the key "*" applies to every path that has no entry of its own. They
// apply to the JSON endpoints and to the plan drawings alike; a request the back-end rejects
// (400, unknown plan 404) is answered as it is.
struct FaultOptions {
    // A delay that never ends: the request is accepted and held unanswered until the server's
    // HeldRequests are released.
    static constexpr int kHang{-1};

    std::map<std::string, int> delayMs;
    // With a hang: only this many requests are held, the ones after them are answered (0: all
    // are held). A back-end that stalls for a while and then recovers.
    int hangFirst{0};
    std::map<std::string, int> status;
    std::map<std::string, std::string> contentType;
    // The answer's body is replaced by this text (read from a file by the program).
    std::map<std::string, std::string> body;
    // "truncate": the answer (JSON or SVG) is cut in half; "html": an HTML error page with
    // status 200.
    std::map<std::string, std::string> malformed;
    // The body goes out chunked, one byte every this many milliseconds.
    std::map<std::string, int> trickleMs;
    // The body goes out chunked and padded to this many bytes with a comment before its last
    // tag, made as it is sent (a body far over any bound, never held in memory).
    std::map<std::string, std::size_t> padTo;
    // What a plan's answer says about its version: "etag" (the default), "last-modified" or
    // "none". A request that names the current version (If-None-Match, If-Modified-Since) is
    // answered 304 without a body.
    std::map<std::string, std::string> validators;
};

// The requests that a server holds in a hang (FaultOptions::kHang). A cpp-httplib server waits
// for the requests in progress when it stops, so a server with hangs is released before it is
// stopped. Released requests, and hanging ones that arrive after the release, are answered
// 503 at once.
class HeldRequests {
public:
    // Ends every hold, now and to come. Safe to call from a signal handler.
    void release() noexcept { released_ = true; }
    [[nodiscard]] bool released() const noexcept { return released_; }
    // Requests held at this moment, and held in all (released ones included).
    [[nodiscard]] int holding() const noexcept { return holding_; }
    [[nodiscard]] int held() const noexcept { return held_; }

    // Holds the calling worker until release(); false when it was released already.
    bool hold();
    // Counts a request that meets a hang; the first one counts 1.
    int arrive() noexcept { return ++arrived_; }

private:
    std::atomic_bool released_{false};
    std::atomic_int holding_{0};
    std::atomic_int held_{0};
    std::atomic_int arrived_{0};
};

// Installs the back-end's routes: the four JSON endpoints under /api, the plan drawings
// under /plans/, and the faults. The result ends the server's hangs (see HeldRequests).
std::shared_ptr<HeldRequests> installRoutes(httplib::Server& server, std::shared_ptr<const DemoData> data, FaultOptions faults);

} // namespace marlowen::demo
