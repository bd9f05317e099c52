/*
 * Serves QML's reads of the holder property: the getter goes through holder() to the root scope,
 * which creates the holder on first lookup. The scope pointer is borrowed and must be cleared or
 * replaced before that scope is destroyed.
 */
#include "core/blocs.h"

#include "pages/wrap_page/bloc/service_message_cubit.h"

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

// Defined here and not in the header, since the lookup needs the complete holder type, which the
// header only forward-declares.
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

} // namespace marlowen
