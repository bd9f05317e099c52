/*
 * Holds the one root scope pointer that the holder getters read. It is borrowed, so it must be
 * cleared or replaced before its scope is destroyed.
 */
#include "blocs.h"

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

void Blocs::keepOutOfQmlsHands(QObject* holder)
{
    QQmlEngine::setObjectOwnership(holder, QQmlEngine::CppOwnership);
}

} // namespace marlowen
