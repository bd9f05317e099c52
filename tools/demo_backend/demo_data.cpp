/*
 * Builds a housing data set in memory once, then answers queries on it as JSON and SVG. The
 * constructor takes houses and sections from fixed tables and derives layouts and flats with a
 * generator seeded per section, so equal arguments give equal data. Flats refer to their layout
 * and section by index, and floorAnswer depends on their storage order: section, then floor, then
 * position. parseFloorFilter turns query text into a filter, matches tests each flat against it,
 * and flatJson writes the flats that pass. Plans are looked up by id and handed to the drawing
 * functions.
 */
#include "demo_backend/demo_data.h"
#include "demo_backend/plan_drawing.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <sstream>

namespace marlowen::demo {

namespace {

// splitmix64: small, fast and the same everywhere.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_{seed} {}

    // Unsigned arithmetic wraps by definition, so the sequence depends on the seed alone and not
    // on the platform or the standard library's distributions.
    std::uint64_t next()
    {
        std::uint64_t z{state_ += 0x9E3779B97F4A7C15ULL};
        z = (z ^ (z >> 30U)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27U)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31U);
    }

    // Uniform in [0, 1).
    double unit() { return static_cast<double>(next() >> 11U) * 0x1.0p-53; }
    // Takes exactly one draw, like chance below. Callers share one stream, so adding or dropping a
    // call shifts the values that follow.
    double between(double low, double high) { return low + (high - low) * unit(); }
    bool chance(double probability) { return unit() < probability; }

private:
    std::uint64_t state_;
};

// An empty time means the station is not offered for that way of travel; stationsJson writes it as
// null.
struct Station {
    const char* title;
    std::optional<int> walk;
    std::optional<int> car;
};

std::vector<Station> stationsOf(std::int64_t houseId, Texts texts)
{
    // The long set ignores the house, so all houses show the same three stations.
    if (texts == Texts::Long) {
        return {{"Бульвар Адмирала Ушакова (выход к Старокачаловской улице и торговому центру)", 9, 4},
                {"Улица Старокачаловская, пересадка на Бутовскую линию лёгкого метро", 18, 7},
                {"Технопарк", 4, 2}};
    }
    switch (houseId) {
    case 16: return {{"Технопарк", 9, 4}, {"Коломенская", 18, 7}, {"ЗИЛ", std::nullopt, 5}};
    case 17: return {{"Технопарк", 7, 3}, {"Автозаводская", 14, 6}, {"Кожуховская", 21, std::nullopt}};
    // Serves house 146 and also an id that is not in the tables.
    default: return {{"Нагатинский Затон", 6, 3}, {"Кленовый бульвар", 11, 5}, {"Коломенская", std::nullopt, 8}};
    }
}

Json stationsJson(std::int64_t houseId, Texts texts)
{
    Json list = Json::array();
    for (const Station& station : stationsOf(houseId, texts)) {
        Json item;
        item["metro_title"] = station.title;
        // The key is written even without a time, so a reader finds null rather than a missing
        // field.
        item["metro_time"] = station.walk ? Json(*station.walk) : Json{};
        item["metro_time_on_car"] = station.car ? Json(*station.car) : Json{};
        list.push_back(std::move(item));
    }
    return list;
}

// The apartment kinds a riser can have, cycled along a floor.
struct Kind {
    int rooms;
    bool studio;
    bool euro;
    double area;
};

// Entries are picked by position modulo the table length, so their order decides which kinds sit
// side by side on a floor. Adding or moving a row changes the generated layouts and their prices.
constexpr Kind kKinds[]{
    {1, true, false, 24.6},
    {1, false, false, 36.8},
    {2, false, true, 44.2},
    {2, false, false, 58.4},
    {3, false, false, 78.9},
    {1, false, false, 38.1},
    {3, false, true, 64.5},
    {4, false, false, 104.3},
    {2, false, false, 61.7},
};

