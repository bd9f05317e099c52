/*
 * Turns the facets answer into plain value records and back into JSON. Decoding starts at
 * filterDataModelFromJson(), which parses the text, checks the number of list values and then
 * descends through FilterDataModel, Facets and Area, each reading its own keys. A chain of
 * PathNode objects on the stack follows the descent, so that an error can name the place where it
 * arose. The toJson() methods mirror the readers key by key.
 */
#include "models/filter_data_model.h"

#include "models/json_reader.h"

namespace marlowen {

using json::ObjectReader;
using json::PathNode;

namespace {

// Reads the array under `key` and passes each element, with its own path, to `convert`. The node
// links to the reader's position and must outlive the loop, because the element paths point back
// to it. An exception from `convert` drops the partly filled list.
template <class T, class Convert>
std::vector<T> listField(ObjectReader& read, std::string_view key, Convert convert)
{
    const PathNode node{read.at(), key};
    std::vector<T> values;
    const auto array{read.array(key)};
    values.reserve(array.size());
    json::forEachElement(array, &node, [&](json::Element value, const PathNode* at) { values.push_back(convert(value, at)); });
    return values;
}

std::vector<std::int64_t> integers(ObjectReader& read, std::string_view key)
{
    return listField<std::int64_t>(read, key, json::toInteger);
}

std::vector<bool> booleans(ObjectReader& read, std::string_view key)
{
    return listField<bool>(read, key, json::toBoolean);
}

// The range object itself is required, though either bound inside it may be absent. The node puts
// errors in the bounds under this key.
Area areaField(ObjectReader& read, std::string_view key)
{
    const PathNode node{read.at(), key};
    return Area::fromJson(read.required(key), &node);
}

// Starts from array() because a default-constructed JSON value is null: an empty list has to come
// out as []. QString has no conversion of its own to JSON, so it goes through UTF-8.
template <class T>
nlohmann::ordered_json listJson(const std::vector<T>& values)
{
    auto out = nlohmann::ordered_json::array();
    for (const T& value : values) {
        if constexpr (std::is_same_v<T, QString>) {
            out.push_back(json::utf8(value));
        } else {
            out.push_back(value);
        }
    }
    return out;
}

} // namespace

// The bounds are read independently; nothing here requires min to be at most max.
Area Area::fromJson(const simdjson::dom::element& object, const PathNode* at)
{
    ObjectReader read{object, at};
    Area range;
    range.min = read.optionalInteger("min");
    range.max = read.optionalInteger("max");
    return range;
}

nlohmann::ordered_json Area::toJson() const
{
    nlohmann::ordered_json out;
    out["min"] = json::orNull(min);
    out["max"] = json::orNull(max);
    return out;
}

Facets Facets::fromJson(const simdjson::dom::element& object, const PathNode* at)
{
    ObjectReader read{object, at};
    Facets facets;
    facets.city = listField<QString>(read, "city", json::toText);
    facets.complex = integers(read, "complex");
    facets.building = integers(read, "building");
    facets.floor = areaField(read, "floor");
    facets.area = areaField(read, "area");
    facets.room = integers(read, "room");
    facets.completion = integers(read, "completion");
    facets.design = integers(read, "design");
    facets.features = integers(read, "features");
    facets.additionalParams = integers(read, "additional_params");
    facets.euro = booleans(read, "euro");
    facets.realtyClass = integers(read, "realty_class");
    facets.viewApartmentSelect = integers(read, "view_apartment_select");
    facets.lastFloor = booleans(read, "last_floor");
    facets.status = integers(read, "status");
    facets.price = areaField(read, "price");
    // Elements are kept as raw JSON, so the path is not used.
    facets.phase = listField<nlohmann::ordered_json>(read, "phase", [](json::Element value, const PathNode*) { return json::toOpaque(value); });
    facets.buildingGroup = integers(read, "building_group");
    facets.section = integers(read, "section");
    return facets;
}

// ordered_json keeps insertion order, so the order of these statements is the key order of the
// output. It is the same order as in fromJson().
nlohmann::ordered_json Facets::toJson() const
{
    nlohmann::ordered_json out;
    out["city"] = listJson(city);
    out["complex"] = listJson(complex);
    out["building"] = listJson(building);
    out["floor"] = floor.toJson();
    out["area"] = area.toJson();
    out["room"] = listJson(room);
    out["completion"] = listJson(completion);
    out["design"] = listJson(design);
    out["features"] = listJson(features);
    out["additional_params"] = listJson(additionalParams);
    out["euro"] = listJson(euro);
    out["realty_class"] = listJson(realtyClass);
    out["view_apartment_select"] = listJson(viewApartmentSelect);
    out["last_floor"] = listJson(lastFloor);
    out["status"] = listJson(status);
    out["price"] = price.toJson();
    out["phase"] = listJson(phase);
    out["building_group"] = listJson(buildingGroup);
    out["section"] = listJson(section);
    return out;
}

FilterDataModel FilterDataModel::fromJson(const simdjson::dom::element& object, const PathNode* at)
{
    ObjectReader read{object, at};
    FilterDataModel model;
    {
        const PathNode node{at, "facets"};
        model.facets = Facets::fromJson(read.required("facets"), &node);
    }
    model.count = read.integer("count");
    return model;
}

nlohmann::ordered_json FilterDataModel::toJson() const
{
    nlohmann::ordered_json out;
    out["facets"] = facets.toJson();
    out["count"] = count;
    return out;
}

FilterDataModel filterDataModelFromJson(std::string_view text, TextPadding padding)
{
    // Must stay alive until the model is built: root and the elements reached from it refer to the
    // parsed document.
    const json::ParsedAnswer parsed{text, padding};
    const json::Element root{parsed.root()};
    // The facets' values, counted before any list is built.
    std::size_t records{0};
    simdjson::dom::object facets;
    // Errors are passed over while counting; fromJson() meets the same value later and reports it
    // with its path. Only arrays count: a city list of 2, a room list of 6 and a floor range give
    // 2 + 6 + 0 = 8.
    if (root.at_key("facets").get(facets) == simdjson::SUCCESS) {
        for (const auto field : facets) {
            simdjson::dom::array values;
            if (field.value.get(values) == simdjson::SUCCESS) {
                records += values.size();
            }
        }
    }
    json::checkRecordCount(records);
    const PathNode node{nullptr, "FilterDataModel"};
    return FilterDataModel::fromJson(root, &node);
}

} // namespace marlowen
