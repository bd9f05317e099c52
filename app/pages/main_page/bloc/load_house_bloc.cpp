/*
 * Loads the houses through two coroutines: handle for a load the screen asks for, retryLoad for
 * one that retry_ starts. Both take a ticket from loads_ before they wait, and compare it
 * afterwards to learn whether a later attempt has begun. Successful results go through
 * publishHouses, which swaps the records and the state together.
 */
#include "pages/main_page/bloc/load_house_bloc.h"

#include "pages/main_page/house_record.h"
#include "services/sales_backend.h"

namespace marlowen {

LoadHouseBloc::LoadHouseBloc(SalesBackend& api, ScreenPresence* presence, QObject* parent)
    : Bloc{QStringLiteral("LoadHouseBloc"), LoadHouseInitial{}, parent},
      api_{api},
      retry_{QStringLiteral("houses"), QStringLiteral("MainRoute"), presence, [this] {
                 // A retry that comes due after the holder was closed must not start a new
                 // coroutine.
                 if (!isClosed()) {
                     detail::runHandler(retryLoad(), holderName());
                 }
             }}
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
    retry_.cancel();
    const std::uint64_t ticket{++loads_};
    publish(LoadingHouseState{});
    std::vector<InfoHouse> houses;
    bool failed{false};
    try {
        houses = co_await guard(api_.getHouse());
    } catch (const std::exception&) {
        houses.clear(); // unreachable back-end, error status or undecodable answer: empty plan
        failed = true;
    }
    // Only the newest attempt reports to retry_: if load 2 starts while load 1 waits, the outcome
    // of 1 does not touch the retry schedule.
    if (ticket == loads_) {
        failed ? retry_.failed() : retry_.succeeded();
    }
    publishHouses(std::move(houses));
}

QCoro::Task<> LoadHouseBloc::retryLoad()
{
    const std::uint64_t ticket{++loads_};
    std::vector<InfoHouse> houses;
    try {
        houses = co_await guard(startRead(true, [this] { return api_.getHouse(); }));
    } catch (const std::exception&) {
        if (ticket == loads_) {
            retry_.failed(); // the empty plan stays as it is
        }
        co_return;
    }
    if (ticket != loads_) {
        co_return; // the screen loaded again meanwhile
    }
    retry_.succeeded();
    publishHouses(std::move(houses));
}

void LoadHouseBloc::publishHouses(std::vector<InfoHouse> houses)
{
    LoadedHouseState loadedState{std::move(houses)};
    // This matters for a retry that succeeds with no houses: the empty plan stays, and its records
    // are not replaced.
    if (LoadHouseState{loadedState} == state()) {
        return; // the same houses are already on the plan
    }
    records_.replace(loadedState.houses, this, [&] { publish(std::move(loadedState)); });
    Q_EMIT housesLoaded();
}

} // namespace marlowen