// Price multiplier per square metre: smaller flats cost more per metre. A three-room euro layout
// gets 0.96 * 1.03 = 0.9888, while a studio returns before the room count and the euro surcharge
// are looked at.
double roomFactor(const Layout& layout)
{
    if (layout.studio) {
        return 1.12;
    }
    double factor{1.0};
    switch (layout.rooms) {
    case 1: factor = 1.06; break;
    case 2: factor = 1.0; break;
    case 3: factor = 0.96; break;
    default: factor = 0.93; break;
    }
    return layout.euro ? factor * 1.03 : factor;
}

// Room group of the answers: 0 studio, 1..3 rooms, 4 four rooms and more.
int groupOf(const Layout& layout)
{
    // Studios carry rooms = 1 in kKinds, so this test must come first or they would be counted as
    // one-room flats.
    if (layout.studio) {
        return 0;
    }
    return std::min(layout.rooms, 4);
}

// Rounds to the nearest multiple of `step`, halves away from zero: 12 345 678 with step 1000 gives
// 12 346 * 1000 = 12 346 000. The step must be a whole number of at least 1, since its fraction is
// cut off in the multiplication.
std::int64_t roundTo(double value, double step)
{
    return static_cast<std::int64_t>(std::llround(value / step) * static_cast<std::int64_t>(step));
}

Json optionalInt(std::optional<std::int64_t> value)
{
    return value ? Json(*value) : Json{};
}

// Indexed by the result of groupOf, so both must keep the same order.
const char* const kGroupKeys[]{"studio", "room_1", "room_2", "room_3", "room_4"};

// Long texts keep the short ones in front (and no hyphen, which the apartment records split
// on), so every record still reads as its house or section.
constexpr const char* kLongHouseName{" Северный квартал на Нагатинской набережной у парка Коломенское"};
constexpr const char* kLongSectionName{" Башня с видом на Москву реку, парк Коломенское и Нагатинский затон"};
constexpr const char* kLongStage{"Сдача в IV квартале 2026 года после ввода в эксплуатацию подземного паркинга второй очереди"};
// Generated prices stay under 50 million, so the product is below 5e12: it fits the 64-bit integer
// and is still exact when flatJson and matches convert it to double.
constexpr std::int64_t kLongPriceFactor{100'000};

} // namespace

