#pragma once

#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace marlowen {

class AppRouter;

// QML's door to the application's router: screens call Navigation.push("MenuRoute") and
// the like; WrapScreen turns the router's announcements into page changes.
class Navigation : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QStringList stack READ stack NOTIFY stackChanged)
public:
    static Navigation* create(QQmlEngine* engine, QJSEngine* scriptEngine);

    // The router of the mounted application; null before the root is mounted.
    static void setRouter(AppRouter* router);
    [[nodiscard]] static AppRouter* router();

    [[nodiscard]] QStringList stack() const;

    Q_INVOKABLE void push(const QString& routeName, const QVariantMap& arguments = {});
    Q_INVOKABLE void replaceAll(const QString& routeName, const QVariantMap& arguments = {});
    Q_INVOKABLE void pop();
    Q_INVOKABLE void forcedPop();

Q_SIGNALS:
    void stackChanged();

private:
    explicit Navigation(QObject* parent = nullptr);
};

} // namespace marlowen
