/*
 * Fills in the polygon of decoded houses and sections by looking up their ids in ListHousePolygon;
 * placed() runs a whole list through the shared layout, and one template serves both record types.
 */
#include "services/quarter_layout.h"

#include "models/decode_error.h"
#include "services/list_house_polygon.h"

#include <string>

namespace marlowen {

namespace {

template <class Record>
void placeAll(const QuarterLayout& layout, std::vector<Record>& records, const char* type)
{
    for (std::size_t index{0}; index < records.size(); ++index) {
        const std::optional<PositionPolygon> row{layout.placement(records[index].id)};
        // Records before the miss are already changed: if index 2 has no row, 0 and 1 keep their
        // new polygons. placed() works on its own list, so its callers get the exception and no
        // half-placed records.
        if (!row) {
            throw DecodeError{DecodeError::Kind::Shape, std::string{type} + "[" + std::to_string(index) + "].id",
                              "no placement row for id " + std::to_string(records[index].id)};
        }
        records[index].polygon = *row;
    }
}

} // namespace

const QuarterLayout& QuarterLayout::shared()
{
    // C++ runs this initialisation once, even when worker threads decoding answers arrive here
    // together.
    static const QuarterLayout layout;
    return layout;
}

std::optional<PositionPolygon> QuarterLayout::placement(std::int64_t id) const
{
    return ListHousePolygon::shared().find(id);
}

void QuarterLayout::place(std::vector<InfoHouse>& houses) const
{
    placeAll(*this, houses, "InfoHouse");
}

void QuarterLayout::place(std::vector<InfoSection>& sections) const
{
    placeAll(*this, sections, "InfoSection");
}

std::vector<InfoHouse> placed(std::vector<InfoHouse> houses)
{
    QuarterLayout::shared().place(houses);
    return houses;
}

std::vector<InfoSection> placed(std::vector<InfoSection> sections)
{
    QuarterLayout::shared().place(sections);
    return sections;
}

} // namespace marlowen
