#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace marlowen {

struct FlatSet;

// "Студия" for a studio whatever its room count; "1-комнатная" to "4-комнатная"; empty otherwise.
[[nodiscard]] QString apartmentTitle(bool studio, std::int64_t room);
// Shortest decimal that reads back to the same value, always with a fraction: "42.0 м²".
[[nodiscard]] QString areaText(double area);
// Plain digits, no grouping: "12500000 ₽".
[[nodiscard]] QString priceText(std::int64_t price);
// The number part of the count line ("Найдено: " is drawn apart, at half opacity).
[[nodiscard]] QString foundCountText(qsizetype count);

// One entry of a card's information row: a text, or a vertical divider when text is absent.
struct InfoRowItem {
    std::optional<QString> text;
    [[nodiscard]] bool isDivider() const { return !text.has_value(); }
    bool operator==(const InfoRowItem&) const = default;
};
// House, section, floor, class, balcony and completion stage with their dividers.
[[nodiscard]] std::vector<InfoRowItem> informationRow(const FlatSet& flat);

// Range fields. A stored price is written in real form ("5000000.0"), a floor as an integer.
[[nodiscard]] QString priceFieldText(double value);
// What an updated field keeps: the text up to its first ".", or all of it (fractions are cut).
[[nodiscard]] QString cutAtFirstDot(const QString& text);
// Strict readings of a field: the whole text must be the number (no spaces, no comma).
[[nodiscard]] std::optional<std::int64_t> parseFieldInteger(const QString& text);
[[nodiscard]] std::optional<double> parseFieldReal(const QString& text);

} // namespace marlowen
