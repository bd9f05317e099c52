/*
 * Builds a child of the application's root scope and registers a factory for its own
 * ServiceMessageCubit, which the getter fetches for QML.
 */
#include "pages/wrap_page/wrap_scope.h"

#include "blocs.h"
#include "pages/wrap_page/bloc/service_message_cubit.h"

#include <QQmlEngine>

namespace marlowen {

WrapScope::WrapScope(QObject* parent) : QObject{parent}
{
    scope_ = std::make_unique<BlocScope>(Blocs::rootScope());
    scope_->registerLazy<ServiceMessageCubit>([] { return std::make_unique<ServiceMessageCubit>(); });
}

WrapScope::~WrapScope() = default;

ServiceMessageCubit* WrapScope::serviceMessageCubit()
{
    auto* cubit = &scope_->get<ServiceMessageCubit>();
    // Tells QML that C++ keeps the cubit, so its garbage collector leaves it alone.
    QQmlEngine::setObjectOwnership(cubit, QQmlEngine::CppOwnership);
    return cubit;
}

} // namespace marlowen
