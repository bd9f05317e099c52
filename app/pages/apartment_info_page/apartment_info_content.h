#pragma once

#include "models/flat_set_view.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace marlowen {

// The details screen's texts for one apartment. The apartment is given as a FlatSetView (route
// arguments), which keeps the record itself, so the screen stays whole when the list is
// replaced underneath it.
class ApartmentInfoContent : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant apartment READ apartment WRITE setApartment NOTIFY apartmentChanged)
    Q_PROPERTY(bool valid READ valid NOTIFY apartmentChanged)
    Q_PROPERTY(QString bigLayout READ bigLayout NOTIFY apartmentChanged)
    Q_PROPERTY(QString title READ title NOTIFY apartmentChanged)
    Q_PROPERTY(QString areaText READ areaText NOTIFY apartmentChanged)
    // [{text: "3 корп."}, {divider: true}, ...]
    Q_PROPERTY(QVariantList informationRow READ informationRow NOTIFY apartmentChanged)
    Q_PROPERTY(QString floorText READ floorText NOTIFY apartmentChanged)
    Q_PROPERTY(QString ppmText READ ppmText NOTIFY apartmentChanged)
    Q_PROPERTY(QStringList features READ features NOTIFY apartmentChanged)
    Q_PROPERTY(QString priceText READ priceText NOTIFY apartmentChanged)
public:
    explicit ApartmentInfoContent(QObject* parent = nullptr) : QObject{parent} {}

    [[nodiscard]] QVariant apartment() const { return QVariant::fromValue(view_); }
    // Takes a FlatSetView; anything else clears.
    void setApartment(const QVariant& value);

    [[nodiscard]] bool valid() const { return view_.valid(); }
    [[nodiscard]] QString bigLayout() const { return view_.bigLayout(); }
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString areaText() const;
    [[nodiscard]] QVariantList informationRow() const;
    [[nodiscard]] QString floorText() const;
    [[nodiscard]] QString ppmText() const;
    [[nodiscard]] QStringList features() const;
    [[nodiscard]] QString priceText() const;

Q_SIGNALS:
    void apartmentChanged();

private:
    FlatSetView view_;
};

} // namespace marlowen
