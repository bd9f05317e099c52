#pragma once

#include "pages/apartment_selection_page/apartment_texts.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace marlowen {

struct FlatSet;

// The details screen's information row: house, section, the balcony (only when there is one),
// the completion stage and the class, with a divider after every item but the last. An absent
// stage leaves its place empty.
[[nodiscard]] std::vector<InfoRowItem> detailsInformationRow(const FlatSet& flat);
// "5 из 17"; an unknown figure is left out.
[[nodiscard]] QString floorOfText(const FlatSet& flat);
// One tile text per true feature flag, in tile order ("design" gives the furniture tile).
[[nodiscard]] QStringList featureTiles(const FlatSet& flat);

} // namespace marlowen
