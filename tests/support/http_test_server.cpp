/*
 * Serves canned answers over real HTTP and records what arrived. Each GET or POST goes to
 * State::serve(), which logs the request, picks an exact answer, else the first matching prefix
 * handler, else 404, and writes it out. The test thread registers answers and reads records while
 * server threads serve, so both sides take the same mutex. The constructor returns once the server
 * is running; stop() or the destructor ends it and joins the thread.
 */
#include "support/http_test_server.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace marlowen::test {

struct HttpTestServer::State {
    httplib::Server server;
    std::thread thread;
    int port{0};
    mutable std::mutex mutex;
    std::map<std::string, CannedResponse> exact;
    std::vector<std::pair<std::string, Handler>> prefixes;
    std::vector<RecordedRequest> recorded;
    std::atomic_bool stopped{false};

    void serve(const httplib::Request& request, httplib::Response& response)
    {
        RecordedRequest record;
        record.method = request.method;
        record.target = request.target;
        record.path = request.path;
        record.requestLine = request.method + " " + request.target + " " + request.version;
        for (const auto& [name, value] : request.headers) {
            record.headers.emplace_back(name, value);
        }
        std::optional<CannedResponse> canned;
        Handler handler;
        {
            // Held only for the record and the lookup: the handler below runs unlocked, so it can
            // call answer() or requests() without deadlock, and a slow one does not hold up other
            // requests.
            const std::lock_guard lock{mutex};
            recorded.push_back(record);
            if (const auto it{exact.find(request.path)}; it != exact.end()) {
                canned = it->second;
            } else {
                // Registration order decides: with "/api" added before "/api/house", the first
                // takes /api/house/1 as well.
                for (const auto& [prefix, candidate] : prefixes) {
                    if (request.path.rfind(prefix, 0) == 0) {
                        handler = candidate;
                        break;
                    }
                }
            }
        }
        if (!canned && handler) {
            canned = handler(record);
        }
        if (!canned) {
            canned = CannedResponse{404, "text/plain", "no answer for " + request.path, {}};
        }
        response.status = canned->status;
        for (const auto& [name, value] : canned->headers) {
            response.set_header(name, value);
        }
        if (canned->pace.count() > 0) {
            // The body is copied into the lambda because `canned` is gone when the provider runs.
            // Each call sends the one byte at `offset`, so 200 bytes at a 50 ms pace take about 10
            // s.
            response.set_chunked_content_provider(canned->contentType, [body = canned->body, pace = canned->pace, this](std::size_t offset, httplib::DataSink& sink) {
                if (offset >= body.size()) {
                    sink.done();
                    return true;
                }
                std::this_thread::sleep_for(pace);
                // Ends when the client has gone or the server stops.
                return !stopped && sink.write(body.data() + offset, 1);
            });
        } else if (!canned->body.empty() || !canned->contentType.empty()) {
            response.set_content(canned->body, canned->contentType);
        }
    }
};

HttpTestServer::HttpTestServer() : state_{std::make_unique<State>()}
{
    State* state{state_.get()};
    const auto route{[state](const httplib::Request& request, httplib::Response& response) { state->serve(request, response); }};
    state->server.Get(".*", route);
    state->server.Post(".*", route);
    // Stopping waits for idle kept-alive connections to time out, and the kiosk's plan client
    // lives as long as the application: a short wait keeps each test's end short.
    state->server.set_keep_alive_timeout(1);
    state->port = state->server.bind_to_any_port("127.0.0.1");
    if (state->port <= 0) {
        throw std::runtime_error{"test server: cannot bind 127.0.0.1"};
    }
    state->thread = std::thread{[state] { state->server.listen_after_bind(); }};
    // stop() only stops a server that has entered its accept loop.
    while (!state->server.is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds{1});
    }
}

HttpTestServer::~HttpTestServer()
{
    stop();
}

void HttpTestServer::stop()
{
    if (state_->stopped) {
        return;
    }
    // Set before the join so that paced answers break off at their next byte instead of holding
    // the join until the body is out.
    state_->stopped = true;
    state_->server.stop();
    if (state_->thread.joinable()) {
        state_->thread.join();
    }
}

int HttpTestServer::port() const
{
    return state_->port;
}

QString HttpTestServer::origin() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(state_->port);
}

// A later call for the same path replaces the earlier answer, also while the server runs.
void HttpTestServer::answer(const std::string& path, CannedResponse response)
{
    const std::lock_guard lock{state_->mutex};
    state_->exact[path] = std::move(response);
}

void HttpTestServer::handlePrefix(const std::string& prefix, Handler handler)
{
    const std::lock_guard lock{state_->mutex};
    state_->prefixes.emplace_back(prefix, std::move(handler));
}

// With one hop `from` leads straight to `to`; with none nothing is registered.
void HttpTestServer::redirectChain(const std::string& from, int hops, const std::string& to)
{
    // from -> from/hop/1 -> ... -> from/hop/<hops-1> -> to
    for (int hop{0}; hop < hops; ++hop) {
        const std::string source{hop == 0 ? from : from + "/hop/" + std::to_string(hop)};
        const std::string target{hop + 1 == hops ? to : from + "/hop/" + std::to_string(hop + 1)};
        // The empty content type overrides the JSON default, so serve() sets no content on the
        // redirect.
        answer(source, CannedResponse{302, "", "", {{"Location", target}}});
    }
}

std::vector<RecordedRequest> HttpTestServer::requests() const
{
    const std::lock_guard lock{state_->mutex};
    return state_->recorded;
}

} // namespace marlowen::test
