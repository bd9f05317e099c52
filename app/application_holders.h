#pragma once

// The application-wide state holders: the one list that BlocList registers and Blocs shows
// to QML. A new holder is its include and one line in the list.

#include "pages/apartment_selection_page/bloc/apartment_info_bloc.h"
#include "pages/apartment_selection_page/bloc/filter_data_bloc.h"
#include "pages/main_page/bloc/color_light_cubit.h"
#include "pages/main_page/bloc/load_house_bloc.h"
#include "pages/main_page/bloc/show_info_card_bloc.h"
#include "pages/main_page/bloc/show_menu_cubit.h"
#include "pages/section_page/bloc/load_section_bloc.h"
#include "pages/section_page/bloc/show_section_info_card_bloc.h"
#include "pages/wrap_page/bloc/service_message_cubit.h"
#include "services/write_port_command_cubit.h"

namespace marlowen {

class ComPortCommands;
class SalesBackend;

// A holder made without a service.
struct NoService;

} // namespace marlowen

// X(holder type, QML property of Blocs, the service it is made with), in the order of
// registration (the registry's order; each is created on its first lookup).
#define MARLOWEN_APPLICATION_HOLDERS(X)                              \
    X(ServiceMessageCubit, serviceMessageCubit, NoService)           \
    X(LoadHouseBloc, loadHouseBloc, SalesBackend)                    \
    X(WritePortCommandCubit, writePortCommandCubit, ComPortCommands) \
    X(ShowInfoCardBloc, showInfoCardBloc, NoService)                 \
    X(LoadSectionBloc, loadSectionBloc, SalesBackend)                \
    X(ShowSectionInfoCardBloc, showSectionInfoCardBloc, NoService)   \
    X(ShowMenuCubit, showMenuCubit, NoService)                       \
    X(ColorLightCubit, colorLightCubit, NoService)                   \
    X(ApartmentInfoBloc, apartmentInfoBloc, SalesBackend)            \
    X(FilterDataBloc, filterDataBloc, SalesBackend)
