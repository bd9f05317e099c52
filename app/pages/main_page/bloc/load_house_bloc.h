#pragma once

#include "core/bloc.h"
#include "core/load_retry.h"
#include "core/record_list.h"
#include "models/info_house.h"

#include <QList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <variant>
#include <vector>

namespace marlowen {

class SalesBackend;
class HouseRecord;
class ScreenPresence;

} // namespace marlowen
Q_MOC_INCLUDE("pages/main_page/house_record.h")
namespace marlowen {

struct QueryLoadHouseEvent {
    bool operator==(const QueryLoadHouseEvent&) const = default;
};
using LoadHouseEvent = std::variant<QueryLoadHouseEvent>;

struct LoadHouseInitial {
    bool operator==(const LoadHouseInitial&) const = default;
};
struct LoadingHouseState {
    bool operator==(const LoadingHouseState&) const = default;
};
struct LoadedHouseState {
    std::vector<InfoHouse> houses; // in the order the back-end sent them; may be empty
    bool operator==(const LoadedHouseState&) const = default;
};
using LoadHouseState = std::variant<LoadHouseInitial, LoadingHouseState, LoadedHouseState>;

// Loads the houses of the master plan. Every failure becomes an empty plan, and while the
// master plan is shown the load is sent again (LoadRetry) until houses arrive; a retry that
// fails publishes nothing, so the empty plan and the visitor's lighting stay as they are.
class LoadHouseBloc : public Bloc<LoadHouseEvent, LoadHouseState> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Found through Blocs")
    Q_PROPERTY(bool loaded READ loaded NOTIFY stateChanged)
    Q_PROPERTY(QVariantList houses READ housesForQml NOTIFY stateChanged)
public:
    // Without a presence a failed load is not sent again.
    explicit LoadHouseBloc(SalesBackend& api, ScreenPresence* presence = nullptr, QObject* parent = nullptr);
    ~LoadHouseBloc() override; // out of line: HouseRecord is complete only there

    Q_INVOKABLE void queryLoadHouse() { add(QueryLoadHouseEvent{}); }

    [[nodiscard]] bool loaded() const { return std::holds_alternative<LoadedHouseState>(state()); }
    // The houses of the current LoadedHouseState, for QML; empty in any other state.
    [[nodiscard]] QList<HouseRecord*> houses() const { return loaded() ? records_.items() : QList<HouseRecord*>{}; }
    [[nodiscard]] LoadRetry& retry() noexcept { return retry_; }
    // The same as a plain list for QML: Qt 6.4's qmllint cannot read a list of record pointers.
    [[nodiscard]] QVariantList housesForQml() const;

Q_SIGNALS:
    // A new LoadedHouseState was published (also an empty one).
    void housesLoaded();

protected:
    QCoro::Task<> handle(LoadHouseEvent event) override;

private:
    QCoro::Task<> retryLoad();
    void publishHouses(std::vector<InfoHouse> houses);

    SalesBackend& api_;
    RecordList<HouseRecord> records_;
    // Counts loads and retries: only the latest one's failure schedules a retry.
    std::uint64_t loads_{0};
    LoadRetry retry_;
};

} // namespace marlowen
