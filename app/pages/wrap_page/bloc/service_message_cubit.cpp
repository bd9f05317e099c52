/*
 * Names the cubit and starts it in the only state its variant allows.
 */
#include "pages/wrap_page/bloc/service_message_cubit.h"

namespace marlowen {

ServiceMessageCubit::ServiceMessageCubit(QObject* parent)
    : Cubit{QStringLiteral("ServiceMessageCubit"), ServiceMessageInitial{}, parent}
{
}

} // namespace marlowen
