/*
 * Resolves holders by type: a lookup searches its own registrations, creates the instance if it is
 * still missing, and otherwise climbs to the parent scope.
 */
#include "core/bloc_scope.h"

namespace marlowen {

BlocScope::~BlocScope()
{
    // Close in reverse order of registration, like nested providers going away.
    for (auto it = registrations_.rbegin(); it != registrations_.rend(); ++it) {
        if (it->instance) {
            // Closed while still whole, so close() runs before any destructor does.
            it->instance->close();
            it->instance.reset();
        }
    }
}

QStringList BlocScope::registeredNames() const
{
    QStringList names;
    for (const Registration& registration : registrations_) {
        names << registration.name;
    }
    return names;
}

const BlocScope::Registration* BlocScope::find(std::type_index type) const
{
    // The first match wins: a second registration of the same type is never reached.
    for (const Registration& registration : registrations_) {
        if (registration.type == type) {
            return &registration;
        }
    }
    return nullptr;
}

StateHolder& BlocScope::lookup(std::type_index type, const char* typeName) const
{
    if (const Registration* registration = find(type)) {
        if (!registration->instance) {
            // If create() throws, the instance stays empty and the next lookup tries again.
            registration->instance = registration->create();
        }
        return *registration->instance;
    }
    if (parent_ != nullptr) {
        return parent_->lookup(type, typeName);
    }
    throw HolderNotFound(std::string("no state holder of type ") + typeName + " is registered above this screen");
}

} // namespace marlowen
