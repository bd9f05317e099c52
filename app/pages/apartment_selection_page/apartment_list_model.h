#pragma once

#include "models/info_apartment.h"

#include <QAbstractListModel>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <vector>

namespace marlowen {

// The published apartment list as the list view's model. It holds the list itself, one
// shared record per row, and makes a card's texts only when the view asks for that row: the
// view builds cards for the rows on screen, so a list of 50,000 costs no more to show than
// one of 1,000.
class ApartmentListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by ApartmentInfoBloc")
public:
    enum Role {
        ApartmentIdRole = Qt::UserRole + 1,
        TitleRole,
        AreaTextRole,
        PriceTextRole,
        BigLayoutRole,
        // [{text: "3 корп."}, {divider: true}, ...]
        InformationRowRole,
    };
    Q_ENUM(Role)

    using Rows = std::vector<std::shared_ptr<FlatSet>>;

    explicit ApartmentListModel(QObject* parent = nullptr) : QAbstractListModel{parent} {}

    // Replaces every row at once and gives back the rows before, so that the caller decides
    // where a large list is freed.
    [[nodiscard]] Rows replace(Rows rows);
    [[nodiscard]] const Rows& rows() const noexcept { return rows_; }

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    // The details route's arguments for a row (ApartmentInfoRouteArgs); empty for no row.
    Q_INVOKABLE QVariantMap routeArguments(int row) const;

private:
    Rows rows_;
};

} // namespace marlowen
