#include "faults/fault_backend.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace marlowen::test {

struct FaultBackend::State {
    httplib::Server server;
    std::thread thread;
    bool listening{false};
    std::atomic_bool stopping{false};
    std::shared_ptr<demo::HeldRequests> held;
    mutable std::mutex mutex;
    std::vector<std::string> targets;
};

namespace {
// Back-ends whose worker still sleeps in a delay: reachable until the process ends.
std::vector<void*> abandoned;

bool sleepsOnEnd(const demo::FaultOptions& faults)
{
    return std::any_of(faults.delayMs.begin(), faults.delayMs.end(), [](const auto& delay) { return delay.second > 0; });
}

} // namespace

FaultBackend::FaultBackend(int port, Options options) : state_{new State}, abandonOnEnd_{sleepsOnEnd(options.faults)}
{
    const std::string origin = "http://127.0.0.1:" + std::to_string(port);
    state_->server.set_logger([state = state_](const httplib::Request& request, const httplib::Response&) {
        const std::lock_guard lock{state->mutex};
        state->targets.push_back(request.target);
    });
    // Each held or delayed request keeps a worker until the back-end ends, and the kiosk's plan
    // views each open connections of their own: more workers than the library's default. Only
    // then, though: every worker thread gets an allocation arena of its own, and 64 of them
    // serving large answers would swell this process's resident size, which the soak measures.
    if (!options.faults.delayMs.empty()) {
        state_->server.new_task_queue = [] { return new httplib::ThreadPool{64}; };
    }
    state_->held = demo::installRoutes(state_->server, std::make_shared<const demo::DemoData>(origin), std::move(options.faults));
    // The port was just given up by another server: allow a moment for the system to free it.
    for (int attempt = 0; attempt < 100 && !state_->listening; ++attempt) {
        state_->listening = state_->server.bind_to_port("127.0.0.1", port);
        if (!state_->listening) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    if (!state_->listening) {
        return;
    }
    // cpp-httplib gives up its listening socket when accept() fails once (a client that
    // resets its connection before it is accepted does that): listen again on the same port.
    state_->thread = std::thread([state = state_, port] {
        while (!state->stopping) {
            state->server.listen_after_bind();
            while (!state->stopping && !state->server.bind_to_port("127.0.0.1", port)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
    });
    for (int i = 0; i < 5000 && !state_->server.is_running(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

FaultBackend::~FaultBackend()
{
    state_->stopping = true;
    state_->held->release();
    state_->server.stop();
    if (abandonOnEnd_) {
        state_->thread.detach();
        abandoned.push_back(state_);
        return;
    }
    if (state_->thread.joinable()) {
        state_->thread.join();
    }
    delete state_;
}

bool FaultBackend::isListening() const
{
    return state_->listening;
}

int FaultBackend::heldRequests() const
{
    return state_->held->held();
}

std::vector<std::string> FaultBackend::requestTargets() const
{
    const std::lock_guard lock{state_->mutex};
    return state_->targets;
}

} // namespace marlowen::test
