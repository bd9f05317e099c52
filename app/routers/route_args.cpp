/*
 * Turns route arguments into property maps, which travel through the router's push to the new
 * page, and into one-line texts.
 */
#include "routers/route_args.h"

namespace marlowen {

QString SectionRouteArgs::toString() const
{
    return QStringLiteral("SectionRouteArgs{key: null, homeId: %1, numberHome: %2}").arg(homeId).arg(numberHome);
}

QVariantMap SectionRouteArgs::properties() const
{
    // The explicit qint64 pins the type QML receives, whichever integer type std::int64_t is on
    // the platform.
    return {{QStringLiteral("homeId"), QVariant::fromValue<qint64>(homeId)}, {QStringLiteral("numberHome"), numberHome}};
}

QString CarouselRouteArgs::toString() const
{
    return QStringLiteral("CarouselRouteArgs{key: null, title: %1}").arg(title);
}

QString ApartmentInfoRouteArgs::toString() const
{
    // The pointer is followed further down, so null has to leave here.
    if (!apartment) {
        return QStringLiteral("ApartmentInfoRouteArgs{key: null, apartment: null}");
    }
    return QStringLiteral("ApartmentInfoRouteArgs{key: null, apartment: FlatSet{id: %1, article: %2}}").arg(apartment->id).arg(apartment->article);
}

QVariantMap ApartmentInfoRouteArgs::properties() const
{
    return {{QStringLiteral("apartment"), QVariant::fromValue(FlatSetView{apartment})}};
}

} // namespace marlowen
