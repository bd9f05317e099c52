/*
 * Answers from the top of the router's stack and passes each stack change on as changed(); with no
 * router nothing is shown.
 */
#include "routers/route_presence.h"

#include "routers/router.h"

namespace marlowen {

RoutePresence::RoutePresence(AppRouter* router, QObject* parent) : ScreenPresence{parent}, router_{router}
{
    connect(router, &AppRouter::stackChanged, this, &ScreenPresence::changed);
}

bool RoutePresence::isShown(const QString& route) const
{
    return router_ && !router_->stack().isEmpty() && router_->stack().constLast() == route;
}

} // namespace marlowen
