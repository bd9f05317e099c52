#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace marlowen {

class BlocScope;
class AppRouter;

// The sequences that the shared controls run: light commands, highlight resets and page
// changes, each in its fixed order. QML calls one of these per touch.
class ScreenActions : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static ScreenActions* create(QQmlEngine* engine, QJSEngine* scriptEngine);
    explicit ScreenActions(QObject* parent = nullptr);

    // A main-menu entry: the stack becomes that route alone, highlights cleared, lights off.
    Q_INVOKABLE void menuItem(const QString& routeName) const;
    // The app bar's logo (and the apartment screens' header logos): open the menu.
    Q_INVOKABLE void openMenu() const;
    // The app bar's menu button: open the menu, lights off; highlights stay.
    Q_INVOKABLE void menuButton() const;
    // The back button: lights off, highlights cleared, forced pop.
    Q_INVOKABLE void back() const;
    // The house card's "Выбрать корпус": lights off, highlights cleared, open the sections.
    Q_INVOKABLE void chooseSection(qint64 homeId, const QString& numberHome) const;
    // The master plan received its houses (also none): highlights cleared, all lights on.
    Q_INVOKABLE void housesLoaded() const;

private:
    static void clearHighlights();
    static void allLights(bool on);
    [[nodiscard]] static AppRouter* router();
};

} // namespace marlowen
