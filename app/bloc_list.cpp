/*
 * Expands the holder list into lazy registrations: initBloc makes one registerHolder call per
 * entry, which picks at compile time how the holder is built from its listed service. A null
 * service passes registration and throws std::logic_error only when its holder is first looked up.
 */
#include "bloc_list.h"

#include "application_holders.h"
#include "services/com_port_commands.h"
#include "services/sales_backend.h"

#include <stdexcept>
#include <type_traits>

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

template <class Service>
Service* serviceOf(const BlocDependencies& dependencies)
{
    if constexpr (std::is_same_v<Service, SalesBackend>) {
        return dependencies.salesBackend;
    } else {
        // A new service type in the list stops the build here until it gets a branch.
        static_assert(std::is_same_v<Service, ComPortCommands>, "a holder's service is one of BlocDependencies");
        return dependencies.comPortCommands;
    }
}

template <class Holder, class Service>
void registerHolder(BlocScope& scope, const BlocDependencies& dependencies, const char* name)
{
    if constexpr (std::is_same_v<Service, NoService>) {
        scope.registerLazy<Holder>([] { return std::make_unique<Holder>(); });
    } else if constexpr (std::is_same_v<Service, SalesBackend>) {
        // The loaders send a failed load again while their screen is shown.
        scope.registerLazy<Holder>([service = serviceOf<Service>(dependencies), screens = dependencies.screens, name] { return std::make_unique<Holder>(required(service, name), screens); });
    } else {
        // Captures the pointer itself, not the dependencies reference, because the lambda runs
        // long after this call has returned.
        scope.registerLazy<Holder>([service = serviceOf<Service>(dependencies), name] { return std::make_unique<Holder>(required(service, name)); });
    }
}
} // namespace

void BlocList::initBloc(BlocScope& scope) const
{
// The ShowMenuCubit entry, for example, becomes registerHolder<ShowMenuCubit, NoService>(scope,
// dependencies_, "ShowMenuCubit").
#define MARLOWEN_REGISTER_HOLDER(Holder, property, Service) registerHolder<Holder, Service>(scope, dependencies_, #Holder);
    MARLOWEN_APPLICATION_HOLDERS(MARLOWEN_REGISTER_HOLDER)
#undef MARLOWEN_REGISTER_HOLDER
}

} // namespace marlowen
