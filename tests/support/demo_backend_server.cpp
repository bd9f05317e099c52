/*
 * Runs the demo routes on a background thread and keeps each logged request target for the test to
 * read. The constructor binds, installs the logger and routes, then starts listening; stop() ends
 * the loop and joins the thread. Server threads and the test share the target list under one
 * mutex.
 */
#include "support/demo_backend_server.h"

#include <httplib.h>

#include <chrono>
#include <mutex>
#include <thread>

namespace marlowen::test {

struct DemoBackendServer::State {
    httplib::Server server;
    std::thread thread;
    int port{0};
    mutable std::mutex mutex;
    std::vector<std::string> targets;
};

DemoBackendServer::DemoBackendServer(demo::FaultOptions faults, int scale, demo::Texts texts) : state_{std::make_unique<State>()}
{
    state_->port = state_->server.bind_to_any_port("127.0.0.1");
    // The port must be bound first, because the demo data is built with this origin.
    const std::string origin = "http://127.0.0.1:" + std::to_string(state_->port);
    state_->server.set_logger([state = state_.get()](const httplib::Request& request, const httplib::Response&) {
        const std::lock_guard lock{state->mutex};
        state->targets.push_back(request.target);
    });
    demo::installRoutes(state_->server, std::make_shared<const demo::DemoData>(origin, scale, texts), std::move(faults));
    state_->thread = std::thread([state = state_.get()] { state->server.listen_after_bind(); });
    // stop() only takes effect on a running server: wait until it accepts.
    for (int i = 0; i < 5000 && !state_->server.is_running(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

DemoBackendServer::~DemoBackendServer()
{
    stop();
}

QString DemoBackendServer::origin() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(state_->port);
}

std::vector<std::string> DemoBackendServer::requestTargets() const
{
    const std::lock_guard lock{state_->mutex};
    return state_->targets;
}

void DemoBackendServer::stop()
{
    state_->server.stop();
    // False on a second call, such as the destructor's after an explicit stop().
    if (state_->thread.joinable()) {
        state_->thread.join();
    }
}

} // namespace marlowen::test
