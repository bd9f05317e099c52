/*
 * Forwards QML's navigation calls to the current router and repeats that router's stack changes as
 * its own signal. The router and this singleton may appear in either order, so create() and
 * setRouter() each make the connection when the other side is already there. Both pointers are
 * QPointers and turn null when their object dies. Without a router the calls do nothing and the
 * stack reads as empty.
 */
#include "routers/navigation.h"

#include "routers/router.h"

#include <QPointer>
#include <QQmlEngine>

namespace marlowen {

namespace {
QPointer<AppRouter> currentRouter;
QPointer<Navigation> navigationInstance;
} // namespace

Navigation::Navigation(QObject* parent) : QObject{parent} {}

Navigation* Navigation::create(QQmlEngine* engine, QJSEngine* /*scriptEngine*/)
{
    auto* navigation = new Navigation(engine);
    navigationInstance = navigation;
    if (currentRouter) {
        QObject::connect(currentRouter, &AppRouter::stackChanged, navigation, &Navigation::stackChanged);
    }
    return navigation;
}

void Navigation::setRouter(AppRouter* router)
{
    currentRouter = router;
    if (router && navigationInstance) {
        QObject::connect(router, &AppRouter::stackChanged, navigationInstance, &Navigation::stackChanged);
        // QML may have read an empty stack before the router came; this makes its bindings read
        // again.
        Q_EMIT navigationInstance->stackChanged();
    }
}

AppRouter* Navigation::router()
{
    return currentRouter;
}

QStringList Navigation::stack() const
{
    return currentRouter ? currentRouter->stack() : QStringList{};
}

void Navigation::push(const QString& routeName, const QVariantMap& arguments)
{
    if (currentRouter) {
        currentRouter->push(routeName, arguments);
    }
}

void Navigation::replaceAll(const QString& routeName, const QVariantMap& arguments)
{
    if (currentRouter) {
        currentRouter->replaceAll(routeName, arguments);
    }
}

void Navigation::pop()
{
    if (currentRouter) {
        currentRouter->pop();
    }
}

void Navigation::forcedPop()
{
    if (currentRouter) {
        currentRouter->forcedPop();
    }
}

} // namespace marlowen
