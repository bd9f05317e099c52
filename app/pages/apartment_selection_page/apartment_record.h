#pragma once

#include "models/info_apartment.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace marlowen {

// One apartment of the published list as the cards read it; the texts are made once.
class ApartmentRecord : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by ApartmentInfoBloc")
    Q_PROPERTY(qint64 apartmentId READ apartmentId CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString areaText READ areaText CONSTANT)
    Q_PROPERTY(QString priceText READ priceText CONSTANT)
    Q_PROPERTY(QString bigLayout READ bigLayout CONSTANT)
    // [{text: "3 корп."}, {divider: true}, ...]
    Q_PROPERTY(QVariantList informationRow READ informationRow CONSTANT)
public:
    explicit ApartmentRecord(std::shared_ptr<FlatSet> flat, QObject* parent = nullptr);

    [[nodiscard]] const std::shared_ptr<FlatSet>& flat() const noexcept { return flat_; }
    [[nodiscard]] qint64 apartmentId() const { return flat_->id; }
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString areaText() const;
    [[nodiscard]] QString priceText() const;
    [[nodiscard]] QString bigLayout() const { return flat_->bigLayout; }
    [[nodiscard]] QVariantList informationRow() const;
    // The details route's arguments for this apartment (ApartmentInfoRouteArgs).
    Q_INVOKABLE QVariantMap routeArguments() const;

private:
    std::shared_ptr<FlatSet> flat_;
};

} // namespace marlowen
