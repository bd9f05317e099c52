#include "pages/section_page/bloc/load_section_bloc.h"

#include "pages/section_page/section_record.h"
#include "services/server_api.h"

namespace marlowen {

LoadSectionBloc::LoadSectionBloc(ServerApi& api, QObject* parent)
    : Bloc{QStringLiteral("LoadSectionBloc"), LoadSectionInitial{}, parent}, api_{api}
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
    publish(LoadSectionInitial{});
    // A failure passes on: the holder reports it and stays in LoadSectionInitial.
    // Awaited into a plain variable first: GCC 12 mishandles co_await inside a braced initialiser.
    std::vector<InfoSection> sections = co_await guard(api_.getSections(query.houseId));
    LoadedSectionState loadedState{std::move(sections)};
    if (LoadSectionState{loadedState} == state()) {
        co_return;
    }
    records_.replace(loadedState.sections, this, [&] { publish(std::move(loadedState)); });
}

} // namespace marlowen
