/*
 * Turns the text of a houses answer into house records, and writes such records back as JSON.
 * infoHouseFromJson parses the text, checks the number of records and decodes element by element
 * through InfoHouse::fromJson, which hands the station list and the parking price to decoders of
 * their own. Each decoder takes a path node from its caller, so that an error can tell where in
 * the answer it arose. The parsed answer has to stay alive until the last record is built, because
 * the elements point into it.
 */
#include "models/info_house.h"

#include "models/json_reader.h"

namespace marlowen {

using json::ObjectReader;
using json::PathNode;

// The title has to be present and not null. Either time may be absent or null and is then left
// empty, but a value of another kind, such as 7.5, still fails the decoding.
MetroSet MetroSet::fromJson(const simdjson::dom::element& object, const PathNode* at)
{
    ObjectReader read{object, at};
    MetroSet metro;
    metro.metroTitle = read.text("metro_title");
    metro.metroTime = read.optionalInteger("metro_time");
    metro.metroTimeOnCar = read.optionalInteger("metro_time_on_car");
    return metro;
}

nlohmann::ordered_json MetroSet::toJson() const
{
    nlohmann::ordered_json out;
    out["metro_title"] = json::utf8(metroTitle);
    out["metro_time"] = json::orNull(metroTime);
    out["metro_time_on_car"] = json::orNull(metroTimeOnCar);
    return out;
}

ParkingKlassMinPrice ParkingKlassMinPrice::fromJson(const simdjson::dom::element& object, const PathNode* at)
{
    ObjectReader read{object, at};
    return ParkingKlassMinPrice{read.optionalInteger("middle_parking_min_price")};
}

nlohmann::ordered_json ParkingKlassMinPrice::toJson() const
{
    nlohmann::ordered_json out;
    out["middle_parking_min_price"] = json::orNull(middleParkingMinPrice);
    return out;
}

namespace detail {

// Keeps the stations in the answer's order. An empty array gives an empty list, while a missing
// key, null or another kind of value throws.
std::vector<MetroSet> metroList(ObjectReader& read, std::string_view key)
{
    // Passed to the loop by pointer as the parent of the element paths, so it has to live until
    // the loop is done.
    const PathNode node{read.at(), key};
    std::vector<MetroSet> stations;
    json::forEachElement(read.array(key), &node, [&](json::Element element, const PathNode* at) {
        stations.push_back(MetroSet::fromJson(element, at));
    });
    return stations;
}

nlohmann::ordered_json metroListJson(const std::vector<MetroSet>& stations)
{
    auto out = nlohmann::ordered_json::array();
    for (const MetroSet& station : stations) {
        out.push_back(station.toJson());
    }
    return out;
}

} // namespace detail

// The first key that fails ends the decoding by exception, so no half-filled house is returned.
// The reader first tries the field after the last one it found; reading in the answer's own order
// therefore avoids a scan of the object for each key.
InfoHouse InfoHouse::fromJson(const simdjson::dom::element& object, const PathNode* at)
{
    ObjectReader read{object, at};
    InfoHouse house;
    house.id = read.integer("id");
    house.title = read.text("title");
    house.number = read.integer("number");
    house.metroStationNearby = detail::metroList(read, "metro_station_nearby");
    house.flatNumber = read.integer("flat__number");
    // The minimum prices may be absent or null, but the numbers beside them may not: a house can
    // leave out studio__min_price and still has to give studio__number, if only as 0.
    house.studioMinPrice = read.optionalInteger("studio__min_price");
    house.studioNumber = read.integer("studio__number");
    house.room1MinPrice = read.optionalInteger("room_1__min_price");
    house.room1Number = read.integer("room_1__number");
    house.room2MinPrice = read.optionalInteger("room_2__min_price");
    house.room2Number = read.integer("room_2__number");
    house.room3MinPrice = read.optionalInteger("room_3__min_price");
    house.room3Number = read.integer("room_3__number");
    house.room4MinPrice = read.optionalInteger("room_4__min_price");
    house.room4Number = read.integer("room_4__number");
    house.room4plusMinPrice = read.optionalInteger("room_4plus__min_price");
    house.room4plusNumber = read.integer("room_4plus__number");
    house.withoutFinishing = read.boolean("without_finishing");
    house.hasWhitebox = read.boolean("has_whitebox");
    house.hasDesign = read.boolean("has_design");
    house.hasFurnishing = read.boolean("has_furnishing");
    house.hasBusinessClass = read.boolean("has_business_class");
    house.hasComfortClass = read.boolean("has_comfort_class");
    house.hasStandardClass = read.boolean("has_standard_class");
    house.countParking = read.integer("count_parking");
    {
        // This node puts the key between the house and the price in error paths, as in
        // InfoHouse[2].parking_klass_min_price.middle_parking_min_price. The object itself is
        // required, although the price inside it is optional.
        const PathNode node{at, "parking_klass_min_price"};
        house.parkingKlassMinPrice = ParkingKlassMinPrice::fromJson(read.required("parking_klass_min_price"), &node);
    }
    // Held through a shared pointer, so copies of this house point to the same light state.
    house.activeLight = SettingActiveLight::fresh();
    return house;
}

// Writes the keys that fromJson reads, in the same order, which ordered_json keeps. The polygon
// and the light state are left out.
nlohmann::ordered_json InfoHouse::toJson() const
{
    nlohmann::ordered_json out;
    out["id"] = id;
    out["title"] = json::utf8(title);
    out["number"] = number;
    out["metro_station_nearby"] = detail::metroListJson(metroStationNearby);
    out["flat__number"] = flatNumber;
    out["studio__min_price"] = json::orNull(studioMinPrice);
    out["studio__number"] = studioNumber;
    out["room_1__min_price"] = json::orNull(room1MinPrice);
    out["room_1__number"] = room1Number;
    out["room_2__min_price"] = json::orNull(room2MinPrice);
    out["room_2__number"] = room2Number;
    out["room_3__min_price"] = json::orNull(room3MinPrice);
    out["room_3__number"] = room3Number;
    out["room_4__min_price"] = json::orNull(room4MinPrice);
    out["room_4__number"] = room4Number;
    out["room_4plus__min_price"] = json::orNull(room4plusMinPrice);
    out["room_4plus__number"] = room4plusNumber;
    out["without_finishing"] = withoutFinishing;
    out["has_whitebox"] = hasWhitebox;
    out["has_design"] = hasDesign;
    out["has_furnishing"] = hasFurnishing;
    out["has_business_class"] = hasBusinessClass;
    out["has_comfort_class"] = hasComfortClass;
    out["has_standard_class"] = hasStandardClass;
    out["count_parking"] = countParking;
    out["parking_klass_min_price"] = parkingKlassMinPrice.toJson();
    return out;
}

std::vector<InfoHouse> infoHouseFromJson(std::string_view text, TextPadding padding)
{
    std::vector<InfoHouse> houses;
    const json::ParsedAnswer parsed{text, padding};
    const auto array{json::topLevelArray(parsed.root())};
    // Has to come before the reserve, so that an oversized answer fails before memory is taken for
    // its records.
    json::checkRecordCount(array.size());
    houses.reserve(array.size());
    std::int64_t index{0};
    for (json::Element element : array) {
        // Positions count from 0: a bad id in the third house is reported at InfoHouse[2].id.
        const PathNode node{nullptr, "InfoHouse", index++};
        houses.push_back(InfoHouse::fromJson(element, &node));
    }
    return houses;
}

} // namespace marlowen
