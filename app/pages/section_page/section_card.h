#pragma once

#include "models/info_section.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace marlowen {

// The section's number on the light controller: its title without the points, read as a
// decimal integer ("2.1" -> 21, "4.1.2" -> 412). Throws std::invalid_argument otherwise.
[[nodiscard]] std::int64_t sectionLightNumber(const QString& title);

// Feature chips of a section card, in card order, only those that apply.
[[nodiscard]] QStringList sectionFeatureChips(const InfoSection& section);

} // namespace marlowen
