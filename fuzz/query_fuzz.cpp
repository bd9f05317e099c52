// libFuzzer target: the query text of the filtered floor query. The bytes make a filter (room
// and building lists, bounds, prices) and a free text; the query must use only the characters
// form encoding allows, and decoding it must give back every value.
#include "services/server_api.h"

#include <QByteArray>
#include <QUrlQuery>

#include "fuzz_support.h"
#include <cmath>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : data_{data}, size_{size} {}

    template <class T>
    T take()
    {
        T value{};
        const size_t n{std::min(sizeof(T), size_ - used_)};
        std::memcpy(&value, data_ + used_, n);
        used_ += n;
        return value;
    }

    QString rest() { return QString::fromUtf8(reinterpret_cast<const char*>(data_ + used_), static_cast<qsizetype>(size_ - used_)); }

private:
    const uint8_t* data_;
    size_t size_;
    size_t used_{0};
};

// Undoes form encoding: "+" is a space, %XX a byte.
QString decodeComponent(const QString& text)
{
    QByteArray bytes{text.toLatin1()};
    bytes.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(bytes));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace marlowen;
    fuzz::silenceQt();
    Bytes bytes{data, size};
    FilterModel filter;
    const auto flags{bytes.take<uint8_t>()};
    if (flags & 1U) {
        filter.rooms = makeChoiceList({bytes.take<int8_t>(), bytes.take<int16_t>()});
    }
    if (flags & 2U) {
        filter.buildings = makeChoiceList({bytes.take<int64_t>()});
    }
    if (flags & 4U) {
        filter.floorFrom = bytes.take<int64_t>();
    }
    if (flags & 8U) {
        filter.minPrice = bytes.take<double>();
    }
    if (flags & 16U) {
        filter.maxPrice = bytes.take<double>();
    }
    if (flags & 32U) {
        filter.euro = (flags & 64U) != 0;
    }
    const QString free{bytes.rest()};

    std::vector<QueryPair> pairs{filterQueryPairs(filter)};
    pairs.emplace_back(free, free);
    const QString query{buildQueryText(pairs)};
    for (const QChar c : query) {
        const char16_t u{c.unicode()};
        const bool allowed{(u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-' || u == '.' || u == '_'
                           || u == '~' || u == '+' || u == '%' || u == '=' || u == '&'};
        fuzz::check(allowed);
    }
    const QStringList items{query.split(u'&')};
    fuzz::check(items.size() == static_cast<qsizetype>(pairs.size()));
    // The free text comes back whole as key and value (as UTF-8 read it: invalid bytes were
    // replaced when the text was made).
    const QString last{items.last()};
    const qsizetype equals{last.indexOf(u'=')};
    fuzz::check(equals >= 0 && decodeComponent(last.left(equals)) == free && decodeComponent(last.mid(equals + 1)) == free);
    fuzz::check(decodeComponent(items[0].mid(5)) == createQueryString(filter.rooms));

    // Price bounds are written as decimals that read back to the same double.
    for (const auto& bound : {filter.minPrice, filter.maxPrice}) {
        if (bound && std::isfinite(*bound)) {
            const QString text{formatQueryNumber(*bound)};
            fuzz::check(text.contains(u'.'));
            fuzz::check(std::strtod(text.toLatin1().constData(), nullptr) == *bound);
        }
    }
    return 0;
}
