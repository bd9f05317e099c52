/*
 * Turns a house's raw data into the texts of its card: prices in millions, walking times to the
 * metro, feature chips and price rows. A missing time or price gives no line at all. The price
 * rows get their numbers from formatPrice.
 */
#include "pages/main_page/house_card.h"

#include "core/flag_labels.h"

#include <QVariantMap>

#include <array>
#include <cstdio>
#include <optional>
#include <utility>

namespace marlowen {

// Rounds by hand on decimal digits: 12 345 678 becomes 12.345678, so tenth is 3, the rest starts
// with 4, and the result is "12.3".
QString formatPrice(std::int64_t price)
{
    const double millions = static_cast<double>(price) / 1'000'000.0;
    // The exact decimal expansion of the stored double (a double has at most 1074 fractional
    // digits; these prices need far fewer), so that rounding sees the true value, not a
    // value already rounded by the formatter.
    char exact[400];
    // The sign is handled apart, so these are the digits of the magnitude. Even the largest 64-bit
    // price has only 13 digits before the point, which with 120 decimals fits the buffer.
    std::snprintf(exact, sizeof exact, "%.120f", millions < 0 ? -millions : millions);
    QByteArray digits{exact};
    const qsizetype point = digits.indexOf('.');
    QByteArray whole = digits.left(point);
    int tenth = digits.at(point + 1) - '0';
    const QByteArray rest = digits.mid(point + 2);
    const bool aboveHalf = rest.size() > 0 && (rest.at(0) > '5' || (rest.at(0) == '5' && rest.mid(1).count('0') != rest.size() - 1));
    // A tie is a 5 followed by zeros only: 12 250 000 is exactly 12.25 and gives "12.3", while -12
    // 250 000 gives "-12.2".
    const bool exactlyHalf = rest.size() > 0 && rest.at(0) == '5' && rest.mid(1).count('0') == rest.size() - 1;
    const bool negative = millions < 0;
    // Halfway goes to the larger value: up in magnitude for positives, down for negatives.
    const bool roundUp = aboveHalf || (exactlyHalf && !negative);
    if (roundUp) {
        if (++tenth == 10) {
            tenth = 0;
            // Carry into the whole part.
            int i = static_cast<int>(whole.size()) - 1;
            // Nines turn to zeros until some digit can take the carry. For 9 960 000 tenth goes
            // from 9 to 10, the only whole digit is a 9, and a leading 1 is added, giving "10.0".
            while (i >= 0 && whole[i] == '9') {
                whole[i] = '0';
                --i;
            }
            if (i < 0) {
                whole.prepend('1');
            } else {
                whole[i] = static_cast<char>(whole[i] + 1);
            }
        }
    }
    QString text = QString::fromLatin1(whole) + QLatin1Char('.') + QChar(u'0' + tenth);
    // A small negative amount such as -40 000 rounds to zero and is shown without a minus.
    if (negative && text != QStringLiteral("0.0")) {
        text.prepend(QLatin1Char('-'));
    }
    return text;
}

std::vector<MetroLine> metroLines(const std::vector<MetroSet>& stations)
{
    std::vector<MetroLine> lines;
    for (const MetroSet& station : stations) {
        // Tests for presence, not value: a time of 0 minutes still gives a line.
        if (station.metroTime) {
            lines.push_back({station.metroTitle, QString::number(*station.metroTime) + QStringLiteral(" мин")});
        }
    }
    return lines;
}

QVariantList metroLinesForQml(const std::vector<MetroSet>& stations)
{
    QVariantList lines;
    for (const MetroLine& line : metroLines(stations)) {
        lines << QVariantMap{{QStringLiteral("title"), line.title}, {QStringLiteral("time"), line.time}};
    }
    return lines;
}

QStringList houseFeatureChips(const InfoHouse& house)
{
    const std::pair<bool, const char16_t*> features[]{
        {house.withoutFinishing, u"Без отделки"},
        {house.hasWhitebox, u"White box"},
        {house.hasDesign, u"Дизайнерская"},
        {house.hasFurnishing, u"Меблированная"},
        {house.hasBusinessClass, u"Бизнес-класс"},
        {house.hasComfortClass, u"Комфорт-класс"},
        {house.hasStandardClass, u"Стандарт-класс"},
    };
    return labelsOfSetFlags(features);
}

std::vector<PriceRow> housePriceRows(const InfoHouse& house)
{
    // The back-end's "4plus" group holds the apartments above four rooms.
    const std::array<std::pair<const std::optional<std::int64_t>*, const char16_t*>, 6> prices{{
        {&house.studioMinPrice, u"Студия"},
        {&house.room1MinPrice, u"1-комнатные"},
        {&house.room2MinPrice, u"2-комнатные"},
        {&house.room3MinPrice, u"3-комнатные"},
        {&house.room4MinPrice, u"4-комнатные"},
        {&house.room4plusMinPrice, u"5+ комнат"},
    }};
    std::vector<PriceRow> rows;
    for (const auto& [price, label] : prices) {
        // The table holds pointers to the optionals, so one star reaches the optional and two
        // reach the price. A price of 0 counts as set and gives a row.
        if (*price) {
            rows.push_back({QString::fromUtf16(label), QStringLiteral("от ") + formatPrice(**price) + QStringLiteral(" млн")});
        }
    }
    return rows;
}

} // namespace marlowen
