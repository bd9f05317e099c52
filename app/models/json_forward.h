#pragma once

#include <cstddef>

// Forward declarations for the records' fromJson, so that their headers stay light.
namespace simdjson::dom {
class element;
}

namespace marlowen {

namespace json {
struct PathNode;
}

// Whether an answer's text is followed by at least 64 readable bytes (simdjson's padding).
// Padded text is parsed in place; other text is first copied into the parser's own buffer.
enum class TextPadding { None,
                         Padded };

// The most records an answer may hold (floors and apartments, houses, sections, facet values).
// A larger answer fails as a whole before its records are built.
inline constexpr std::size_t kMaxAnswerRecords{100'000};

} // namespace marlowen
