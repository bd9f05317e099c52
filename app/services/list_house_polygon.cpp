/*
 * Keeps the overlay placement rows as literals in code and looks them up by id with a linear scan,
 * which suits a table this small.
 */
#include "services/list_house_polygon.h"

#include <algorithm>

namespace marlowen {

ListHousePolygon::ListHousePolygon()
    : rows_{
        // Houses of the master plan.
        {17, 666, 172, 741, 528},
        {146, 958, 175, 1047, 450},
        {16, 217, 275, 420, 525},
        // Sections on the house plans.
        {469, 1080, 444, 1085, 600},
        {470, 820, 412, 840, 560},
        {471, 500, 356, 530, 510},
        {472, 725, 259, 750, 370},
        {473, 990, 172, 1015, 310},
        {545, 703, 435, 715, 620},
        {547, 690, 61, 680, 300},
        {548, 931, 552, 990, 830},
        {549, 947, 42, 1010, 320},
        {786, 726, 435, 735, 597},
        {787, 859, 279, 1030, 590},
    }
{
}

std::optional<PositionPolygon> ListHousePolygon::find(std::int64_t id) const
{
    const auto row{std::find_if(rows_.begin(), rows_.end(), [id](const PositionPolygon& r) { return r.id == id; })};
    if (row == rows_.end()) {
        return std::nullopt;
    }
    // Returns a copy of the row, so the caller's result does not depend on the table's lifetime.
    return *row;
}

const ListHousePolygon& ListHousePolygon::shared()
{
    // Built on the first call; C++ runs this initialisation once even when threads race to it.
    static const ListHousePolygon table;
    return table;
}

} // namespace marlowen
