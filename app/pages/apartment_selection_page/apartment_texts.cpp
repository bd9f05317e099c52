/*
 * Formats apartment figures into display texts and reads numbers back from the text of the range
 * fields. The formatting functions depend only on their arguments, and informationRow() returns a
 * card's entries with dividers as entries without text. The two parsers share one pattern: take
 * the UTF-8 bytes, skip a leading plus, then accept the number only if it uses up the whole text.
 */
#include "pages/apartment_selection_page/apartment_texts.h"

#include "models/info_apartment.h"
#include "services/number_text.h"

#include <charconv>
#include <cmath>

namespace marlowen {

QString apartmentTitle(bool studio, std::int64_t room)
{
    if (studio) {
        return QStringLiteral("Студия");
    }
    if (room >= 1 && room <= 4) {
        return QString::number(room) + QStringLiteral("-комнатная");
    }
    return {};
}

QString areaText(double area)
{
    return formatQueryNumber(area) + QStringLiteral(" м²");
}

QString priceText(std::int64_t price)
{
    return QString::number(price) + QStringLiteral(" ₽");
}

QString foundCountText(qsizetype count)
{
    return QString::number(count) + QStringLiteral(" квартир");
}

std::vector<InfoRowItem> informationRow(const FlatSet& flat)
{
    const InfoRowItem divider{};
    std::vector<InfoRowItem> row;
    row.push_back({flat.numberHome + QStringLiteral(" корп.")});
    row.push_back(divider);
    row.push_back({flat.numberSection + QStringLiteral(" секц.")});
    row.push_back(divider);
    const QString floor{flat.numberFloor ? QString::number(*flat.numberFloor) : QString{}};
    const QString total{flat.totalFloors ? QString::number(*flat.totalFloors) : QString{}};
    // Floor 5 of 17 gives "5/17 этаж"; an unknown figure leaves its side of the slash empty.
    row.push_back({floor + u'/' + total + QStringLiteral(" этаж")});
    row.push_back(divider);
    if (flat.realtyClass == Class::COMFORT) {
        row.push_back({QStringLiteral("Комфорт-класс")});
    }
    row.push_back(divider);
    if (flat.balcony) {
        row.push_back({QStringLiteral("Лоджия/балкон")});
        row.push_back(divider);
    }
    // An apartment whose section had no stage text shows nothing in its place.
    if (flat.stageRvePlan) {
        row.push_back({*flat.stageRvePlan});
    }
    return row;
}

QString priceFieldText(double value)
{
    return formatQueryNumber(value);
}

QString cutAtFirstDot(const QString& text)
{
    // The added ".0" guarantees that a dot is found: "5000000" becomes "5000000.0" and is cut back
    // to "5000000", while "12.7" becomes "12.7.0" and is cut to "12".
    const QString extended{text + QStringLiteral(".0")};
    return extended.left(extended.indexOf(u'.'));
}

std::optional<std::int64_t> parseFieldInteger(const QString& text)
{
    const QByteArray bytes{text.toUtf8()};
    const char* begin{bytes.constData()};
    const char* end{begin + bytes.size()};
    // std::from_chars does not accept a leading plus itself.
    if (begin != end && *begin == '+') {
        ++begin;
    }
    std::int64_t value{0};
    const auto [stop, error]{std::from_chars(begin, end, value)};
    // An empty text, a lone plus, a value outside 64 bits and leftover characters, as in "12a",
    // all give nothing.
    if (begin == end || error != std::errc{} || stop != end) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> parseFieldReal(const QString& text)
{
    const QByteArray bytes{text.toUtf8()};
    const char* begin{bytes.constData()};
    const char* end{begin + bytes.size()};
    if (begin != end && *begin == '+') {
        ++begin;
    }
    double value{0.0};
    const auto [stop, error]{std::from_chars(begin, end, value)};
    // std::from_chars reads "inf" and "nan" as numbers, hence the extra test for a finite value.
    if (begin == end || error != std::errc{} || stop != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

} // namespace marlowen
