#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace marlowen {

// One row of the placement table: where a house's or section's overlay picture and its info
// marker stand on the full-screen plan, in logical pixels from the top-left corner.
struct PositionPolygon {
    std::int64_t id{0};
    double overlayLeft{0.0};
    double overlayTop{0.0};
    double markerLeft{0.0};
    double markerTop{0.0};

    // Rows are the same row when their ids match; the coordinates do not take part.
    [[nodiscard]] friend bool operator==(const PositionPolygon& a, const PositionPolygon& b) noexcept { return a.id == b.id; }
};

} // namespace marlowen

template <>
struct std::hash<marlowen::PositionPolygon> {
    std::size_t operator()(const marlowen::PositionPolygon& row) const noexcept { return std::hash<std::int64_t>{}(row.id); }
};
