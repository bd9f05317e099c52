#pragma once

#include "models/json_forward.h"
#include "models/position_polygon.h"
#include "models/setting_active_light.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace marlowen {

// A metro station near a house or section.
struct MetroSet {
    QString metroTitle;
    // Minutes on foot; a station without it is left out of the cards.
    std::optional<std::int64_t> metroTime;
    std::optional<std::int64_t> metroTimeOnCar;

    [[nodiscard]] static MetroSet fromJson(const simdjson::dom::element& object, const json::PathNode* at = nullptr);
    [[nodiscard]] nlohmann::ordered_json toJson() const;
    [[nodiscard]] bool operator==(const MetroSet&) const = default;
};

struct ParkingKlassMinPrice {
    std::optional<std::int64_t> middleParkingMinPrice;

    [[nodiscard]] static ParkingKlassMinPrice fromJson(const simdjson::dom::element& object, const json::PathNode* at = nullptr);
    [[nodiscard]] nlohmann::ordered_json toJson() const;
    [[nodiscard]] bool operator==(const ParkingKlassMinPrice&) const = default;
};

// One house (a building group of the back-end) with its placement row and light state.
struct InfoHouse {
    std::int64_t id{0};
    QString title;
    // Addresses the house on the light controller.
    std::int64_t number{0};
    std::vector<MetroSet> metroStationNearby;
    std::int64_t flatNumber{0};
    std::optional<std::int64_t> studioMinPrice;
    std::int64_t studioNumber{0};
    std::optional<std::int64_t> room1MinPrice;
    std::int64_t room1Number{0};
    std::optional<std::int64_t> room2MinPrice;
    std::int64_t room2Number{0};
    std::optional<std::int64_t> room3MinPrice;
    std::int64_t room3Number{0};
    std::optional<std::int64_t> room4MinPrice;
    std::int64_t room4Number{0};
    std::optional<std::int64_t> room4plusMinPrice;
    std::int64_t room4plusNumber{0};
    bool withoutFinishing{false};
    bool hasWhitebox{false};
    bool hasDesign{false};
    bool hasFurnishing{false};
    bool hasBusinessClass{false};
    bool hasComfortClass{false};
    bool hasStandardClass{false};
    std::int64_t countParking{0};
    ParkingKlassMinPrice parkingKlassMinPrice;
    // Not from the answer: the placement row and the light state.
    PositionPolygon polygon;
    std::shared_ptr<SettingActiveLight> activeLight{SettingActiveLight::fresh()};

    // Throws DecodeError, also when the id has no row in the placement table.
    [[nodiscard]] static InfoHouse fromJson(const simdjson::dom::element& object, const json::PathNode* at = nullptr);
    [[nodiscard]] nlohmann::ordered_json toJson() const;

    // Houses are the same house when their ids match.
    [[nodiscard]] friend bool operator==(const InfoHouse& a, const InfoHouse& b) noexcept { return a.id == b.id; }
};

// Decodes the houses answer: a JSON array of house objects. All or nothing; throws DecodeError.
[[nodiscard]] std::vector<InfoHouse> infoHouseFromJson(std::string_view text, TextPadding padding = TextPadding::None);

} // namespace marlowen
