/*
 * Registers the service message holder with the given scope, which creates it on first lookup.
 */
#include "core/bloc_list.h"

#include "pages/wrap_page/bloc/service_message_cubit.h"

namespace marlowen {

void BlocList::initBloc(BlocScope& scope) const
{
    scope.registerLazy<ServiceMessageCubit>([] { return std::make_unique<ServiceMessageCubit>(); });
}

} // namespace marlowen
