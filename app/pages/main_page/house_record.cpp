/*
 * Adapts one house to the overlay base and to QML. The constructor hands the base what it needs
 * for the overlay and marker, then keeps the whole house, from which the other methods build the
 * card's texts anew on each call.
 */
#include "pages/main_page/house_record.h"

#include "pages/main_page/house_card.h"

#include <QVariantMap>

namespace marlowen {

// The base is initialised before house_, so it reads the parameter before the move empties it.
HouseRecord::HouseRecord(InfoHouse house, QObject* parent)
    : LightRecord{house.id,
                  house.title,
                  QStringLiteral("assets/objects/polygon_%1.png").arg(house.id),
                  Placement{house.polygon.overlayLeft, house.polygon.overlayTop, house.polygon.markerLeft, house.polygon.markerTop},
                  house.activeLight,
                  parent},
      house_{std::move(house)}
{
}

QString HouseRecord::flatCount() const
{
    return QString::number(house_.flatNumber) + QStringLiteral(" кв");
}

QVariantList HouseRecord::metroLinesForQml() const
{
    return marlowen::metroLinesForQml(house_.metroStationNearby);
}

QStringList HouseRecord::featureChips() const
{
    return houseFeatureChips(house_);
}

QVariantList HouseRecord::priceRowsForQml() const
{
    QVariantList rows;
    for (const PriceRow& row : housePriceRows(house_)) {
        rows << QVariantMap{{QStringLiteral("label"), row.label}, {QStringLiteral("price"), row.price}};
    }
    return rows;
}

} // namespace marlowen
