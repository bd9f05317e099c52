#pragma once

#include "core/bloc.h"
#include "core/record_list.h"
#include "models/info_house.h"

#include <QList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <variant>
#include <vector>

namespace marlowen {

class ServerApi;
class HouseRecord;

}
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

// Loads the houses of the master plan. Every failure becomes an empty plan.
class LoadHouseBloc : public Bloc<LoadHouseEvent, LoadHouseState> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Found through Blocs")
    Q_PROPERTY(bool loaded READ loaded NOTIFY stateChanged)
    Q_PROPERTY(QVariantList houses READ housesForQml NOTIFY stateChanged)
public:
    explicit LoadHouseBloc(ServerApi& api, QObject* parent = nullptr);
    ~LoadHouseBloc() override; // out of line: HouseRecord is complete only there

    Q_INVOKABLE void queryLoadHouse() { add(QueryLoadHouseEvent{}); }

    [[nodiscard]] bool loaded() const { return std::holds_alternative<LoadedHouseState>(state()); }
    // The houses of the current LoadedHouseState, for QML; empty in any other state.
    [[nodiscard]] QList<HouseRecord*> houses() const { return loaded() ? records_.items() : QList<HouseRecord*>{}; }
    // The same as a plain list for QML: Qt 6.4's qmllint cannot read a list of record pointers.
    [[nodiscard]] QVariantList housesForQml() const;

Q_SIGNALS:
    // A new LoadedHouseState was published (also an empty one).
    void housesLoaded();

protected:
    QCoro::Task<> handle(LoadHouseEvent event) override;

private:
    ServerApi& api_;
    RecordList<HouseRecord> records_;
};

} // namespace marlowen
