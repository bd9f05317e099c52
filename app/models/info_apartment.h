#pragma once

#include "models/enum_values.h"
#include "models/json_forward.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace marlowen {

enum class LayoutType { EMPTY };
enum class Class { COMFORT };

// Texts of the enumerations in the answers; unknown texts fail the decoding.
[[nodiscard]] const EnumValues<LayoutType>& layoutTypeValues();
[[nodiscard]] const EnumValues<Class>& classValues();

// House number: the part after the first hyphen of an article code (trimmed first; parts are
// returned as they stand). Nothing when the text has no hyphen.
[[nodiscard]] std::optional<QString> getNumberHome(const QString& text);
// Section number: the part after the second hyphen of a layout-type name. Nothing when the
// text has fewer than two hyphens.
[[nodiscard]] std::optional<QString> getNumberSection(const QString& text);

// The layout type of an apartment.
struct Type {
    std::int64_t id{0};
    QString name;
    LayoutType layoutType{LayoutType::EMPTY};

    [[nodiscard]] static Type fromJson(const simdjson::dom::element& object, const json::PathNode* at = nullptr);
    [[nodiscard]] nlohmann::ordered_json toJson() const;
    [[nodiscard]] bool operator==(const Type&) const = default;
};

// One apartment.
struct FlatSet {
    std::int64_t id{0};
    QString article;
    std::int64_t room{0};
    double area{0.0};
    std::int64_t price{0};
    // The price the list sorts by and the card shows.
    std::int64_t actualPrice{0};
    std::int64_t ppm{0};
    std::int64_t actualPpm{0};
    Type type;
    std::optional<QString> smallLayout;
    // The plan picture the screens show.
    QString bigLayout;
    QString hover;
    bool isTwoFloorFlat{false};
    std::int64_t number{0};
    bool design{false};
    bool whitebox{false};
    std::int64_t furnishing{0};
    Class realtyClass{Class::COMFORT};
    bool balcony{false};
    bool masterBedroom{false};
    bool twoBathrooms{false};
    bool twoWindowsRoom{false};
    bool bathroomWindow{false};
    bool storageDressingRoom{false};
    bool terrace{false};
    bool hightflat{false};
    bool increasedCeilingHeight{false};
    bool studio{false};
    bool euro{false};
    std::vector<std::optional<std::int64_t>> roomType;
    bool viewApartment{false};
    std::int64_t smartFlat{0};
    std::int64_t payment{0};
    bool status{false};
    double discount{0.0};
    bool hasDiscount{false};
    // From the article while decoding (getNumberHome).
    QString numberHome;
    // Filled in once by the apartment list from the apartment's section and floor.
    std::optional<QString> stageRvePlan;
    // From the layout-type name while decoding (getNumberSection).
    QString numberSection;
    std::optional<std::int64_t> numberFloor;
    std::optional<std::int64_t> totalFloors;

    [[nodiscard]] static FlatSet fromJson(const simdjson::dom::element& object, const json::PathNode* at = nullptr);
    // The answer's keys only; the five derived fields are not written.
    [[nodiscard]] nlohmann::ordered_json toJson() const;
    [[nodiscard]] bool operator==(const FlatSet&) const = default;
};

// One floor of a building with its apartments. The apartments are shared: the apartment list
// publishes the same objects after filling in their floor fields.
struct InfoApartment {
    std::int64_t id{0};
    bool isActive{false};
    std::int64_t number{0};
    QString plan;
    QString planImage;
    QString planImage450;
    QString hover;
    std::int64_t gpRoza{0};
    std::int64_t imageWidth{0};
    std::int64_t imageHeight{0};
    std::int64_t count{0};
    std::optional<std::int64_t> studioMinPrice;
    std::optional<std::int64_t> room1MinPrice;
    std::optional<std::int64_t> room2MinPrice;
    std::optional<std::int64_t> room3MinPrice;
    std::optional<std::int64_t> room4MinPrice;
    std::int64_t studioCount{0};
    std::int64_t room1Count{0};
    std::int64_t room2Count{0};
    std::int64_t room3Count{0};
    std::int64_t room4Count{0};
    std::vector<std::shared_ptr<FlatSet>> flatSet;
    Class buildingClass{Class::COMFORT};
    std::int64_t totalFloors{0};
    double gpPinPosX{0.0};
    double gpPinPosY{0.0};
    double discount{0.0};
    bool hasDiscount{false};
    // Any JSON value, kept as it came; null when absent.
    nlohmann::ordered_json architecturalLayoutId;

    [[nodiscard]] static InfoApartment fromJson(const simdjson::dom::element& object, const json::PathNode* at = nullptr);
    [[nodiscard]] nlohmann::ordered_json toJson() const;
    // Apartments compare by value, not by identity.
    friend bool operator==(const InfoApartment& a, const InfoApartment& b);
};

// Decodes a floor answer: a JSON array of floor objects. All or nothing; throws DecodeError.
[[nodiscard]] std::vector<InfoApartment> infoApartmentFromJson(std::string_view text, TextPadding padding = TextPadding::None);

} // namespace marlowen
