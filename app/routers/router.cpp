/*
 * Keeps the list of routes and the names of the open ones, and announces each change as a signal
 * for the page view to follow. The stack always holds at least one name: it starts with the
 * initial route, replaceAll() leaves one and pop() refuses to remove the last. Each operation
 * changes the stack first, then asks for the page change, then emits stackChanged, so listeners
 * already read the new stack.
 */
#include "routers/router.h"

#include "core/developer_log.h"

namespace marlowen {

namespace {
QUrl pageUrl(const char* relativePath)
{
    return QUrl{QStringLiteral("qrc:/qt/qml/Marlowen/") + QString::fromLatin1(relativePath)};
}
} // namespace

AppRouter::AppRouter(QObject* parent) : QObject{parent}
{
    // Children of the root route; the first is the initial one.
    for (const RouteTableEntry& entry : kRouteTable) {
        const QString routeName = QString::fromLatin1(entry.name);
        // The list is still empty for the first entry only, which gives MainRoute the path "" and
        // MenuRoute "menu-route".
        routes_.push_back({routeName, routes_.empty() ? QString{} : kebabCase(routeName), pageUrl(entry.page)});
    }
    stack_ << initialRoute().name;
}

QString AppRouter::kebabCase(QStringView routeName)
{
    QString result;
    for (qsizetype i = 0; i < routeName.size(); ++i) {
        const QChar c = routeName.at(i);
        if (c.isUpper()) {
            if (i > 0) {
                result += QLatin1Char('-');
            }
            result += c.toLower();
        } else {
            result += c;
        }
    }
    return result;
}

// The list is filled in the constructor and not changed afterwards, so the pointer stays good as
// long as the router lives.
const RouteDefinition* AppRouter::route(const QString& name) const
{
    for (const RouteDefinition& definition : routes_) {
        if (definition.name == name) {
            return &definition;
        }
    }
    return nullptr;
}

void AppRouter::push(const QString& routeName, const QVariantMap& arguments)
{
    const RouteDefinition* definition = route(routeName);
    // An unknown name leaves the stack and the page as they were.
    if (definition == nullptr) {
        devLog(QStringLiteral("No route named %1").arg(routeName));
        return;
    }
    stack_ << routeName;
    Q_EMIT pushRequested(definition->page.toString(), arguments);
    Q_EMIT stackChanged();
}

bool AppRouter::showsAtOnce(const QString& page) const
{
    const RouteDefinition* video = route(QStringLiteral("VideoPlayerRoute"));
    return video != nullptr && video->page.toString() == page;
}

void AppRouter::replaceAll(const QString& routeName, const QVariantMap& arguments)
{
    const RouteDefinition* definition = route(routeName);
    if (definition == nullptr) {
        devLog(QStringLiteral("No route named %1").arg(routeName));
        return;
    }
    stack_ = QStringList{routeName};
    Q_EMIT replaceAllRequested(definition->page.toString(), arguments);
    Q_EMIT stackChanged();
}

void AppRouter::pop()
{
    // The last page stays: below it there is only the root route.
    if (stack_.size() <= 1) {
        return;
    }
    stack_.removeLast();
    Q_EMIT popRequested();
    Q_EMIT stackChanged();
}

void AppRouter::forcedPop()
{
    pop();
}

} // namespace marlowen
