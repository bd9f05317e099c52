#pragma once

#include <QString>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace marlowen {

// A list of chosen values that the filter model and the chip controls share (not copies):
// a chip that changes it changes what the next filtered load sends. Null means absent.
using ChoiceList = std::shared_ptr<std::vector<std::int64_t>>;

[[nodiscard]] inline ChoiceList makeChoiceList(std::initializer_list<std::int64_t> values = {})
{
    return std::make_shared<std::vector<std::int64_t>>(values);
}

// The visitor's filter choices, owned by the apartment list and changed in place.
struct FilterModel {
    // Room values from the facets' "room" list (-1 studio, -2 four and more).
    ChoiceList rooms;
    // Euro-format layouts only; set means true.
    std::optional<bool> euro;
    std::optional<double> maxPrice;
    std::optional<double> minPrice;
    std::optional<std::int64_t> floorFrom;
    std::optional<std::int64_t> floorTo;
    // Building (section) ids.
    ChoiceList buildings;
    // 0 price ascending, 1 price descending; orders the answer, is not sent.
    int sort{0};
};

// The values joined by "," in list order; empty text for an absent or empty list.
[[nodiscard]] QString createQueryString(const std::vector<std::int64_t>* list);
[[nodiscard]] inline QString createQueryString(const ChoiceList& list)
{
    return createQueryString(list.get());
}

// A constant map from integer to label that keeps its entries in the order they were given.
class LabelMap {
public:
    using Entry = std::pair<std::int64_t, QString>;

    LabelMap(std::initializer_list<Entry> entries) : entries_{entries} {}

    // The label of the first entry with this key, if any.
    [[nodiscard]] std::optional<QString> value(std::int64_t key) const;
    [[nodiscard]] bool contains(std::int64_t key) const { return value(key).has_value(); }
    [[nodiscard]] std::size_t size() const noexcept { return entries_.size(); }
    [[nodiscard]] auto begin() const noexcept { return entries_.begin(); }
    [[nodiscard]] auto end() const noexcept { return entries_.end(); }

private:
    std::vector<Entry> entries_;
};

// Labels of the filter panel: building ids, room values (0 is the euro chip), sort orders.
[[nodiscard]] const LabelMap& mapViewBuilding();
[[nodiscard]] const LabelMap& mapViewRoom();
[[nodiscard]] const LabelMap& mapViewSort();

} // namespace marlowen