DemoData::DemoData(std::string origin, int scale, Texts texts) : origin_{std::move(origin)}, texts_{texts}
{
    // A scale of zero would leave no flats, and facetAnswer would then report its starting
    // extremes as the price range.
    scale = std::max(scale, 1);
    houses_ = {
        {16, "1", 1, 318'000},
        {17, "2", 2, 347'000},
        {146, "3", 3, 389'000},
    };
    // The row order matters: the index of a section shifts its mix of kinds, and flat ids run on
    // from one section to the next. Inserting a row in the middle renumbers the flats after it.
    sections_ = {
        {470, 16, "1.1", 17, 7, 2, "Дом сдан"},
        {471, 16, "1.2", 14, 6, 2, "Дом сдан"},
        {472, 16, "1.3", 12, 8, 2, "Сдача в IV кв. 2026"},
        {473, 16, "1.4", 9, 5, 1, "Сдача в IV кв. 2026"},
        {548, 17, "2.1", 17, 7, 2, "Сдача в II кв. 2027"},
        {545, 17, "2.2", 16, 7, 2, "Сдача в II кв. 2027"},
        {547, 17, "2.3", 14, 7, 2, "Сдача в III кв. 2027"},
        {549, 17, "2.4", 12, 6, 1, "Сдача в III кв. 2027"},
        {469, 146, "3.1", 17, 9, 3, "Сдача в I кв. 2028"},
        {786, 146, "3.2", 14, 7, 2, "Сдача в I кв. 2028"},
        {787, 146, "3.3", 12, 7, 2, "Сдача в II кв. 2028"},
    };

    std::int64_t flatId{100'000};
    for (std::size_t s{0}; s < sections_.size(); ++s) {
        const Section& section{sections_[s]};
        const House& house{houseOf(section)};
        // Seeding from the section id keeps the draws of one section independent of how many the
        // others made. Within a section the order is fixed: two draws per layout first, then those
        // of the flats.
        Random random{static_cast<std::uint64_t>(section.id) * 7919U};
        const int positions{section.flatsPerFloor * scale};
        const std::size_t firstLayout{layouts_.size()};
        for (int position{0}; position < positions; ++position) {
            // Each section starts two kinds further along, so neighbours differ: position 0 of the
            // second section (s = 1) takes entry 2, the 44.2 m² euro layout.
            const Kind& kind{kKinds[(static_cast<std::size_t>(position) + s * 2) % std::size(kKinds)]};
            Layout layout;
            // Leaves room for 999 risers per section. With more than 1000, the ids would run into
            // those of the section with the next number: 469 * 1000 + 1001 is also the first id of
            // section 470.
            layout.id = section.id * 1000 + position + 1;
            layout.sectionId = section.id;
            layout.position = position;
            // Splits the risers into consecutive groups, one per entrance. With 7 positions and 2
            // entrances, positions 0 to 3 give 0 and thus entrance 1, and 4 to 6 give 1 and thus
            // entrance 2. The multiplication must come first, because position / positions is 0 in
            // integers.
            layout.entrance = position * section.entrances / positions + 1;
            layout.rooms = kind.rooms;
            layout.studio = kind.studio;
            layout.euro = kind.euro;
            // Kept to one decimal, so the price below is computed from the same area the answers
            // show.
            layout.area = std::round((kind.area + random.between(-1.5, 1.5)) * 10.0) / 10.0;
            layout.balcony = random.chance(0.6);
            // Takes no draw, so the rule can change without disturbing other values. Layout 470001
            // is divisible by 7 and therefore has no small picture.
            layout.hasSmallLayout = (layout.id % 7) != 0;
            layouts_.push_back(layout);
        }
        // Numbers restart in each section and run on through its floors, unlike flat.id, which is
        // unique over the whole set.
        std::int64_t number{1};
        // The first floor holds no flats; facetAnswer states the same lower bound as a literal 2.
        for (int floor{2}; floor <= section.totalFloors; ++floor) {
            for (int position{0}; position < positions; ++position) {
                const std::size_t layoutIndex{firstLayout + static_cast<std::size_t>(position)};
                const Layout& layout{layouts_[layoutIndex]};
                // Each floor above the second adds 0.6 % of the base. For a one-room flat in house
                // 16 on floor 10 that is 318 000 * 1.06 * 1.048, about 353 260 per metre, before
                // the random 2 % either way.
                const double ppm{static_cast<double>(house.basePpm) * roomFactor(layout) * (1.0 + 0.006 * (floor - 2))
                                 * (1.0 + random.between(-0.02, 0.02))};
                Flat flat;
                flat.id = flatId++;
                // An index stays valid while layouts_ grows for later sections; a pointer could be
                // left dangling when the vector reallocates.
                flat.layout = layoutIndex;
                flat.section = s;
                flat.floor = floor;
                flat.number = number++;
                flat.price = roundTo(layout.area * ppm, 1000.0);
                flat.hasDiscount = random.chance(0.15);
                // The 0.95 here belongs with the 5.0 that flatJson and floorAnswer report as the
                // discount. A price of 13 000 000 becomes 12 350 000.
                flat.actualPrice = flat.hasDiscount ? roundTo(static_cast<double>(flat.price) * 0.95, 1000.0) : flat.price;
                flat.furnishing = random.chance(0.2) ? 1 : 0;
                flat.design = random.chance(0.3);
                // A flat never has both finishes. The short circuit also skips the draw for design
                // flats, so the number of draws per flat varies.
                flat.whitebox = !flat.design && random.chance(0.5);
                flats_.push_back(flat);
            }
        }
    }
    // Applied after generation, so ids, areas, counts and discounts are the same as in the short
    // set. Station names are not changed here; stationsOf picks them by texts_ when an answer is
    // built.
    if (texts == Texts::Long) {
        for (House& house : houses_) {
            house.title += kLongHouseName;
        }
        for (Section& section : sections_) {
            section.title += kLongSectionName;
            section.stage = kLongStage;
        }
        for (Flat& flat : flats_) {
            flat.price *= kLongPriceFactor;
            flat.actualPrice *= kLongPriceFactor;
        }
    }
}

// Expects a house row for the section's houseId, since the search result is dereferenced without a
// test. A new section therefore needs its house in the table above.
const House& DemoData::houseOf(const Section& section) const
{
    return *std::find_if(houses_.begin(), houses_.end(), [&](const House& h) { return h.id == section.houseId; });
}

// Goes through all flats once per house and gathers counts, lowest prices and finishes, so these
// fields follow the generated data.
Json DemoData::houseAnswer() const
{
    Json answer = Json::array();
    for (const House& house : houses_) {
        std::optional<std::int64_t> minPrice[5];
        std::int64_t counts[5]{};
        std::int64_t total{0};
        bool design{false};
        bool whitebox{false};
        bool bare{false};
        bool furnished{false};
        for (const Flat& flat : flats_) {
            if (sections_[flat.section].houseId != house.id) {
                continue;
            }
            const int group{groupOf(layouts_[flat.layout])};
            ++counts[group];
            ++total;
            // For the first flat of a group value_or supplies that flat's own price, so no
            // starting sentinel is needed and a group without flats stays empty.
            minPrice[group] = std::min(minPrice[group].value_or(flat.actualPrice), flat.actualPrice);
            design = design || flat.design;
            whitebox = whitebox || flat.whitebox;
            bare = bare || (!flat.design && !flat.whitebox);
            furnished = furnished || flat.furnishing != 0;
        }
        Json item;
        item["id"] = house.id;
        item["title"] = house.title;
        item["number"] = house.number;
        item["metro_station_nearby"] = stationsJson(house.id, texts_);
        item["flat__number"] = total;
        for (int group{0}; group < 5; ++group) {
            // A group without flats is written with a null price and a count of 0.
            item[std::string{kGroupKeys[group]} + "__min_price"] = optionalInt(minPrice[group]);
            item[std::string{kGroupKeys[group]} + "__number"] = counts[group];
        }
        // The back-end's "4plus" group (five rooms and more): the quarter has none.
        item["room_4plus__min_price"] = nullptr;
        item["room_4plus__number"] = 0;
        item["without_finishing"] = bare;
        item["has_whitebox"] = whitebox;
        item["has_design"] = design;
        item["has_furnishing"] = furnished;
        item["has_business_class"] = false;
        item["has_comfort_class"] = true;
        item["has_standard_class"] = false;
        item["count_parking"] = 120 + house.number * 45;
        // Derived from the house number alone, so the long set does not enlarge it: house 1 gives
        // 2 450 000 + 150 000 = 2 600 000 in both.
        item["parking_klass_min_price"] = Json{{"middle_parking_min_price", 2'450'000 + house.number * 150'000}};
        answer.push_back(std::move(item));
    }
    return answer;
}

// No house id means all sections; an id that matches none gives an empty array, not an error.
Json DemoData::sectionAnswer(std::optional<std::int64_t> houseId) const
{
    Json answer = Json::array();
    for (const Section& section : sections_) {
        if (houseId && section.houseId != *houseId) {
            continue;
        }
        Json item;
        item["id"] = section.id;
        item["title"] = section.title;
        item["metro_set"] = stationsJson(section.houseId, texts_);
        item["has_design"] = true;
        // Set by house id, not gathered from the flats as houseAnswer does.
        item["has_whitebox"] = section.houseId != 146;
        item["building_class"] = "comfort";
        item["has_furnishing"] = section.houseId == 16;
        item["stage_rve_plan"] = section.stage;
        answer.push_back(std::move(item));
    }
    return answer;
}

Json DemoData::flatJson(const Flat& flat) const
{
    const Layout& layout{layouts_[flat.layout]};
    const Section& section{sections_[flat.section]};
    const bool top{flat.floor == section.totalFloors};
    const std::string plan{origin_ + "/plans/" + std::to_string(layout.id) + ".svg"};
    const char* const code[]{"S", "1K", "2K", "3K", "4K"};
    // Euro layouts are coded by room count, such as E2, and the rest through groupOf, such as S or
    // 3K.
    const std::string kindCode{layout.euro ? std::string{"E"} + std::to_string(layout.rooms) : code[groupOf(layout)]};

    Json item;
    item["id"] = flat.id;
    item["article"] = "ML-" + section.title + "-" + std::to_string(flat.floor) + "-" + std::to_string(flat.number);
    item["room"] = layout.rooms;
    item["area"] = layout.area;
    item["price"] = flat.price;
    item["actual_price"] = flat.actualPrice;
    // Worked out from the rounded price, so it can differ slightly from the rate used in
    // generation.
    item["ppm"] = std::llround(static_cast<double>(flat.price) / layout.area);
    item["actual_ppm"] = std::llround(static_cast<double>(flat.actualPrice) / layout.area);
    // The name joins section, kind, entrance and one-based position: the first riser of section
    // 1.1 is 1.1-S-1-1.
    item["type"] = Json{{"id", layout.id}, {"name", section.title + "-" + kindCode + "-" + std::to_string(layout.entrance) + "-" + std::to_string(layout.position + 1)}, {"layout_type", "Односторонняя"}};
    item["small_layout"] = layout.hasSmallLayout ? Json(plan) : Json{};
    item["big_layout"] = plan;
    // Outlines step by 120 and are 110 wide, which leaves a gap of 10: position 2 spans x from 280
    // to 390 and the next starts at 400.
    item["hover"] = "M" + std::to_string(40 + layout.position * 120) + " 40h110v180h-110z";
    item["is_two_floor_flat"] = false;
    item["number"] = flat.number;
    item["design"] = flat.design;
    item["whitebox"] = flat.whitebox;
    item["furnishing"] = flat.furnishing;
    item["realty_class"] = "comfort";
    item["balcony"] = layout.balcony;
    item["master_bedroom"] = layout.rooms >= 3;
    item["two_bathrooms"] = layout.rooms >= 3 && !layout.euro;
    item["two_windows_room"] = layout.rooms >= 2;
    item["bathroom_window"] = layout.rooms >= 4;
    item["storage_dressing_room"] = layout.area > 55.0;
    item["terrace"] = top && layout.rooms >= 4;
    item["hightflat"] = top;
    item["increased_ceiling_height"] = top;
    item["studio"] = layout.studio;
    item["euro"] = layout.euro;
    // Euro layouts give two elements, the second null, and others give one: [2, null] against [2].
    item["room_type"] = layout.euro ? Json{layout.rooms, nullptr} : Json::array({layout.rooms});
    item["view_apartment"] = flat.floor >= 10;
    item["smart_flat"] = section.houseId == 146 ? 1 : 0;
    item["payment"] = flat.hasDiscount ? 2 : 1;
    item["status"] = true;
    item["discount"] = flat.hasDiscount ? 5.0 : 0.0;
    item["has_discount"] = flat.hasDiscount;
    return item;
}

// The criteria are combined with "and", and an empty list or absent bound lets the flat through.
// Within the room and section lists one hit is enough.
bool DemoData::matches(const Flat& flat, const FloorFilter& filter) const
{
    const Layout& layout{layouts_[flat.layout]};
    const Section& section{sections_[flat.section]};
    if (!filter.rooms.empty()) {
        const bool roomMatch{std::any_of(filter.rooms.begin(), filter.rooms.end(), [&](std::int64_t room) {
            if (room == -1) {
                return layout.studio;
            }
            if (room == -2) {
                return !layout.studio && layout.rooms >= 4;
            }
            // Studios have rooms = 1 as well, so without the first test asking for one room would
            // return them too. Euro layouts do match their room count.
            return !layout.studio && layout.rooms == room;
        })};
        if (!roomMatch) {
            return false;
        }
    }
    if (!filter.buildings.empty() && std::find(filter.buildings.begin(), filter.buildings.end(), section.id) == filter.buildings.end()) {
        return false;
    }
    if ((filter.floorFrom && flat.floor < *filter.floorFrom) || (filter.floorTo && flat.floor > *filter.floorTo)) {
        return false;
    }
    // Bounds are inclusive and compare the price after discount, the same one facetAnswer uses for
    // its range.
    const auto price{static_cast<double>(flat.actualPrice)};
    if ((filter.priceFrom && price < *filter.priceFrom) || (filter.priceTo && price > *filter.priceTo)) {
        return false;
    }
    return !filter.euro || layout.euro;
}

Json DemoData::floorAnswer(const FloorFilter& filter) const
{
    Json answer = Json::array();
    std::size_t i{0};
    while (i < flats_.size()) {
        // Flats are stored floor by floor, section by section.
        std::size_t end{i};
        // Finds the run of flats sharing a section and floor. The first comparison is of flat i
        // with itself, so the run has at least one flat and the outer loop moves on.
        while (end < flats_.size() && flats_[end].section == flats_[i].section && flats_[end].floor == flats_[i].floor) {
            ++end;
        }
        const Section& section{sections_[flats_[i].section]};
        const int floor{flats_[i].floor};
        Json flatSet = Json::array();
        std::optional<std::int64_t> minPrice[5];
        std::int64_t counts[5]{};
        bool discount{false};
        for (std::size_t f{i}; f < end; ++f) {
            if (!matches(flats_[f], filter)) {
                continue;
            }
            const int group{groupOf(layouts_[flats_[f].layout])};
            // Counts, lowest prices and the discount flag cover just the flats that pass the
            // filter, not the whole floor.
            ++counts[group];
            minPrice[group] = std::min(minPrice[group].value_or(flats_[f].actualPrice), flats_[f].actualPrice);
            discount = discount || flats_[f].hasDiscount;
            flatSet.push_back(flatJson(flats_[f]));
        }
        // Must come before the continue below; otherwise a floor without matches would be scanned
        // forever.
        i = end;
        if (flatSet.empty()) {
            continue;
        }
        const std::string floorPlan{origin_ + "/plans/floor-" + std::to_string(section.id) + ".svg"};
        Json item;
        // Two digits are kept for the floor, so ids stay distinct up to floor 99: section 470,
        // floor 5 gives 47005.
        item["id"] = section.id * 100 + floor;
        item["is_active"] = true;
        item["number"] = floor;
        item["plan"] = floorPlan;
        item["plan_image"] = floorPlan;
        item["plan_image_450"] = floorPlan;
        // The y axis points down, so higher floors get smaller values: floor 2 starts at 820 and
        // floor 3 at 780. A height of 36 leaves 4 between the bands.
        item["hover"] = "M120 " + std::to_string(900 - floor * 40) + "h760v36h-760z";
        item["gp_roza"] = 45;
        item["image_width"] = 1200;
        item["image_height"] = 800;
        // Read before flatSet is moved into the item below.
        item["count"] = flatSet.size();
        for (int group{0}; group < 5; ++group) {
            item[std::string{kGroupKeys[group]} + "__min_price"] = optionalInt(minPrice[group]);
        }
        // A second loop because ordered_json keeps insertion order: this puts all prices ahead of
        // all counts.
        for (int group{0}; group < 5; ++group) {
            item[std::string{kGroupKeys[group]} + "__count"] = counts[group];
        }
        item["flat_set"] = std::move(flatSet);
        item["building_class"] = "comfort";
        item["total_floors"] = section.totalFloors;
        item["gp_pin_pos_x"] = 480.0 + static_cast<double>(section.id % 100) * 4.5;
        // Whole pixels: the back-end writes this one as an integer.
        item["gp_pin_pos_y"] = 260 + floor * 12;
        item["discount"] = discount ? 5.0 : 0.0;
        item["has_discount"] = discount;
        // Varies the type of this field by floor: floor 4 gives a number, 5 a string, 6 an object
        // and 7 null, so a client meets all four forms.
        switch (floor % 4) {
        case 0: item["architectural_layout_id"] = section.id; break;
        case 1: item["architectural_layout_id"] = "AL-" + section.title; break;
        case 2: item["architectural_layout_id"] = Json{{"id", section.id}, {"code", "AL-" + section.title}}; break;
        default: item["architectural_layout_id"] = nullptr; break;
        }
        answer.push_back(std::move(item));
    }
    return answer;
}

Json DemoData::facetAnswer() const
{
    std::int64_t minPrice{std::numeric_limits<std::int64_t>::max()};
    std::int64_t maxPrice{0};
    double minArea{1e9};
    double maxArea{0.0};
    int maxFloor{0};
    bool euro{false};
    for (const Flat& flat : flats_) {
        const Layout& layout{layouts_[flat.layout]};
        minPrice = std::min(minPrice, flat.actualPrice);
        maxPrice = std::max(maxPrice, flat.actualPrice);
        minArea = std::min(minArea, layout.area);
        maxArea = std::max(maxArea, layout.area);
        maxFloor = std::max(maxFloor, flat.floor);
        euro = euro || layout.euro;
    }
    Json buildings = Json::array();
    for (const Section& section : sections_) {
        buildings.push_back(section.id);
    }
    // Parking, school, kindergarten, offices and the boiler house come last; the filter panel
    // leaves the last five out.
    for (const int other : {901, 902, 903, 904, 905}) {
        buildings.push_back(other);
    }
    Json facets;
    facets["city"] = Json::array({"Москва"});
    facets["complex"] = Json::array({127});
    facets["building"] = std::move(buildings);
    facets["floor"] = Json{{"min", 2}, {"max", maxFloor}};
    // Rounded outwards to whole metres so that the smallest and largest layouts stay inside the
    // range.
    facets["area"] = Json{{"min", static_cast<std::int64_t>(std::floor(minArea))}, {"max", static_cast<std::int64_t>(std::ceil(maxArea))}};
    // The negative values are the studio and four-rooms-and-more codes that matches understands.
    facets["room"] = Json::array({-1, 1, 2, 3, -2});
    facets["completion"] = Json::array({2026, 2027, 2028});
    facets["design"] = Json::array({1, 2, 3});
    facets["features"] = Json::array({1, 2, 4, 5, 7});
    facets["additional_params"] = Json::array({1, 3});
    facets["euro"] = euro ? Json::array({true}) : Json::array();
    facets["realty_class"] = Json::array({2});
    facets["view_apartment_select"] = Json::array({1});
    facets["last_floor"] = Json::array({true, false});
    facets["status"] = Json::array({1});
    facets["price"] = Json{{"min", minPrice}, {"max", maxPrice}};
    // Mixes a number, a string, null and an object in one list, so a reader has to accept each
    // form.
    facets["phase"] = Json::array({1, "2", nullptr, Json{{"id", 3}, {"title", "3 очередь"}}});
    facets["building_group"] = Json::array({16, 17, 146});
    facets["section"] = Json::array({1, 2, 3});
    Json answer;
    answer["facets"] = std::move(facets);
    // Counts the whole data set; no filter applies here.
    answer["count"] = flats_.size();
    return answer;
}

std::optional<std::string> DemoData::layoutPlanSvg(std::int64_t layoutId) const
{
    const auto layout{std::find_if(layouts_.begin(), layouts_.end(), [&](const Layout& l) { return l.id == layoutId; })};
    if (layout == layouts_.end()) {
        return std::nullopt;
    }
    return drawApartmentPlan(*layout);
}

std::optional<std::string> DemoData::floorPlanSvg(std::int64_t sectionId) const
{
    const auto section{std::find_if(sections_.begin(), sections_.end(), [&](const Section& s) { return s.id == sectionId; })};
    if (section == sections_.end()) {
        return std::nullopt;
    }
    std::vector<Layout> risers;
    // Keeps the order of layouts_, so the risers reach the drawing by ascending position.
    std::copy_if(layouts_.begin(), layouts_.end(), std::back_inserter(risers), [&](const Layout& l) { return l.sectionId == sectionId; });
    return drawFloorPlan(*section, risers);
}

namespace {

bool parseList(const std::string& text, std::vector<std::int64_t>& out)
{
    std::size_t start{0};
    // The "<=" lets a trailing comma fail: for "1," start becomes 2, equal to the size, and the
    // empty rest does not parse. For "1,2" start ends at 4, past the size of 3. Empty text skips
    // the loop and succeeds with no values.
    while (start <= text.size() && !text.empty()) {
        const std::size_t comma{std::min(text.find(',', start), text.size())};
        std::int64_t value{0};
        const auto [end, error]{std::from_chars(text.data() + start, text.data() + comma, value)};
        // The number must fill the whole piece between commas. from_chars skips no spaces and
        // takes no plus sign, so "1, 2" is refused.
        if (error != std::errc{} || end != text.data() + comma) {
            return false;
        }
        out.push_back(value);
        start = comma + 1;
    }
    return true;
}

// Empty text succeeds and leaves `out` unset, which matches reads as no bound. T decides what is
// accepted: "3.5" is fine as a price but fails as a floor, where parsing stops at the point.
template <class T>
bool parseBound(const std::string& text, std::optional<T>& out)
{
    if (text.empty()) {
        return true;
    }
    T value{};
    const auto [end, error]{std::from_chars(text.data(), text.data() + text.size(), value)};
    if (error != std::errc{} || end != text.data() + text.size()) {
        return false;
    }
    out = value;
    return true;
}

} // namespace

std::optional<FloorFilter> parseFloorFilter(const std::string& room, const std::string& building, const std::string& floorFrom,
                                            const std::string& floorTo, const std::string& priceFrom, const std::string& priceTo,
                                            const std::string& euro)
{
    FloorFilter filter;
    // One bad value rejects the whole query, so a half-filled filter never leaves this function.
    // Reversed bounds do parse, and then match nothing.
    if (!parseList(room, filter.rooms) || !parseList(building, filter.buildings) || !parseBound(floorFrom, filter.floorFrom)
        || !parseBound(floorTo, filter.floorTo) || !parseBound(priceFrom, filter.priceFrom) || !parseBound(priceTo, filter.priceTo)) {
        return std::nullopt;
    }
    // The euro chip is the room value 0; it travels as euro=2, not in the room list.
    filter.rooms.erase(std::remove(filter.rooms.begin(), filter.rooms.end(), 0), filter.rooms.end());
    // A room list of just 0 is empty by now and bounds nothing, so the euro choice rests on this
    // parameter: "2" asks for it, empty text does not, and other text fails the query.
    if (!euro.empty() && euro != "2") {
        return std::nullopt;
    }
    filter.euro = euro == "2";
    return filter;
}

} // namespace marlowen::demo
