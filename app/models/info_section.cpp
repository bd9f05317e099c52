/*
 * Turns the text of a sections answer into section records and back into JSON. The path is the
 * same as for houses: parse, check the record count, then decode each element under a path node
 * with its position. The station lists go through the two helpers that the house decoder defines.
 */
#include "models/info_section.h"

#include "models/json_reader.h"

namespace marlowen {

using json::ObjectReader;
using json::PathNode;

namespace detail {
// Shared with the house decoder (info_house.cpp).
std::vector<MetroSet> metroList(ObjectReader& read, std::string_view key);
// Both declarations have to match the definitions in info_house.cpp; a parameter changed on one
// side only shows up when linking.
nlohmann::ordered_json metroListJson(const std::vector<MetroSet>& stations);
} // namespace detail

InfoSection InfoSection::fromJson(const simdjson::dom::element& object, const PathNode* at)
{
    ObjectReader read{object, at};
    InfoSection section;
    section.id = read.integer("id");
    section.title = read.text("title");
    section.metroSet = detail::metroList(read, "metro_set");
    section.hasDesign = read.boolean("has_design");
    section.hasWhitebox = read.boolean("has_whitebox");
    // Kept as plain text, so an unfamiliar class name does not fail the decoding.
    section.buildingClass = read.text("building_class");
    section.hasFurnishing = read.boolean("has_furnishing");
    section.stageRvePlan = read.text("stage_rve_plan");
    section.activeLight = SettingActiveLight::fresh();
    return section;
}

nlohmann::ordered_json InfoSection::toJson() const
{
    nlohmann::ordered_json out;
    out["id"] = id;
    out["title"] = json::utf8(title);
    out["metro_set"] = detail::metroListJson(metroSet);
    out["has_design"] = hasDesign;
    out["has_whitebox"] = hasWhitebox;
    out["building_class"] = json::utf8(buildingClass);
    out["has_furnishing"] = hasFurnishing;
    out["stage_rve_plan"] = json::utf8(stageRvePlan);
    return out;
}

std::vector<InfoSection> infoSectionFromJson(std::string_view text, TextPadding padding)
{
    std::vector<InfoSection> sections;
    const json::ParsedAnswer parsed{text, padding};
    const auto array{json::topLevelArray(parsed.root())};
    // One failing section discards the whole list, since the exception leaves before anything is
    // returned.
    json::checkRecordCount(array.size());
    sections.reserve(array.size());
    std::int64_t index{0};
    for (json::Element element : array) {
        const PathNode node{nullptr, "InfoSection", index++};
        sections.push_back(InfoSection::fromJson(element, &node));
    }
    return sections;
}

} // namespace marlowen
