#pragma once

#include "models/json_forward.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace marlowen {

// A range of the facets; either bound may be absent.
struct Area {
    std::optional<std::int64_t> min;
    std::optional<std::int64_t> max;

    [[nodiscard]] static Area fromJson(const simdjson::dom::element& object, const json::PathNode* at = nullptr);
    [[nodiscard]] nlohmann::ordered_json toJson() const;
    [[nodiscard]] bool operator==(const Area&) const = default;
};

// The values each filter can take.
struct Facets {
    std::vector<QString> city;
    std::vector<std::int64_t> complex;
    // Building ids; the building chips show all but the last five.
    std::vector<std::int64_t> building;
    Area floor;
    Area area;
    std::vector<std::int64_t> room;
    std::vector<std::int64_t> completion;
    std::vector<std::int64_t> design;
    std::vector<std::int64_t> features;
    std::vector<std::int64_t> additionalParams;
    // Non-empty when euro-format apartments exist.
    std::vector<bool> euro;
    std::vector<std::int64_t> realtyClass;
    std::vector<std::int64_t> viewApartmentSelect;
    std::vector<bool> lastFloor;
    std::vector<std::int64_t> status;
    Area price;
    // Any JSON values, kept as they came.
    std::vector<nlohmann::ordered_json> phase;
    std::vector<std::int64_t> buildingGroup;
    std::vector<std::int64_t> section;

    [[nodiscard]] static Facets fromJson(const simdjson::dom::element& object, const json::PathNode* at = nullptr);
    [[nodiscard]] nlohmann::ordered_json toJson() const;
    [[nodiscard]] bool operator==(const Facets&) const = default;
};

// The facets answer.
struct FilterDataModel {
    Facets facets;
    std::int64_t count{0};

    [[nodiscard]] static FilterDataModel fromJson(const simdjson::dom::element& object, const json::PathNode* at = nullptr);
    [[nodiscard]] nlohmann::ordered_json toJson() const;
    [[nodiscard]] bool operator==(const FilterDataModel&) const = default;
};

// Decodes the facets answer: one JSON object. Throws DecodeError.
[[nodiscard]] FilterDataModel filterDataModelFromJson(std::string_view text, TextPadding padding = TextPadding::None);

} // namespace marlowen
