/*
 * Serves a list of shared apartment records to a view, one row per record. replace() swaps the
 * whole list inside a model reset, and data() computes the asked role from the record at the time
 * of the call, with no cached texts. routeArguments() hands the shared record on to the details
 * route. The rows must hold no null pointers, as data() dereferences them unchecked.
 */
#include "pages/apartment_selection_page/apartment_list_model.h"

#include "pages/apartment_selection_page/apartment_texts.h"
#include "routers/route_args.h"

namespace marlowen {

namespace {

QVariantList informationRowOf(const FlatSet& flat)
{
    QVariantList row;
    for (const InfoRowItem& item : informationRow(flat)) {
        if (item.isDivider()) {
            row << QVariantMap{{QStringLiteral("divider"), true}, {QStringLiteral("text"), QString{}}};
        } else {
            row << QVariantMap{{QStringLiteral("divider"), false}, {QStringLiteral("text"), *item.text}};
        }
    }
    return row;
}

} // namespace

ApartmentListModel::Rows ApartmentListModel::replace(Rows rows)
{
    // The swap has to stand between the two reset calls, so that views drop their indexes before
    // the rows change. After it the parameter holds the old rows, and returning it moves them out
    // without a copy.
    beginResetModel();
    rows_.swap(rows);
    endResetModel();
    return rows;
}

int ApartmentListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant ApartmentListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const FlatSet& flat{*rows_[static_cast<std::size_t>(index.row())]};
    switch (role) {
    // The cast makes the variant hold a qint64 even where std::int64_t is a different type of the
    // same size.
    case ApartmentIdRole: return QVariant::fromValue(static_cast<qint64>(flat.id));
    case TitleRole: return apartmentTitle(flat.studio, flat.room);
    case AreaTextRole: return areaText(flat.area);
    case PriceTextRole: return priceText(flat.actualPrice);
    case BigLayoutRole: return flat.bigLayout;
    case InformationRowRole: return informationRowOf(flat);
    default: return {};
    }
}

QHash<int, QByteArray> ApartmentListModel::roleNames() const
{
    return {
        {ApartmentIdRole, "apartmentId"},
        {TitleRole, "title"},
        {AreaTextRole, "areaText"},
        {PriceTextRole, "priceText"},
        {BigLayoutRole, "bigLayout"},
        {InformationRowRole, "informationRow"},
    };
}

QVariantMap ApartmentListModel::routeArguments(int row) const
{
    if (row < 0 || static_cast<std::size_t>(row) >= rows_.size()) {
        return {};
    }
    return ApartmentInfoRouteArgs{rows_[static_cast<std::size_t>(row)]}.properties();
}

} // namespace marlowen
