#include "blocs.h"

#include "pages/apartment_selection_page/bloc/apartment_info_bloc.h"
#include "pages/apartment_selection_page/bloc/filter_data_bloc.h"
#include "pages/main_page/bloc/color_light_cubit.h"
#include "pages/main_page/bloc/load_house_bloc.h"
#include "pages/main_page/bloc/show_info_card_bloc.h"
#include "pages/section_page/bloc/load_section_bloc.h"
#include "pages/section_page/bloc/show_section_info_card_bloc.h"
#include "pages/main_page/bloc/show_menu_cubit.h"
#include "pages/wrap_page/bloc/service_message_cubit.h"
#include "services/write_port_command_cubit.h"

#include <QQmlEngine>

namespace marlowen {

namespace {
BlocScope* currentRootScope = nullptr;
} // namespace

Blocs::Blocs(QObject* parent) : QObject{parent} {}

Blocs* Blocs::create(QQmlEngine* engine, QJSEngine* /*scriptEngine*/)
{
    return new Blocs(engine);
}

void Blocs::setRootScope(BlocScope* scope)
{
    currentRootScope = scope;
}

BlocScope* Blocs::rootScope()
{
    return currentRootScope;
}

template <class Holder>
Holder* Blocs::holder() const
{
    if (currentRootScope == nullptr) {
        return nullptr;
    }
    auto* instance = &currentRootScope->get<Holder>();
    // The scope owns its holders; QML must never collect them.
    QQmlEngine::setObjectOwnership(instance, QQmlEngine::CppOwnership);
    return instance;
}

ServiceMessageCubit* Blocs::serviceMessageCubit() const
{
    return holder<ServiceMessageCubit>();
}

WritePortCommandCubit* Blocs::writePortCommandCubit() const
{
    return holder<WritePortCommandCubit>();
}

ShowMenuCubit* Blocs::showMenuCubit() const
{
    return holder<ShowMenuCubit>();
}

ColorLightCubit* Blocs::colorLightCubit() const
{
    return holder<ColorLightCubit>();
}

ApartmentInfoBloc* Blocs::apartmentInfoBloc() const
{
    return holder<ApartmentInfoBloc>();
}

FilterDataBloc* Blocs::filterDataBloc() const
{
    return holder<FilterDataBloc>();
}

LoadHouseBloc* Blocs::loadHouseBloc() const
{
    return holder<LoadHouseBloc>();
}

ShowInfoCardBloc* Blocs::showInfoCardBloc() const
{
    return holder<ShowInfoCardBloc>();
}

LoadSectionBloc* Blocs::loadSectionBloc() const
{
    return holder<LoadSectionBloc>();
}

ShowSectionInfoCardBloc* Blocs::showSectionInfoCardBloc() const
{
    return holder<ShowSectionInfoCardBloc>();
}

} // namespace marlowen
