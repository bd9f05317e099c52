/*
 * Loads the sections of a house, first on request in handle and then, after a failure, in
 * retryLoad when retry_ calls for it. Each attempt takes a ticket from loads_ before it waits and
 * compares it afterwards to learn whether a later one has begun. houseId_ carries the house over
 * to a retry, which has no event to read it from.
 */
#include "pages/section_page/bloc/load_section_bloc.h"

#include "pages/section_page/section_record.h"
#include "services/sales_backend.h"

namespace marlowen {

LoadSectionBloc::LoadSectionBloc(SalesBackend& api, ScreenPresence* presence, QObject* parent)
    : Bloc{QStringLiteral("LoadSectionBloc"), LoadSectionInitial{}, parent},
      api_{api},
      retry_{QStringLiteral("sections"), QStringLiteral("SectionRoute"), presence, [this] {
                 // A retry that comes due after closing starts nothing.
                 if (!isClosed()) {
                     detail::runHandler(retryLoad(), holderName());
                 }
             }}
{
}

LoadSectionBloc::~LoadSectionBloc() = default;

QVariantList LoadSectionBloc::sectionsForQml() const
{
    QVariantList list;
    for (SectionRecord* record : sections())
        list.append(QVariant::fromValue(record));
    return list;
}

QCoro::Task<> LoadSectionBloc::handle(LoadSectionEvent event)
{
    const auto& query = std::get<QueryLoadSectionEvent>(event);
    retry_.cancel();
    const std::uint64_t ticket{++loads_};
    houseId_ = query.houseId;
    // Leaving the loaded state makes sections() empty at once, so the previous house's sections
    // are not offered while the new ones load.
    publish(LoadSectionInitial{});
    // A failure passes on: the holder reports it and stays in LoadSectionInitial.
    std::vector<InfoSection> sections;
    try {
        // Awaited into a plain variable: GCC 12 mishandles co_await inside a braced initialiser.
        sections = co_await guard(api_.getSections(query.houseId));
    } catch (const std::exception&) {
        // An overtaken load still throws, but leaves the retry schedule to the newer one.
        if (ticket == loads_) {
            retry_.failed();
        }
        throw;
    }
    if (ticket == loads_) {
        retry_.succeeded();
    }
    publishSections(std::move(sections));
}

QCoro::Task<> LoadSectionBloc::retryLoad()
{
    const std::uint64_t ticket{++loads_};
    std::vector<InfoSection> sections;
    try {
        // The house is copied into the lambda, so this read keeps its house even if a newer load
        // changes houseId_.
        sections = co_await guard(startRead(true, [this, house = houseId_] { return api_.getSections(house); }));
    } catch (const std::exception&) {
        if (ticket == loads_) {
            retry_.failed(); // still nothing to show
        }
        // Ends quietly, unlike handle, which passes the error on.
        co_return;
    }
    if (ticket != loads_) {
        co_return; // the screen loaded again meanwhile
    }
    retry_.succeeded();
    publishSections(std::move(sections));
}

void LoadSectionBloc::publishSections(std::vector<InfoSection> sections)
{
    LoadedSectionState loadedState{std::move(sections)};
    if (LoadSectionState{loadedState} == state()) {
        return;
    }
    records_.replace(loadedState.sections, this, [&] { publish(std::move(loadedState)); });
}

} // namespace marlowen
