/*
 * Presents one shared apartment record to QML as read-only properties, building each text when its
 * getter is called. The properties are declared constant and send no change signal, so the record
 * should be complete before it is wrapped. routeArguments() passes on the shared record itself.
 */
#include "pages/apartment_selection_page/apartment_record.h"

#include "pages/apartment_selection_page/apartment_texts.h"
#include "routers/route_args.h"

#include <QVariantMap>

namespace marlowen {

// The pointer must not be null: the getters dereference it unchecked.
ApartmentRecord::ApartmentRecord(std::shared_ptr<FlatSet> flat, QObject* parent) : QObject{parent}, flat_{std::move(flat)} {}

QString ApartmentRecord::title() const
{
    return apartmentTitle(flat_->studio, flat_->room);
}

QString ApartmentRecord::areaText() const
{
    return marlowen::areaText(flat_->area);
}

QString ApartmentRecord::priceText() const
{
    return marlowen::priceText(flat_->actualPrice);
}

QVariantMap ApartmentRecord::routeArguments() const
{
    return ApartmentInfoRouteArgs{flat_}.properties();
}

QVariantList ApartmentRecord::informationRow() const
{
    QVariantList row;
    for (const InfoRowItem& item : marlowen::informationRow(*flat_)) {
        if (item.isDivider()) {
            row << QVariantMap{{QStringLiteral("divider"), true}, {QStringLiteral("text"), QString{}}};
        } else {
            row << QVariantMap{{QStringLiteral("divider"), false}, {QStringLiteral("text"), *item.text}};
        }
    }
    return row;
}

} // namespace marlowen
