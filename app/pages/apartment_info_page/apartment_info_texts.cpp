/*
 * Builds the details screen's texts from a record without changing it. The information row is a
 * flat sequence in which an entry without text is a divider, so callers must test isDivider()
 * before they read a text. Unknown floor figures become empty strings while the word between them
 * stays.
 */
#include "pages/apartment_info_page/apartment_info_texts.h"

#include "core/flag_labels.h"

#include "models/info_apartment.h"

namespace marlowen {

std::vector<InfoRowItem> detailsInformationRow(const FlatSet& flat)
{
    const InfoRowItem divider{};
    std::vector<InfoRowItem> row{{flat.numberHome + QStringLiteral(" корп.")}, divider, {flat.numberSection + QStringLiteral(" секц.")}, divider};
    if (flat.balcony) {
        row.push_back({QStringLiteral("Лоджия/балкон")});
        row.push_back(divider);
    }
    // An absent stage is pushed as an empty text, since an entry without text would be a divider.
    row.push_back({flat.stageRvePlan.value_or(QString{})});
    row.push_back(divider);
    if (flat.realtyClass == Class::COMFORT) {
        row.push_back({QStringLiteral("Комфорт-класс")});
    }
    return row;
}

QString floorOfText(const FlatSet& flat)
{
    // A known floor 5 with an unknown total gives "5 из ".
    const auto figure{[](const std::optional<std::int64_t>& value) { return value ? QString::number(*value) : QString{}; }};
    return figure(flat.numberFloor) + QStringLiteral(" из ") + figure(flat.totalFloors);
}

QStringList featureTiles(const FlatSet& flat)
{
    const std::pair<bool, const char16_t*> tiles[]{
        {flat.balcony, u"Наличие балкона/лоджии"},
        {flat.terrace, u"Наличие террасы"},
        {flat.design, u"Мебель и техника"},
        {flat.whitebox, u"White box"},
        {flat.twoBathrooms, u"Две ванные комнаты"},
        {flat.twoWindowsRoom, u"Комната с двумя окнами"},
        {flat.bathroomWindow, u"Окно в ванной"},
        {flat.storageDressingRoom, u"Наличие гардеробной"},
    };
    return labelsOfSetFlags(tiles);
}

} // namespace marlowen
