#pragma once

#include <QString>

namespace marlowen {

// The shortest decimal that reads back to the same double, with ".0" after a whole number
// (how the back-end's queries carry numbers, and how the screens write areas).
[[nodiscard]] QString formatQueryNumber(double value);

} // namespace marlowen
