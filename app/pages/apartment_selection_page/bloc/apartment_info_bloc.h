#pragma once

#include "core/bloc.h"
#include "core/load_retry.h"
#include "models/filter_model.h"
#include "models/info_apartment.h"

#include <QList>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace marlowen {

class SalesBackend;
class ScreenPresence;
struct InfoSection;
class ApartmentListModel;

} // namespace marlowen
Q_MOC_INCLUDE("pages/apartment_selection_page/apartment_list_model.h")
namespace marlowen {

using FlatList = std::vector<std::shared_ptr<FlatSet>>;

struct QueryApartmentsInfo {
    bool operator==(const QueryApartmentsInfo&) const = default;
};
struct FilterApartmentInfo {
    bool operator==(const FilterApartmentInfo&) const = default;
};
struct FilterUserDataLoad {
    bool operator==(const FilterUserDataLoad&) const = default;
};
// The lists are the chip controls' own list objects: stored as they are, never copied.
struct FilterRoomSave {
    ChoiceList rooms;
    std::optional<bool> euro;
    bool operator==(const FilterRoomSave& other) const
    {
        const bool sameRooms{rooms == other.rooms || (rooms && other.rooms && *rooms == *other.rooms)};
        return sameRooms && euro == other.euro;
    }
};
struct FilterBuildingSave {
    ChoiceList buildings;
};
struct FilterPriceSave {
    double minPrice{0.0};
    double maxPrice{0.0};
    bool operator==(const FilterPriceSave&) const = default;
};
struct FilterFloorSave {
    std::int64_t floorFrom{0};
    std::int64_t floorTo{0};
    bool operator==(const FilterFloorSave&) const = default;
};
struct FilterSortListSave {
    int sort{0};
};
using ApartmentInfoEvent = std::variant<QueryApartmentsInfo, FilterApartmentInfo, FilterUserDataLoad, FilterRoomSave,
                                        FilterBuildingSave, FilterPriceSave, FilterFloorSave, FilterSortListSave>;

struct ApartmentInfoInitial {
    bool operator==(const ApartmentInfoInitial&) const = default;
};
struct LoadingApartmentState {
    bool operator==(const LoadingApartmentState&) const = default;
};
struct LoadedApartmentState {
    FlatList flats;
    bool operator==(const LoadedApartmentState&) const = default;
};
// The holder's own filter object, not a copy.
struct LoadedFilterUserDataState {
    FilterModel* filter{nullptr};
    bool operator==(const LoadedFilterUserDataState&) const = default;
};
using ApartmentInfoState = std::variant<ApartmentInfoInitial, LoadingApartmentState, LoadedApartmentState, LoadedFilterUserDataState>;

// Thrown when an apartment names a house that no section has as its title.
class MissingSectionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Completes the apartments of one answer floor by floor and appends them to `flats`: each gets
// its section's stage text (first section titled like its house) and its floor's figures.
// A floor with an apartment of an unknown house is not appended; the error passes on.
void completeApartments(const std::vector<InfoApartment>& floors, const std::vector<InfoSection>& sections, FlatList& flats);
// 0: lowest actual price first; 1: highest first; any other value keeps the answer order.
void sortFlats(FlatList& flats, int sort);

// The apartment list and the visitor's filter choices for the whole run.
//
// Overlapping loads: every load collects into its own list, and only the load started last
// publishes. A load overtaken by a newer one drops its result when its answers arrive, so each
// published list holds the apartments of one answer, the one the visitor asked for last.
//
// Completing and sorting a large answer takes many frames' time: both run on a worker thread
// (the list being built is the load's own until it is published), and only publishing happens
// on the UI thread, in the order above.
//
// A load that fails leaves the list loading; while the selection screen is shown the same
// kind of load (with the filter as it is then) is sent again (LoadRetry) until a list arrives.
class ApartmentInfoBloc : public Bloc<ApartmentInfoEvent, ApartmentInfoState> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Found through Blocs")
    Q_PROPERTY(Kind kind READ kind NOTIFY stateChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY stateChanged)
    Q_PROPERTY(int count READ count NOTIFY stateChanged)
    // "<count> квартир", after "Найдено: ".
    Q_PROPERTY(QString countText READ countText NOTIFY stateChanged)
    // The list of the last published LoadedApartmentState, one row per apartment.
    Q_PROPERTY(marlowen::ApartmentListModel* apartments READ apartments CONSTANT)
public:
    enum class Kind { Initial,
                      Loading,
                      Loaded,
                      FilterUserData };
    Q_ENUM(Kind)

    // Without a presence a failed load is not sent again.
    explicit ApartmentInfoBloc(SalesBackend& api, ScreenPresence* presence = nullptr, QObject* parent = nullptr);
    ~ApartmentInfoBloc() override;

    Q_INVOKABLE void queryApartmentsInfo() { add(QueryApartmentsInfo{}); }
    Q_INVOKABLE void filterApartmentInfo() { add(FilterApartmentInfo{}); }
    Q_INVOKABLE void filterUserDataLoad() { add(FilterUserDataLoad{}); }
    // The apartment with this id in the published list as a FlatSetView, or null.
    Q_INVOKABLE QVariant apartmentById(qint64 id) const;
    [[nodiscard]] std::shared_ptr<FlatSet> findApartment(std::int64_t id) const;

    [[nodiscard]] Kind kind() const;
    [[nodiscard]] bool loaded() const { return kind() == Kind::Loaded; }
    [[nodiscard]] int count() const;
    [[nodiscard]] QString countText() const;
    [[nodiscard]] ApartmentListModel* apartments() const noexcept { return apartments_.get(); }

    // The visitor's choices: one object for the holder's life, changed in place.
    [[nodiscard]] const FilterModel& filter() const noexcept { return filter_; }
    // Every choice and the sort back to their start (the kiosk left alone).
    void resetFilter() { filter_ = FilterModel{}; }
    // The list the latest load collects into (what it has appended so far).
    [[nodiscard]] const FlatList& flats() const noexcept { return *flats_; }
    [[nodiscard]] LoadRetry& retry() noexcept { return retry_; }

protected:
    QCoro::Task<> handle(ApartmentInfoEvent event) override;

private:
    // A retry's reads log no failure lines and its failure is not passed on.
    QCoro::Task<> load(bool byFilter, bool retrying = false);
    QCoro::Task<> collect(std::uint64_t ticket, bool byFilter, bool retrying);
    void publishLoaded(const FlatList& flats);

    SalesBackend& api_;
    FilterModel filter_;
    std::shared_ptr<FlatList> flats_{std::make_shared<FlatList>()};
    std::uint64_t loadsStarted_{0};
    std::unique_ptr<ApartmentListModel> apartments_;
    bool lastByFilter_{false};
    LoadRetry retry_;
};

} // namespace marlowen
