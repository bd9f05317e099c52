#pragma once

#include "models/info_house.h"
#include "widgets/light_overlay/light_record.h"

#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace marlowen {

// One house of the master plan as its overlay, marker and card show it.
// The base is named with its namespace so that the QML type description links the two.
class HouseRecord : public marlowen::LightRecord {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by LoadHouseBloc")
    Q_PROPERTY(QString flatCount READ flatCount CONSTANT)
    Q_PROPERTY(QVariantList metroLines READ metroLinesForQml CONSTANT)
    Q_PROPERTY(QStringList featureChips READ featureChips CONSTANT)
    Q_PROPERTY(QVariantList priceRows READ priceRowsForQml CONSTANT)
public:
    HouseRecord(InfoHouse house, QObject* parent = nullptr);

    [[nodiscard]] const InfoHouse& house() const noexcept { return house_; }
    [[nodiscard]] qint64 lightNumber() const override { return house_.number; }

    [[nodiscard]] QString flatCount() const; // "120 кв"
    [[nodiscard]] QVariantList metroLinesForQml() const;
    [[nodiscard]] QStringList featureChips() const;
    [[nodiscard]] QVariantList priceRowsForQml() const;

private:
    InfoHouse house_;
};

} // namespace marlowen
