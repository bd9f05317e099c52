#pragma once

#include "demo_backend/demo_server.h"

#include <QString>

#include <memory>
#include <string>
#include <vector>

namespace marlowen::test {

// The demo sales back-end served in-process on 127.0.0.1 and a free port, with optional
// faults. Records the target ("/api/building_masterplan?...") of every request.
class DemoBackendServer {
public:
    // `scale` multiplies the demo quarter's apartments (DemoData); `texts` picks its texts.
    explicit DemoBackendServer(demo::FaultOptions faults = {}, int scale = 1, demo::Texts texts = demo::Texts::Demo);
    ~DemoBackendServer();
    DemoBackendServer(const DemoBackendServer&) = delete;
    DemoBackendServer& operator=(const DemoBackendServer&) = delete;

    [[nodiscard]] QString origin() const;
    [[nodiscard]] std::vector<std::string> requestTargets() const;
    // Stops serving: later requests are refused.
    void stop();

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace marlowen::test
