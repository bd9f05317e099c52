/*
 * Holds the fixed label tables of the filter panel, the lookup in them, and the joining of chosen
 * ids into one comma-separated text.
 */
#include "models/filter_model.h"

#include <QStringList>

namespace marlowen {

// The comma goes before each value but the first, so there is none at the end: {1, -2} gives
// "1,-2".
QString createQueryString(const std::vector<std::int64_t>* list)
{
    QString text;
    if (list == nullptr) {
        return text;
    }
    for (std::size_t i{0}; i < list->size(); ++i) {
        if (i > 0) {
            text += u',';
        }
        text += QString::number((*list)[i]);
    }
    return text;
}

std::optional<QString> LabelMap::value(std::int64_t key) const
{
    for (const auto& [entryKey, label] : entries_) {
        if (entryKey == key) {
            return label;
        }
    }
    return std::nullopt;
}

// Built on the first call and kept for the life of the process, so the reference stays valid. Four
// ids share one label, so a label does not lead back to a single id.
const LabelMap& mapViewBuilding()
{
    static const LabelMap map{
        {472, QStringLiteral("Корпус 1")},
        {473, QStringLiteral("Корпус 1")},
        {471, QStringLiteral("Корпус 1")},
        {470, QStringLiteral("Корпус 1")},
        {469, QStringLiteral("Корпус 2")},
        {548, QStringLiteral("Корпус 2.1")},
        {545, QStringLiteral("Корпус 2.2")},
        {547, QStringLiteral("Корпус 2.3")},
        {549, QStringLiteral("Корпус 2.4")},
        {786, QStringLiteral("Корпус 4.1.1")},
        {787, QStringLiteral("Корпус 4.1.2")},
    };
    return map;
}

// Entry order is kept and is not numeric: -2 follows 3, and 0 comes last.
const LabelMap& mapViewRoom()
{
    static const LabelMap map{
        {-1, QStringLiteral("Студия")},
        {1, QStringLiteral("1 комн.")},
        {2, QStringLiteral("2 комн.")},
        {3, QStringLiteral("3 комн.")},
        {-2, QStringLiteral("4 комн.+")},
        {0, QStringLiteral("Евро")},
    };
    return map;
}

const LabelMap& mapViewSort()
{
    static const LabelMap map{
        {0, QStringLiteral("По возрастанию цены")},
        {1, QStringLiteral("По убыванию цены")},
    };
    return map;
}

} // namespace marlowen
