#pragma once

#include "models/info_house.h"
#include "models/info_section.h"
#include "models/position_polygon.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace marlowen {

// The quarter as this kiosk lays it out, in the back-end's ids: the quarter's own id there,
// and where each house's and section's overlay and marker stand (ListHousePolygon). The
// decoders read records as the back-end sends them; their callers (the back-end clients) give
// the records their places here, so another back-end with other ids changes this table only.
class QuarterLayout {
public:
    // The quarter's identifier on the back-end; every request names it.
    static constexpr std::int64_t kComplexId{127};

    [[nodiscard]] static const QuarterLayout& shared();

    [[nodiscard]] std::optional<PositionPolygon> placement(std::int64_t id) const;

    // Gives every record its placement row. A record whose id has none fails the whole answer
    // as the decoders fail it (DecodeError at "InfoHouse[<i>].id").
    void place(std::vector<InfoHouse>& houses) const;
    void place(std::vector<InfoSection>& sections) const;
};

// The records with their places (QuarterLayout::shared()).
[[nodiscard]] std::vector<InfoHouse> placed(std::vector<InfoHouse> houses);
[[nodiscard]] std::vector<InfoSection> placed(std::vector<InfoSection> sections);

} // namespace marlowen
