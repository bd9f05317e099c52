#pragma once

#include "models/flat_set_view.h"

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

// The gallery screen is pushed from QML, which passes its title directly.
struct CarouselRouteArgs {
    QString title; // "Архитектура" or "Благоустройство"

    [[nodiscard]] QString toString() const;
    bool operator==(const CarouselRouteArgs&) const = default;
};

// The apartment travels as a FlatSetView: the details screen shares the record, so it stays
// whole whatever the apartment list does meanwhile.
struct ApartmentInfoRouteArgs {
    std::shared_ptr<const FlatSet> apartment;

    [[nodiscard]] QString toString() const;
    [[nodiscard]] QVariantMap properties() const;
    friend bool operator==(const ApartmentInfoRouteArgs& a, const ApartmentInfoRouteArgs& b)
    {
        return FlatSetView{a.apartment} == FlatSetView{b.apartment};
    }
};

} // namespace marlowen
