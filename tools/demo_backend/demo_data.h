#pragma once

// The demo quarter: three houses, eleven sections, about a thousand apartments over their
// floors, the facets, and the floor-plan drawings. Deterministic: the same origin and scale
// always give the same bytes.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace marlowen::demo {

using Json = nlohmann::ordered_json;

// The filter of the floor query; an absent field is no bound.
struct FloorFilter {
    // Room values: -1 studio, -2 four rooms and more, others exact.
    std::vector<std::int64_t> rooms;
    // Section (building) ids.
    std::vector<std::int64_t> buildings;
    std::optional<std::int64_t> floorFrom;
    std::optional<std::int64_t> floorTo;
    std::optional<double> priceFrom;
    std::optional<double> priceTo;
    // Euro-format layouts only.
    bool euro{false};
};

struct Section {
    std::int64_t id{0};
    std::int64_t houseId{0};
    std::string title;
    int totalFloors{0};
    int flatsPerFloor{0};
    int entrances{0};
    std::string stage;
};

struct House {
    std::int64_t id{0};
    std::string title;
    std::int64_t number{0};
    // Base price per square metre in roubles.
    std::int64_t basePpm{0};
};

// One apartment layout, the same on every floor of its riser.
struct Layout {
    std::int64_t id{0};
    std::int64_t sectionId{0};
    int position{0};
    int entrance{0};
    int rooms{0};
    bool studio{false};
    bool euro{false};
    double area{0.0};
    bool balcony{false};
    bool hasSmallLayout{true};
};

// Which texts the data set carries: the demo quarter's own, or the longest a back-end may
// send (house and section names, metro stations, completion stages, and prices a hundred
// thousand times larger), which layouts must hold inside their boxes.
enum class Texts { Demo,
                   Long };

class DemoData {
public:
    // `origin` ("http://127.0.0.1:8787") prefixes every picture URL; `scale` multiplies the
    // apartments per floor (1 gives the demo quarter, 10 about ten thousand apartments).
    explicit DemoData(std::string origin, int scale = 1, Texts texts = Texts::Demo);

    [[nodiscard]] const std::vector<House>& houses() const noexcept { return houses_; }
    [[nodiscard]] const std::vector<Section>& sections() const noexcept { return sections_; }
    [[nodiscard]] const std::vector<Layout>& layouts() const noexcept { return layouts_; }
    [[nodiscard]] std::size_t apartmentCount() const noexcept { return flats_.size(); }

    // The four answers.
    [[nodiscard]] Json houseAnswer() const;
    [[nodiscard]] Json sectionAnswer(std::optional<std::int64_t> houseId) const;
    [[nodiscard]] Json floorAnswer(const FloorFilter& filter) const;
    [[nodiscard]] Json facetAnswer() const;

    // The plan drawing of a layout (Illustrator-style SVG), or nothing for an unknown id.
    [[nodiscard]] std::optional<std::string> layoutPlanSvg(std::int64_t layoutId) const;
    // The floor plan of a section, or nothing for an unknown id.
    [[nodiscard]] std::optional<std::string> floorPlanSvg(std::int64_t sectionId) const;

private:
    struct Flat {
        std::int64_t id{0};
        std::size_t layout{0};
        std::size_t section{0};
        int floor{0};
        std::int64_t number{0};
        std::int64_t price{0};
        std::int64_t actualPrice{0};
        bool hasDiscount{false};
        int furnishing{0};
        bool design{false};
        bool whitebox{false};
    };

    [[nodiscard]] Json flatJson(const Flat& flat) const;
    [[nodiscard]] bool matches(const Flat& flat, const FloorFilter& filter) const;
    [[nodiscard]] const House& houseOf(const Section& section) const;

    std::string origin_;
    Texts texts_{Texts::Demo};
    std::vector<House> houses_;
    std::vector<Section> sections_;
    std::vector<Layout> layouts_;
    std::vector<Flat> flats_;
};

// Parses the query of the floor query ("1,2" lists, empty text for no bound). Returns nothing
// when a value does not parse.
[[nodiscard]] std::optional<FloorFilter> parseFloorFilter(const std::string& room, const std::string& building,
                                                          const std::string& floorFrom, const std::string& floorTo,
                                                          const std::string& priceFrom, const std::string& priceTo,
                                                          const std::string& euro);

} // namespace marlowen::demo
