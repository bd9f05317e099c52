#include "pages/apartment_selection_page/bloc/filter_data_bloc.h"

#include "services/server_api.h"

namespace marlowen {

FilterDataBloc::FilterDataBloc(ServerApi& api, QObject* parent)
    : Bloc{QStringLiteral("FilterDataBloc"), FilterDataInitial{}, parent}, api_{api}
{
}

const Facets* FilterDataBloc::facets() const
{
    const auto* loadedState{std::get_if<FilterDataLoaded>(&state())};
    return loadedState != nullptr ? &loadedState->data.facets : nullptr;
}

QCoro::Task<> FilterDataBloc::handle(FilterDataEvent /*event*/)
{
    publish(FilterDataLoading{});
    // A failure passes on (reported, nothing more published).
    std::optional<FilterDataModel> data = co_await guard(api_.getFilterData());
    if (data) {
        publish(FilterDataLoaded{std::move(*data)});
    }
}

} // namespace marlowen
