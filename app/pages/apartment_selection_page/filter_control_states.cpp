/*
 * Keeps what the filter panel's chip, range and sort rows show and passes the visitor's choices to
 * the list holder as events. A chip or range row starts by taking its facets, then lays the
 * holder's stored choices over them. A tap, field edit or drag changes the row's own state first,
 * goes out as an event, and the row is then built again with what is stored. Kind, holder and
 * facet source therefore have to be set before start(). The sort row holds just a number, sent at
 * every build.
 */
#include "pages/apartment_selection_page/filter_control_states.h"

#include "core/developer_log.h"
#include "pages/apartment_selection_page/apartment_texts.h"
#include "pages/apartment_selection_page/bloc/apartment_info_bloc.h"
#include "pages/apartment_selection_page/bloc/filter_data_bloc.h"

#include <algorithm>

namespace marlowen {

namespace {
// The stored choices, while the filter panel has asked for them.
const FilterModel* storedChoices(const ApartmentInfoBloc* holder)
{
    if (holder == nullptr) {
        return nullptr;
    }
    // The filter can be reached only while the holder's state is LoadedFilterUserDataState; in its
    // other states the rows get null and keep their own values.
    const auto* state{std::get_if<LoadedFilterUserDataState>(&holder->state())};
    return state != nullptr ? state->filter : nullptr;
}

// The building row leaves out the last five ids of the facets.
constexpr std::size_t hiddenBuildings{5};
} // namespace

// ---- shared by the rows

void FilterRowState::setHolder(ApartmentInfoBloc* holder)
{
    if (holder_ != holder) {
        holder_ = holder;
        Q_EMIT holderChanged();
    }
}

void FilterRowState::setFacetSource(FilterDataBloc* source)
{
    if (facetSource_ != source) {
        facetSource_ = source;
        Q_EMIT facetSourceChanged();
    }
}

void FilterRowState::takeFacetsFromSource()
{
    // Until the facets are loaded a row keeps what it has: at first no chips, or bounds of 0 and
    // 1.
    if (facetSource_ != nullptr && facetSource_->facets() != nullptr) {
        setFacets(*facetSource_->facets());
    }
}

// ---- chips

ChipFilterState::ChipFilterState(QObject* parent) : FilterRowState{parent} {}

void ChipFilterState::setKind(Kind kind)
{
    if (kind_ != kind) {
        kind_ = kind;
        Q_EMIT kindChanged();
    }
}

void ChipFilterState::setFacets(const Facets& facets)
{
    if (kind_ == Kind::Building) {
        // The sizes are unsigned, so the comparison keeps short lists from wrapping around: 7 ids
        // show 2 chips, 3 ids show none.
        const std::size_t shown{facets.building.size() > hiddenBuildings ? facets.building.size() - hiddenBuildings : 0};
        values_.assign(facets.building.begin(), facets.building.begin() + static_cast<std::ptrdiff_t>(shown));
        hasEuroChip_ = false;
    } else {
        values_ = facets.room;
        hasEuroChip_ = !facets.euro.empty();
    }
}

void ChipFilterState::start()
{
    // The facets come first because build() sizes the selection flags by them.
    takeFacetsFromSource();
    build();
}

int ChipFilterState::firstChosen() const
{
    const auto chosen = std::find(isSelectItem_.cbegin(), isSelectItem_.cend(), true);
    return chosen == isSelectItem_.cend() ? -1 : static_cast<int>(chosen - isSelectItem_.cbegin());
}

qreal ChipFilterState::scrollShowing(qreal viewWidth, qreal contentWidth, qreal itemX, qreal itemWidth, qreal edge)
{
    // With a view of 300, content of 800 and an edge of 20, a chip at 400 of width 100 ends past
    // 280, so the row scrolls to 380. A chip at 750 would give 730, which is held to the furthest
    // scroll, 500.
    if (itemX + itemWidth <= viewWidth - edge || contentWidth <= viewWidth) {
        return 0;
    }
    return std::clamp<qreal>(itemX - edge, 0, contentWidth - viewWidth);
}

bool ChipFilterState::isEuroChip(qsizetype index) const
{
    // The euro chip sits one past the last value: with 4 room values it is index 4, which has no
    // entry in values_.
    return hasEuroChip_ && static_cast<std::size_t>(index) == values_.size();
}

QStringList ChipFilterState::labels() const
{
    const LabelMap& map{kind_ == Kind::Building ? mapViewBuilding() : mapViewRoom()};
    QStringList labels;
    for (const std::int64_t value : values_) {
        // A value the label map does not know still gets its chip, labelled with the value.
        labels << map.value(value).value_or(QString::number(value));
    }
    if (hasEuroChip_) {
        labels << mapViewRoom().value(0).value_or(QString{});
    }
    return labels;
}

void ChipFilterState::build()
{
    isSelectItemBuildList();
    if (const FilterModel * stored{storedChoices(holder_)}) {
        if (kind_ == Kind::Building) {
            if (stored->buildings) {
                // From here on the row and the holder's filter share one list, so a later tap
                // edits the stored list in place.
                selectedItems_ = stored->buildings;
                isSelectItemUpdateList();
            }
        } else if (stored->rooms) {
            selectedItems_ = stored->rooms;
            if (stored->euro) {
                euro_ = stored->euro;
            }
            isSelectItemUpdateList();
        }
    }
    Q_EMIT chipsChanged();
}

void ChipFilterState::isSelectItemBuildList()
{
    // The flags are made once. Filling them again on every build would lose the taps whenever no
    // stored choices can be read.
    if (!isSelectItem_.isEmpty()) {
        return;
    }
    const std::size_t chips{values_.size() + (hasEuroChip_ ? 1 : 0)};
    isSelectItem_.fill(false, static_cast<qsizetype>(chips));
}

void ChipFilterState::isSelectItemUpdateList()
{
    // This only switches flags on; tap() is what switches them off. A stored value without a chip
    // stays in the list and marks nothing.
    for (const std::int64_t value : *selectedItems_) {
        const auto chip{std::find(values_.begin(), values_.end(), value)};
        if (chip != values_.end()) {
            isSelectItem_[chip - values_.begin()] = true;
        }
    }
    if (kind_ == Kind::Room && euro_ && hasEuroChip_) {
        isSelectItem_[static_cast<qsizetype>(values_.size())] = true;
    }
}

void ChipFilterState::tap(int index)
{
    // The flag list is empty before start(), so a tap that early is dropped here too.
    if (index < 0 || index >= isSelectItem_.size()) {
        return;
    }
    const bool selected{!isSelectItem_[index]};
    isSelectItem_[index] = selected;
    if (isEuroChip(index)) {
        // Switching the euro chip off clears the choice instead of storing false, so euro_ is
        // either true or unset.
        euro_ = selected ? std::optional<bool>{true} : std::nullopt;
    } else {
        const std::int64_t value{values_[static_cast<std::size_t>(index)]};
        if (selected) {
            selectedItems_->push_back(value);
        } else {
            std::erase(*selectedItems_, value);
        }
    }
    if (holder_ != nullptr) {
        if (kind_ == Kind::Building) {
            holder_->add(FilterBuildingSave{selectedItems_});
        } else {
            holder_->add(FilterRoomSave{selectedItems_, euro_});
        }
    }
    build();
}

// ---- ranges

RangeFilterState::RangeFilterState(QObject* parent) : FilterRowState{parent} {}

void RangeFilterState::setKind(Kind kind)
{
    if (kind_ != kind) {
        kind_ = kind;
        Q_EMIT kindChanged();
    }
}

void RangeFilterState::setFacets(const Facets& facets)
{
    range_ = kind_ == Kind::Price ? facets.price : facets.floor;
    // A missing minimum counts as 0 and a missing maximum as 1. A minimum of 5 without a maximum
    // thus gives 5 and 1, which the swap turns into 1 and 5.
    from_ = range_.min ? static_cast<double>(*range_.min) : 0.0;
    to_ = range_.max ? static_cast<double>(*range_.max) : 1.0;
    // Bounds given the wrong way round still make a usable slider.
    if (to_ < from_) {
        std::swap(from_, to_);
    }
    Q_EMIT boundsChanged();
}

void RangeFilterState::start()
{
    takeFacetsFromSource();
    // The raw positions start at the bounds, so a text that cannot be read still leaves its handle
    // a place to stand.
    lowerRaw_ = from_;
    upperRaw_ = to_;
    loadPrice();
    redraw();
}

void RangeFilterState::loadPrice()
{
    lowerText_ = range_.min ? QString::number(*range_.min) : QStringLiteral("0.0");
    upperText_ = range_.max ? QString::number(*range_.max) : QStringLiteral("1.0");
}

void RangeFilterState::restore()
{
    const FilterModel* stored{storedChoices(holder_)};
    if (stored == nullptr) {
        return;
    }
    // Each end is replaced on its own; an end with no stored value keeps the text it has.
    if (kind_ == Kind::Floor) {
        if (stored->floorFrom) {
            lowerText_ = QString::number(*stored->floorFrom);
        }
        if (stored->floorTo) {
            upperText_ = QString::number(*stored->floorTo);
        }
    } else {
        if (stored->minPrice) {
            lowerText_ = priceFieldText(*stored->minPrice);
        }
        if (stored->maxPrice) {
            upperText_ = priceFieldText(*stored->maxPrice);
        }
    }
}

void RangeFilterState::placeHandles()
{
    if (const auto lower{parseFieldReal(lowerText_)}) {
        lowerRaw_ = *lower;
    }
    if (const auto upper{parseFieldReal(upperText_)}) {
        upperRaw_ = *upper;
    }
    // The upper handle is placed first because it limits the lower one. With bounds 10 to 50 and
    // texts 40 and 20, both handles stand at 20, while the texts stay as they are. std::clamp
    // needs from_ not above to_, which setFacets() ensures.
    upperValue_ = std::clamp(upperRaw_, from_, to_);
    lowerValue_ = std::min(std::clamp(lowerRaw_, from_, to_), upperValue_);
}

void RangeFilterState::redraw()
{
    restore();
    placeHandles();
    Q_EMIT textsChanged();
}

void RangeFilterState::updateLower(const QString& text)
{
    // A text that cannot be parsed is not sent, so redraw() puts the stored value back in the
    // field if one can be read.
    lowerText_ = cutAtFirstDot(text);
    // The save reaches the holder before the redraw, which then shows the stored form.
    save();
    redraw();
}

void RangeFilterState::updateUpper(const QString& text)
{
    upperText_ = cutAtFirstDot(text);
    save();
    redraw();
}

void RangeFilterState::sliderMoved(int handle, double first, double second)
{
    // Only the dragged handle's value is used. It goes through the same text path as typed input,
    // so it is cut at the first dot as well.
    if (handle == 0) {
        updateLower(priceFieldText(first));
    } else if (handle == 1) {
        updateUpper(priceFieldText(second));
    }
}

void RangeFilterState::save()
{
    if (holder_ == nullptr) {
        return;
    }
    // Floors have to parse as whole numbers, prices as reals.
    if (kind_ == Kind::Floor) {
        const auto from{parseFieldInteger(lowerText_)};
        const auto to{parseFieldInteger(upperText_)};
        if (from && to) {
            holder_->add(FilterFloorSave{*from, *to});
        }
    } else {
        const auto min{parseFieldReal(lowerText_)};
        const auto max{parseFieldReal(upperText_)};
        if (min && max) {
            holder_->add(FilterPriceSave{*min, *max});
        }
    }
}

// ---- sort

SortFilterState::SortFilterState(QObject* parent) : QObject{parent} {}

void SortFilterState::setHolder(ApartmentInfoBloc* holder)
{
    if (holder_ != holder) {
        holder_ = holder;
        Q_EMIT holderChanged();
    }
}

QStringList SortFilterState::labels() const
{
    return {mapViewSort().value(0).value_or(QString{}), mapViewSort().value(1).value_or(QString{})};
}

void SortFilterState::pick(int value)
{
    if (choice_ != value) {
        choice_ = value;
        Q_EMIT choiceChanged();
    }
    // Runs even when the same entry is picked again, so every pick sends its sort.
    built();
}

void SortFilterState::saveFilterSortList(int value)
{
    devLog(mapViewSort().value(value).value_or(QString::number(value)));
    if (holder_ != nullptr) {
        holder_->add(FilterSortListSave{value});
    }
}

} // namespace marlowen
