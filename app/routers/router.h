#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "routers/route_args.h"
#include "routers/route_table.h"

#include <vector>

namespace marlowen {

// One child route of the root route "/" (from kRouteTable).
struct RouteDefinition {
    QString name; // "MainRoute"
    QString path; // "" for the initial route, otherwise the name in kebab case
    QUrl page;    // the page component
};

// The route table and the navigation stack below the root route. QML's WrapScreen follows
// the stack operations this object announces.
class AppRouter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the application root")
    Q_PROPERTY(QStringList stack READ stack NOTIFY stackChanged)
    Q_PROPERTY(int depth READ depth NOTIFY stackChanged)
    Q_PROPERTY(QString initialPage READ initialPage CONSTANT)
public:
    static constexpr auto kRootRouteName = "WrapRoute";
    static constexpr auto kRootPath = "/";

    explicit AppRouter(QObject* parent = nullptr);

    // "SectionRoute" -> "section-route"
    [[nodiscard]] static QString kebabCase(QStringView routeName);

    [[nodiscard]] const std::vector<RouteDefinition>& routes() const noexcept { return routes_; }
    [[nodiscard]] const RouteDefinition* route(const QString& name) const;
    [[nodiscard]] const RouteDefinition& initialRoute() const { return routes_.front(); }

    [[nodiscard]] QString initialPage() const { return initialRoute().page.toString(); }
    [[nodiscard]] QStringList stack() const { return stack_; }
    [[nodiscard]] int depth() const { return static_cast<int>(stack_.size()); }

    Q_INVOKABLE void push(const QString& routeName, const QVariantMap& arguments = {});
    void pushSection(const SectionRouteArgs& arguments) { push(QString::fromLatin1(routes::kSection), arguments.properties()); }
    Q_INVOKABLE void replaceAll(const QString& routeName, const QVariantMap& arguments = {});
    // Pages shown without a transition: the navigation stack takes no touch while one runs,
    // and the video screen's close circle must answer from the first moment.
    Q_INVOKABLE [[nodiscard]] bool showsAtOnce(const QString& page) const;
    Q_INVOKABLE void pop();
    // No page here ever refuses to close, so a forced pop is a pop.
    Q_INVOKABLE void forcedPop();

Q_SIGNALS:
    // Pages as texts: StackView loads a url only when it is given as a string.
    void pushRequested(const QString& page, const QVariantMap& properties);
    void replaceAllRequested(const QString& page, const QVariantMap& properties);
    void popRequested();
    void stackChanged();

private:
    std::vector<RouteDefinition> routes_;
    QStringList stack_;
};

} // namespace marlowen
