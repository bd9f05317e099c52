#include "bloc_list.h"

#include "pages/apartment_selection_page/bloc/apartment_info_bloc.h"
#include "pages/apartment_selection_page/bloc/filter_data_bloc.h"
#include "pages/main_page/bloc/color_light_cubit.h"
#include "pages/main_page/bloc/load_house_bloc.h"
#include "pages/main_page/bloc/show_info_card_bloc.h"
#include "pages/section_page/bloc/load_section_bloc.h"
#include "pages/section_page/bloc/show_section_info_card_bloc.h"
#include "pages/main_page/bloc/show_menu_cubit.h"
#include "pages/wrap_page/bloc/service_message_cubit.h"
#include "services/com_port_commands.h"
#include "services/write_port_command_cubit.h"

#include <stdexcept>

namespace marlowen {

namespace {
// A service the holder cannot work without; a missing one is a start-up fault.
template <class Service>
Service& required(Service* service, const char* holder)
{
    if (service == nullptr) {
        throw std::logic_error(std::string(holder) + ": its service was not given to BlocList");
    }
    return *service;
}
} // namespace

void BlocList::initBloc(BlocScope& scope) const
{
    scope.registerLazy<ServiceMessageCubit>([] { return std::make_unique<ServiceMessageCubit>(); });
    scope.registerLazy<LoadHouseBloc>([api = dependencies_.salesBackend, screens = dependencies_.screens] { return std::make_unique<LoadHouseBloc>(required(api, "LoadHouseBloc"), screens); });
    scope.registerLazy<WritePortCommandCubit>([link = dependencies_.comPortCommands] { return std::make_unique<WritePortCommandCubit>(required(link, "WritePortCommandCubit")); });
    scope.registerLazy<ShowInfoCardBloc>([] { return std::make_unique<ShowInfoCardBloc>(); });
    scope.registerLazy<LoadSectionBloc>([api = dependencies_.salesBackend, screens = dependencies_.screens] { return std::make_unique<LoadSectionBloc>(required(api, "LoadSectionBloc"), screens); });
    scope.registerLazy<ShowSectionInfoCardBloc>([] { return std::make_unique<ShowSectionInfoCardBloc>(); });
    scope.registerLazy<ShowMenuCubit>([] { return std::make_unique<ShowMenuCubit>(); });
    scope.registerLazy<ColorLightCubit>([] { return std::make_unique<ColorLightCubit>(); });
    scope.registerLazy<ApartmentInfoBloc>([api = dependencies_.salesBackend, screens = dependencies_.screens] { return std::make_unique<ApartmentInfoBloc>(required(api, "ApartmentInfoBloc"), screens); });
    scope.registerLazy<FilterDataBloc>([api = dependencies_.salesBackend, screens = dependencies_.screens] { return std::make_unique<FilterDataBloc>(required(api, "FilterDataBloc"), screens); });
}

} // namespace marlowen
