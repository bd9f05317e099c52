#include "pages/main_page/bloc/load_house_bloc.h"

#include "pages/main_page/house_record.h"
#include "services/server_api.h"

namespace marlowen {

LoadHouseBloc::LoadHouseBloc(ServerApi& api, QObject* parent)
    : Bloc{QStringLiteral("LoadHouseBloc"), LoadHouseInitial{}, parent}, api_{api}
{
}

LoadHouseBloc::~LoadHouseBloc()
{
    qDeleteAll(records_);
}

QCoro::Task<> LoadHouseBloc::handle(LoadHouseEvent /*event*/)
{
    publish(LoadingHouseState{});
    std::vector<InfoHouse> houses;
    try {
        houses = co_await guard(api_.getHouse());
    } catch (const std::exception&) {
        houses.clear(); // unreachable back-end, error status or undecodable answer: empty plan
    }
    LoadedHouseState loadedState{std::move(houses)};
    if (LoadHouseState{loadedState} == state()) {
        co_return; // the same houses are already on the plan
    }
    // The records QML sees change together with the state; the old ones go once QML let go.
    QList<HouseRecord*> previous = std::exchange(records_, {});
    for (const InfoHouse& house : loadedState.houses) {
        records_ << new HouseRecord(house, this);
    }
    publish(std::move(loadedState));
    for (HouseRecord* record : previous) {
        record->deleteLater();
    }
    Q_EMIT housesLoaded();
}

} // namespace marlowen
