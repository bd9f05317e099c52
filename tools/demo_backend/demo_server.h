#pragma once

#include "demo_backend/demo_data.h"

#include <map>
#include <memory>
#include <string>

namespace httplib {
class Server;
}

namespace marlowen::demo {

// Faults injected for tests and demos. Keys are request paths ("/api/building_groups");
// the key "*" applies to every path that has no entry of its own.
struct FaultOptions {
    std::map<std::string, int> delayMs;
    std::map<std::string, int> status;
    std::map<std::string, std::string> contentType;
    // The answer's body is replaced by this text (read from a file by the program).
    std::map<std::string, std::string> body;
    // "truncate": the JSON is cut in half; "html": an HTML error page with status 200.
    std::map<std::string, std::string> malformed;
};

// Installs the back-end's routes: the four JSON endpoints under /api, the plan drawings
// under /plans/, and the faults.
void installRoutes(httplib::Server& server, std::shared_ptr<const DemoData> data, FaultOptions faults);

} // namespace marlowen::demo
