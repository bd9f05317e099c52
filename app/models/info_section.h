#pragma once

#include "models/info_house.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace marlowen {

// One section (a building of the back-end) of a house.
struct InfoSection {
    std::int64_t id{0};
    // Shown after "Корпус "; without its dots it is the section's light-controller number.
    QString title;
    std::vector<MetroSet> metroSet;
    bool hasDesign{false};
    bool hasWhitebox{false};
    QString buildingClass;
    bool hasFurnishing{false};
    // Construction stage; copied into the section's apartments by the apartment list.
    QString stageRvePlan;
    PositionPolygon polygon;
    std::shared_ptr<SettingActiveLight> activeLight{SettingActiveLight::fresh()};

    [[nodiscard]] static InfoSection fromJson(const simdjson::dom::element& object, const json::PathNode* at = nullptr);
    [[nodiscard]] nlohmann::ordered_json toJson() const;

    // Every decoded field and the placement row; the light state is not part of the value.
    [[nodiscard]] friend bool operator==(const InfoSection& a, const InfoSection& b)
    {
        return a.id == b.id && a.title == b.title && a.metroSet == b.metroSet && a.hasDesign == b.hasDesign
            && a.hasWhitebox == b.hasWhitebox && a.buildingClass == b.buildingClass && a.hasFurnishing == b.hasFurnishing
            && a.stageRvePlan == b.stageRvePlan && a.polygon == b.polygon;
    }
};

// Decodes the sections answer: a JSON array of section objects. All or nothing; throws DecodeError.
[[nodiscard]] std::vector<InfoSection> infoSectionFromJson(std::string_view text, TextPadding padding = TextPadding::None);

} // namespace marlowen
