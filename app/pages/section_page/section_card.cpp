/*
 * Derives a light number from a section's title and a list of labels from its flags and building
 * class. Both functions work from their argument alone and keep no state.
 */
#include "pages/section_page/section_card.h"

#include <stdexcept>

namespace marlowen {

std::int64_t sectionLightNumber(const QString& title)
{
    QString digits = title;
    digits.remove(QLatin1Char('.'));
    bool ok = false;
    const qlonglong number = digits.toLongLong(&ok, 10);
    // A title of points alone, such as "..", leaves no digits and throws, as do letters and values
    // beyond 64 bits.
    if (!ok || digits.isEmpty()) {
        throw std::invalid_argument("section title \"" + title.toStdString() + "\" is not a light number");
    }
    return number;
}

QStringList sectionFeatureChips(const InfoSection& section)
{
    QStringList chips;
    if (section.hasDesign) {
        chips << QStringLiteral("Дизайнерская");
    }
    if (section.hasWhitebox) {
        chips << QStringLiteral("White box");
    }
    // A substring test that minds case: "comfort+" gets the chip, "Comfort" does not.
    if (section.buildingClass.contains(QStringLiteral("comfort"), Qt::CaseSensitive)) {
        chips << QStringLiteral("Комфорт-класс");
    }
    if (section.hasFurnishing) {
        chips << QStringLiteral("Меблированная");
    }
    return chips;
}

} // namespace marlowen
