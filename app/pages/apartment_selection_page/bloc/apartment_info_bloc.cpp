/*
 * Loads the apartment list for the selection screen and publishes its progress as states. Save
 * events only update the stored filter; the query and filter events start a load, which reads
 * floors and sections one after the other, joins and sorts them in the background, then fills the
 * list model and publishes the loaded state. Loads may overlap, so each takes a number, and only
 * the newest publishes its list or reports to the retry object. The retry callback repeats the
 * last kind of load.
 */
#include "pages/apartment_selection_page/bloc/apartment_info_bloc.h"

#include "core/background.h"
#include "core/log_text.h"
#include "models/flat_set_view.h"
#include "models/info_section.h"
#include "pages/apartment_selection_page/apartment_list_model.h"
#include "pages/apartment_selection_page/apartment_texts.h"
#include "services/sales_backend.h"

#include <algorithm>

namespace marlowen {

namespace {
// Lists of up to this many apartments are freed where they are dropped: well under a frame.
constexpr std::size_t kFreedInBackground{5000};
} // namespace

// Joins each flat with the section whose title equals its numberHome, the first one if titles
// repeat, and writes the stage and floor figures into the shared record. An unmatched flat throws
// midway, after earlier floors were appended and earlier records changed, so the caller must drop
// the list on failure.
void completeApartments(const std::vector<InfoApartment>& floors, const std::vector<InfoSection>& sections, FlatList& flats)
{
    for (const InfoApartment& floor : floors) {
        for (const std::shared_ptr<FlatSet>& flat : floor.flatSet) {
            const auto section{std::find_if(sections.begin(), sections.end(),
                                            [&](const InfoSection& candidate) { return candidate.title == flat->numberHome; })};
            if (section == sections.end()) {
                throw MissingSectionError{"no section titled \"" + escapeControls(flat->numberHome).toStdString() + "\""};
            }
            flat->stageRvePlan = section->stageRvePlan;
            flat->numberFloor = floor.number;
            flat->totalFloors = floor.totalFloors;
        }
        flats.insert(flats.end(), floor.flatSet.begin(), floor.flatSet.end());
    }
}

// 0 sorts by rising price, 1 by falling price, and other values keep the order of the answer.
// std::sort is not stable, so flats of equal price may change places.
void sortFlats(FlatList& flats, int sort)
{
    if (sort == 0) {
        std::sort(flats.begin(), flats.end(), [](const auto& a, const auto& b) { return a->actualPrice < b->actualPrice; });
    } else if (sort == 1) {
        std::sort(flats.begin(), flats.end(), [](const auto& a, const auto& b) { return a->actualPrice > b->actualPrice; });
    }
}

ApartmentInfoBloc::ApartmentInfoBloc(SalesBackend& api, ScreenPresence* presence, QObject* parent)
    : Bloc{QStringLiteral("ApartmentInfoBloc"), ApartmentInfoInitial{}, parent},
      api_{api},
      apartments_{std::make_unique<ApartmentListModel>()},
      retry_{QStringLiteral("apartments"), QStringLiteral("ApartmentSelectionRoute"), presence, [this] {
                 // A closed bloc must start no load. The callback calls load() directly, not
                 // handle(), so an attempt does not cancel the retry it belongs to.
                 if (!isClosed()) {
                     detail::runHandler(load(lastByFilter_, true), holderName());
                 }
             }}
{
}

ApartmentInfoBloc::~ApartmentInfoBloc() = default;

ApartmentInfoBloc::Kind ApartmentInfoBloc::kind() const
{
    return std::visit(
        [](const auto& state) {
            using State = std::decay_t<decltype(state)>;
            if constexpr (std::is_same_v<State, LoadingApartmentState>) {
                return Kind::Loading;
            } else if constexpr (std::is_same_v<State, LoadedApartmentState>) {
                return Kind::Loaded;
            } else if constexpr (std::is_same_v<State, LoadedFilterUserDataState>) {
                return Kind::FilterUserData;
            } else {
                // A new state without a branch of its own stops the build here instead of being
                // taken for Initial.
                static_assert(std::is_same_v<State, ApartmentInfoInitial>, "every state has its kind");
                return Kind::Initial;
            }
        },
        state());
}

int ApartmentInfoBloc::count() const
{
    // The model keeps its previous rows while a new load runs, so the state decides whether they
    // count.
    return loaded() ? apartments_->rowCount() : 0;
}

QString ApartmentInfoBloc::countText() const
{
    return foundCountText(count());
}

QVariant ApartmentInfoBloc::apartmentById(qint64 id) const
{
    const std::shared_ptr<FlatSet> flat{findApartment(id)};
    return flat ? QVariant::fromValue(FlatSetView{flat}) : QVariant{};
}

std::shared_ptr<FlatSet> ApartmentInfoBloc::findApartment(std::int64_t id) const
{
    if (!loaded()) {
        return nullptr;
    }
    for (const std::shared_ptr<FlatSet>& flat : apartments_->rows()) {
        if (flat->id == id) {
            return flat;
        }
    }
    return nullptr;
}

// The event is taken by value so that it lives in the coroutine's frame; a reference could dangle
// after the first suspension.
QCoro::Task<> ApartmentInfoBloc::handle(ApartmentInfoEvent event)
{
    if (std::holds_alternative<QueryApartmentsInfo>(event)) {
        // A pending retry is dropped first, so that it does not start a second load beside this
        // one.
        retry_.cancel();
        co_await load(false);
    } else if (std::holds_alternative<FilterApartmentInfo>(event)) {
        retry_.cancel();
        co_await load(true);
    } else if (std::holds_alternative<FilterUserDataLoad>(event)) {
        // The state gets the address of the live filter, not a copy, so later saves show through
        // it.
        publish(LoadedFilterUserDataState{&filter_});
    } else if (auto* rooms = std::get_if<FilterRoomSave>(&event)) {
        filter_.rooms = rooms->rooms;
        filter_.euro = rooms->euro;
    } else if (auto* buildings = std::get_if<FilterBuildingSave>(&event)) {
        filter_.buildings = buildings->buildings;
    } else if (auto* price = std::get_if<FilterPriceSave>(&event)) {
        filter_.minPrice = price->minPrice;
        filter_.maxPrice = price->maxPrice;
    } else if (auto* floor = std::get_if<FilterFloorSave>(&event)) {
        filter_.floorFrom = floor->floorFrom;
        filter_.floorTo = floor->floorTo;
    } else if (auto* sort = std::get_if<FilterSortListSave>(&event)) {
        filter_.sort = sort->sort;
    }
}

QCoro::Task<> ApartmentInfoBloc::load(bool byFilter, bool retrying)
{
    const std::uint64_t ticket{++loadsStarted_};
    lastByFilter_ = byFilter;
    try {
        co_await collect(ticket, byFilter, retrying);
    } catch (const std::exception&) {
        // If load 2 starts while load 1 is still waiting, loadsStarted_ is 2, and the failure of
        // load 1 schedules no retry.
        if (ticket == loadsStarted_) {
            retry_.failed();
        }
        // A load started by an event passes its error on to the caller; a retry attempt ends
        // quietly here.
        if (!retrying) {
            throw;
        }
    }
}

QCoro::Task<> ApartmentInfoBloc::collect(std::uint64_t ticket, bool byFilter, bool retrying)
{
    // This load's own list: an overlapping load never appends into it.
    const auto flats{std::make_shared<FlatList>()};
    flats_ = flats;
    publish(LoadingApartmentState{});

    // Awaited into plain variables: GCC 12 mishandles co_await inside a braced initialiser.
    std::vector<InfoApartment> floors;
    std::vector<InfoSection> sections;
    if (byFilter) {
        floors = co_await guard(startRead(retrying, [this] { return api_.getApartmentFilter(filter_); }));
        sections = co_await guard(startRead(retrying, [this] { return api_.getAllSections(); }));
    } else {
        sections = co_await guard(startRead(retrying, [this] { return api_.getAllSections(); }));
        floors = co_await guard(startRead(retrying, [this] { return api_.getApartment(); }));
    }
    // A failure here leaves the state in LoadingApartmentState and the error reported. The
    // answers are the worker's alone: it also frees them, and the floors hold their apartments
    // only through the shared records.
    auto answer{std::make_shared<std::pair<std::vector<InfoApartment>, std::vector<InfoSection>>>(std::move(floors), std::move(sections))};
    // The lambda shares ownership of the answer and the list, so both stay alive for the worker
    // even if this coroutine goes away first.
    auto complete{[answer, flats] {
        {
            // Moved into a local so that the floors and sections are destroyed at the end of this
            // inner block, on the worker, before returnFreedMemory() is called.
            const auto owned{std::move(*answer)};
            completeApartments(owned.first, owned.second, *flats);
        }
        if (flats->size() > kFreedInBackground) {
            returnFreedMemory();
        }
    }};
    co_await guard(inBackground(std::move(complete)));
    if (ticket != loadsStarted_) {
        co_return; // overtaken by a newer load, which publishes its own answer
    }
    // The sort choice counts as it is now, after the answers arrived.
    auto sort{[flats, sort = filter_.sort] { sortFlats(*flats, sort); }};
    co_await guard(inBackground(std::move(sort)));
    // Another load may have started while the sort ran, so the number is compared again before the
    // model changes.
    if (ticket != loadsStarted_) {
        co_return;
    }
    retry_.succeeded();
    publishLoaded(*flats);
}

// Gives the model a copy of the pointers in the sorted list and publishes the same list in the
// state, so the records themselves are not duplicated. An old list of 5000 rows or fewer is let go
// when the function returns.
void ApartmentInfoBloc::publishLoaded(const FlatList& flats)
{
    // The model and the state change together, before anyone sees either.
    auto previous{std::make_shared<ApartmentListModel::Rows>(apartments_->replace(flats))};
    publish(LoadedApartmentState{flats});
    // A large list before this one is freed off the UI thread.
    if (previous->size() > kFreedInBackground) {
        releaseInBackground(std::move(previous));
    }
}

} // namespace marlowen
