#pragma once

#include <QString>
#include <QVariantMap>

#include <cstdint>

namespace marlowen {

// Arguments of the routes that take any. `key` is the page's identity key, never set by the
// application; the text form mirrors the record: SectionRouteArgs{key: null, homeId: 16, numberHome: 3}.

struct SectionRouteArgs {
    std::int64_t homeId{0}; // the house's id
    QString numberHome;     // the house's title, shown in the app bar

    [[nodiscard]] QString toString() const;
    [[nodiscard]] QVariantMap properties() const;
    bool operator==(const SectionRouteArgs&) const = default;
};

struct CarouselRouteArgs {
    QString title; // "Архитектура" or "Благоустройство"

    [[nodiscard]] QString toString() const;
    [[nodiscard]] QVariantMap properties() const;
    bool operator==(const CarouselRouteArgs&) const = default;
};

} // namespace marlowen
