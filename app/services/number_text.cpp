#include "services/number_text.h"

#include <charconv>
#include <cmath>
#include <iterator>
#include <system_error>

namespace marlowen {

QString formatQueryNumber(double value)
{
    if (std::isnan(value)) {
        return QStringLiteral("NaN");
    }
    if (std::isinf(value)) {
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    }
    // Fixed notation, shortest digits that read back to the same value (at most 309 digits
    // before the point and 1074 after it, so 1100 characters always suffice).
    char buffer[1100];
    const auto [end, error]{std::to_chars(std::begin(buffer), std::end(buffer), value, std::chars_format::fixed)};
    if (error != std::errc{}) {
        return {};
    }
    QString text{QString::fromLatin1(buffer, end - buffer)};
    if (!text.contains(u'.')) {
        text += QStringLiteral(".0");
    }
    return text;
}

} // namespace marlowen
