#pragma once

#include "models/position_polygon.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace marlowen {

// The fixed placement table of the overlays: the three houses of the master plan first, then
// the eleven sections of the house plans. Houses and sections share it, so their ids must not
// collide.
class ListHousePolygon {
public:
    ListHousePolygon();

    [[nodiscard]] const std::vector<PositionPolygon>& rows() const noexcept { return rows_; }
    // The first row with this id, if any.
    [[nodiscard]] std::optional<PositionPolygon> find(std::int64_t id) const;

    // The table, built once for the run.
    [[nodiscard]] static const ListHousePolygon& shared();

private:
    std::vector<PositionPolygon> rows_;
};

} // namespace marlowen
