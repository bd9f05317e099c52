/*
 * Runs the light, highlight and navigation steps of one touch back to back. The object holds no
 * state of its own: each step looks up the root scope or the router at the moment of the call, and
 * where that lookup gives null the step is skipped while the others still run.
 */
#include "widgets/screen_actions/screen_actions.h"

#include "blocs.h"
#include "core/bloc_scope.h"
#include "pages/main_page/bloc/color_light_cubit.h"
#include "routers/navigation.h"
#include "routers/router.h"
#include "services/write_port_command_cubit.h"

#include <QQmlEngine>

namespace marlowen {

ScreenActions::ScreenActions(QObject* parent) : QObject{parent} {}

ScreenActions* ScreenActions::create(QQmlEngine* engine, QJSEngine* /*scriptEngine*/)
{
    // The engine is the parent, so the object is destroyed with it.
    return new ScreenActions(engine);
}

void ScreenActions::clearHighlights()
{
    if (BlocScope* scope = Blocs::rootScope()) {
        scope->get<ColorLightCubit>().changeColorLight(false, false, ColorLightCubit::kEveryOverlay);
    }
}

void ScreenActions::allLights(bool on)
{
    if (BlocScope* scope = Blocs::rootScope()) {
        scope->get<WritePortCommandCubit>().writeCommandDisableEnableAllInPort(on);
    }
}

AppRouter* ScreenActions::router()
{
    return Navigation::router();
}

void ScreenActions::menuItem(const QString& routeName) const
{
    if (AppRouter* r = router()) {
        r->replaceAll(routeName);
    }
    // Here the page changes first and the resets follow; back() and chooseSection() reset before
    // they navigate.
    clearHighlights();
    allLights(false);
}

void ScreenActions::openMenu() const
{
    if (AppRouter* r = router()) {
        r->push(QString::fromLatin1(routes::kMenu));
    }
}

void ScreenActions::menuButton() const
{
    openMenu();
    allLights(false);
}

void ScreenActions::back() const
{
    allLights(false);
    clearHighlights();
    if (AppRouter* r = router()) {
        r->forcedPop();
    }
}

void ScreenActions::chooseSection(qint64 homeId, const QString& numberHome) const
{
    allLights(false);
    clearHighlights();
    if (AppRouter* r = router()) {
        r->pushSection(SectionRouteArgs{homeId, numberHome});
    }
}

void ScreenActions::housesLoaded() const
{
    clearHighlights();
    // The one sequence here that switches the lights on.
    allLights(true);
}

} // namespace marlowen
