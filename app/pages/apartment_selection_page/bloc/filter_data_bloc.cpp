/*
 * Turns a request for the filter facets into published states: loading at once, loaded when the
 * backend answers with data. A retry runs the same load() but publishes no loading state and keeps
 * its failure to itself. Both draw their number from one counter.
 */
#include "pages/apartment_selection_page/bloc/filter_data_bloc.h"

#include "services/sales_backend.h"

namespace marlowen {

FilterDataBloc::FilterDataBloc(SalesBackend& api, ScreenPresence* presence, QObject* parent)
    : Bloc{QStringLiteral("FilterDataBloc"), FilterDataInitial{}, parent},
      api_{api},
      retry_{QStringLiteral("filter facets"), QStringLiteral("ApartmentSelectionRoute"), presence, [this] {
                 if (!isClosed()) {
                     detail::runHandler(load(true), holderName());
                 }
             }}
{
}

const Facets* FilterDataBloc::facets() const
{
    // The pointer leads into the current state, so it must not be kept across the next publish.
    const auto* loadedState{std::get_if<FilterDataLoaded>(&state())};
    return loadedState != nullptr ? &loadedState->data.facets : nullptr;
}

QCoro::Task<> FilterDataBloc::handle(FilterDataEvent /*event*/)
{
    retry_.cancel();
    publish(FilterDataLoading{});
    co_await load(false);
}

QCoro::Task<> FilterDataBloc::load(bool retrying)
{
    const std::uint64_t ticket{++loads_};
    // A failure of the panel's own request passes on (reported, nothing more published); a
    // retry's is left to the retry.
    std::optional<FilterDataModel> data;
    try {
        data = co_await guard(startRead(retrying, [this] { return api_.getFilterData(); }));
    } catch (const std::exception&) {
        // With loads 1 and 2 running, a failure of load 1 finds the counter at 2 and schedules
        // nothing.
        if (ticket == loads_) {
            retry_.failed();
        }
        if (!retrying) {
            throw;
        }
        co_return;
    }
    // An answer without data is also reported as a success, though nothing is published for it.
    if (ticket == loads_) {
        retry_.succeeded();
    } else if (retrying) {
        co_return; // the panel asked again meanwhile
    }
    if (data) {
        publish(FilterDataLoaded{std::move(*data)});
    }
}

} // namespace marlowen
