#pragma once

// Forward declarations for the records' fromJson, so that their headers stay light.
namespace simdjson::dom {
class element;
}

namespace marlowen::json {
struct PathNode;
}
