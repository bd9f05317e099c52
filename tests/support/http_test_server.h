#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace marlowen::test {

// One request as it arrived.
struct RecordedRequest {
    // "GET /api/building_groups?filter_type=price&complex=127 HTTP/1.1", byte for byte.
    std::string requestLine;
    std::string method;
    // The request target exactly as sent (path and query, still percent-encoded).
    std::string target;
    // The decoded path.
    std::string path;
    std::vector<std::pair<std::string, std::string>> headers;
};

struct CannedResponse {
    int status{200};
    std::string contentType{"application/json"};
    std::string body;
    // Extra headers, such as Location for a redirect.
    std::vector<std::pair<std::string, std::string>> headers;
    // When set, the body goes out chunked (no length given), one byte every `pace`: an answer
    // that never stalls and never ends in time.
    std::chrono::milliseconds pace{0};
};

// An HTTP server on 127.0.0.1 and a free port, serving from its own thread for the lifetime of
// the object. Requests whose path has no answer get 404. Every request is recorded.
class HttpTestServer {
public:
    using Handler = std::function<CannedResponse(const RecordedRequest&)>;

    HttpTestServer();
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    [[nodiscard]] int port() const;
    // "http://127.0.0.1:<port>"
    [[nodiscard]] QString origin() const;

    // Answers requests for `path` (exact, decoded path) with the same response.
    void answer(const std::string& path, CannedResponse response);
    // Answers requests whose path starts with `prefix` through `handler`.
    void handlePrefix(const std::string& prefix, Handler handler);
    // Answers requests for `from` with `hops` redirects (302) in a row, the last one to `to`.
    void redirectChain(const std::string& from, int hops, const std::string& to);

    [[nodiscard]] std::vector<RecordedRequest> requests() const;
    // Closes the listening socket and stops serving (the port then refuses connections).
    void stop();

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace marlowen::test
