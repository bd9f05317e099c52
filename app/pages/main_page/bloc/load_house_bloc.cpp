#include "pages/main_page/bloc/load_house_bloc.h"

#include "pages/main_page/house_record.h"
#include "services/server_api.h"

namespace marlowen {

LoadHouseBloc::LoadHouseBloc(ServerApi& api, QObject* parent)
    : Bloc{QStringLiteral("LoadHouseBloc"), LoadHouseInitial{}, parent}, api_{api}
{
}

LoadHouseBloc::~LoadHouseBloc() = default;

QVariantList LoadHouseBloc::housesForQml() const
{
    QVariantList list;
    for (HouseRecord* record : houses())
        list.append(QVariant::fromValue(record));
    return list;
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
    records_.replace(loadedState.houses, this, [&] { publish(std::move(loadedState)); });
    Q_EMIT housesLoaded();
}

} // namespace marlowen
