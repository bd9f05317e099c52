/*
 * Names the holder and starts it in its single state.
 */
#include "pages/main_page/bloc/show_menu_cubit.h"

namespace marlowen {

ShowMenuCubit::ShowMenuCubit(QObject* parent)
    : Cubit{QStringLiteral("ShowMenuCubit"), ShowMenuInitial{}, parent}
{
}

} // namespace marlowen
