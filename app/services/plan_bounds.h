#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace marlowen {

// Bounds a restyled plan must keep before it goes to a plan renderer, checked in one cheap
// pass over its text: what a plan may cost inside the renderer grows with them far faster than
// with its size (text is laid out glyph by glyph; an embedded picture is decoded whole), and a
// real plan is nowhere near them.
struct PlanBounds {
    // Characters of text content, entity references counted as one (white space between
    // elements is not text).
    static constexpr std::size_t kMaxTextCharacters{100000};
    // Pixels of the pictures embedded as data: URLs, all together, read from their headers
    // (PNG, JPEG, GIF, BMP, WebP); 4 bytes each once decoded.
    static constexpr std::size_t kMaxPicturePixels{4096 * 4096};

    // Why the plan is over a bound, or nothing.
    [[nodiscard]] static std::optional<std::string> check(std::string_view svgText);
};

} // namespace marlowen
