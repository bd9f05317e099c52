#pragma once

#include "demo_backend/demo_server.h"

#include <memory>
#include <string>
#include <vector>

namespace marlowen::test {

// The demo back-end served in-process on a given loopback port with the demo server's faults,
// so that a kiosk whose address is fixed can see its back-end go down, misbehave and come back.
//
// A back-end with a delay is abandoned when it ends: the demo server sleeps its delay out in
// the worker thread and cannot be interrupted, so the listening socket closes at once (the
// port is free for the next back-end) and the sleeping worker is left to the end of the
// process. Requests held in a hang (demo::FaultOptions::kHang) are released when it ends.
class FaultBackend {
public:
    struct Options {
        demo::FaultOptions faults;
    };
    FaultBackend(int port, Options options);
    ~FaultBackend();
    FaultBackend(const FaultBackend&) = delete;
    FaultBackend& operator=(const FaultBackend&) = delete;

    [[nodiscard]] bool isListening() const;
    // The targets of the requests answered so far.
    [[nodiscard]] std::vector<std::string> requestTargets() const;
    // The requests held in a hang so far (they are answered only when the back-end ends).
    [[nodiscard]] int heldRequests() const;

private:
    struct State;
    State* state_{nullptr};
    bool abandonOnEnd_{false};
};

} // namespace marlowen::test
