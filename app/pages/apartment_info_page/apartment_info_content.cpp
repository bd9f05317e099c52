/*
 * Turns one apartment record into the texts of the details screen. The setter swaps the held view
 * and emits one signal, on which the properties are read again; the getters here keep nothing and
 * build their value from the view at each call. They test the view first and give an empty text or
 * list when it holds no apartment.
 */
#include "pages/apartment_info_page/apartment_info_content.h"

#include "pages/apartment_info_page/apartment_info_texts.h"

#include <QVariantMap>

namespace marlowen {

void ApartmentInfoContent::setApartment(const QVariant& value)
{
    FlatSetView next;
    if (value.metaType() == QMetaType::fromType<FlatSetView>()) {
        next = value.value<FlatSetView>();
    }
    // Compares which record is held, not its fields, so setting the same record again emits
    // nothing.
    if (next.apartment() == view_.apartment()) {
        return;
    }
    view_ = std::move(next);
    Q_EMIT apartmentChanged();
}

QString ApartmentInfoContent::title() const
{
    return view_.valid() ? apartmentTitle(view_.apartment()->studio, view_.apartment()->room) : QString{};
}

QString ApartmentInfoContent::areaText() const
{
    // The namespace is needed: inside the class the plain name finds this method, which hides the
    // free function.
    return view_.valid() ? marlowen::areaText(view_.apartment()->area) : QString{};
}

QVariantList ApartmentInfoContent::informationRow() const
{
    QVariantList items;
    if (!view_.valid()) {
        return items;
    }
    for (const InfoRowItem& item : detailsInformationRow(*view_.apartment())) {
        items << (item.isDivider() ? QVariantMap{{QStringLiteral("divider"), true}, {QStringLiteral("text"), QString{}}}
                                   : QVariantMap{{QStringLiteral("divider"), false}, {QStringLiteral("text"), *item.text}});
    }
    return items;
}

QString ApartmentInfoContent::floorText() const
{
    return view_.valid() ? floorOfText(*view_.apartment()) : QString{};
}

QString ApartmentInfoContent::ppmText() const
{
    return view_.valid() ? marlowen::priceText(view_.apartment()->actualPpm) : QString{};
}

QStringList ApartmentInfoContent::features() const
{
    return view_.valid() ? featureTiles(*view_.apartment()) : QStringList{};
}

QString ApartmentInfoContent::priceText() const
{
    return view_.valid() ? marlowen::priceText(view_.apartment()->actualPrice) : QString{};
}

} // namespace marlowen
