#include "pages/menu_page/menu_entries.h"

#include "routers/navigation.h"
#include "routers/router.h"

#include <QQmlEngine>
#include <QVariantMap>

namespace marlowen {

MenuEntries* MenuEntries::create(QQmlEngine* engine, QJSEngine* /*scriptEngine*/)
{
    return new MenuEntries(engine);
}

std::vector<MenuEntry> MenuEntries::entries()
{
    const std::vector<MenuEntry> all{
        {QStringLiteral("Генплан"), QStringLiteral("MainRoute"), false},
        {QStringLiteral("О квартале"), QStringLiteral("AboutProjectRoute"), false},
        {QStringLiteral("Подбор квартиры"), QStringLiteral("ApartmentSelectionRoute"), false},
        {QStringLiteral("Видео «Marlowen»"), QStringLiteral("VideoPlayerRoute"), true},
    };
    // An entry appears once its screen is in the route table; the order stays.
    const AppRouter probe;
    std::vector<MenuEntry> present;
    for (const MenuEntry& entry : all) {
        if (probe.route(entry.route) != nullptr) {
            present.push_back(entry);
        }
    }
    return present;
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
