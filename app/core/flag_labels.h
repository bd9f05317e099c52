#pragma once

#include <QString>
#include <QStringList>

#include <utility>

namespace marlowen {

// The labels whose flag is set, in table order (feature chips and tiles of the cards).
template <std::size_t N>
[[nodiscard]] QStringList labelsOfSetFlags(const std::pair<bool, const char16_t*> (&table)[N])
{
    QStringList labels;
    for (const auto& [set, label] : table) {
        if (set) {
            labels << QString::fromUtf16(label);
        }
    }
    return labels;
}

} // namespace marlowen
