/*
 * Derives the main menu from the route table: a route appears by having a label there, and its
 * place follows the table's order. entriesForQml repackages the same entries as maps.
 */
#include "pages/menu_page/menu_entries.h"

#include "routers/route_table.h"

#include <QQmlEngine>
#include <QVariantMap>

namespace marlowen {

// The engine becomes the QObject parent, so the object lives no longer than the engine.
MenuEntries* MenuEntries::create(QQmlEngine* engine, QJSEngine* /*scriptEngine*/)
{
    return new MenuEntries(engine);
}

std::vector<MenuEntry> MenuEntries::entries()
{
    std::vector<MenuEntry> menu;
    for (const RouteTableEntry& route : kRouteTable) {
        if (route.menuLabel != nullptr) {
            menu.push_back({QString::fromUtf8(route.menuLabel), QString::fromLatin1(route.name), route.menuIsVideo});
        }
    }
    return menu;
}

QVariantList MenuEntries::entriesForQml() const
{
    QVariantList list;
    for (const MenuEntry& entry : entries()) {
        list << QVariantMap{{QStringLiteral("label"), entry.label}, {QStringLiteral("route"), entry.route}, {QStringLiteral("isVideo"), entry.isVideo}};
    }
    return list;
}

} // namespace marlowen
