#pragma once

#include "models/info_house.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <cstdint>
#include <vector>

namespace marlowen {

// "12.3" for 12 345 678: millions with one decimal, halves rounded up, "." as separator.
[[nodiscard]] QString formatPrice(std::int64_t price);

struct MetroLine {
    QString title;
    QString time; // "7 мин"
    bool operator==(const MetroLine&) const = default;
};
// Stations with a walking time, in list order.
[[nodiscard]] std::vector<MetroLine> metroLines(const std::vector<MetroSet>& stations);
// The same as QML reads it: a list of {title, time} maps.
[[nodiscard]] QVariantList metroLinesForQml(const std::vector<MetroSet>& stations);

// Feature chips of a house card, in card order, only those that apply.
[[nodiscard]] QStringList houseFeatureChips(const InfoHouse& house);

struct PriceRow {
    QString label; // "Студия"
    QString price; // "от 12.3 млн"
    bool operator==(const PriceRow&) const = default;
};
// One row per minimum price that is set, studio first, the large-apartment group last.
[[nodiscard]] std::vector<PriceRow> housePriceRows(const InfoHouse& house);

} // namespace marlowen
