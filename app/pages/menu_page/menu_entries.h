#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <vector>

class QQmlEngine;
class QJSEngine;

namespace marlowen {

// One entry of the main menu.
struct MenuEntry {
    QString label;
    QString route;
    bool isVideo{false}; // shows a play sign after its label
};

// The main menu's entries in order: the routes of kRouteTable that have a menu label.
class MenuEntries : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QVariantList entries READ entriesForQml CONSTANT)
public:
    static MenuEntries* create(QQmlEngine* engine, QJSEngine* scriptEngine);

    [[nodiscard]] static std::vector<MenuEntry> entries();
    [[nodiscard]] QVariantList entriesForQml() const;

private:
    explicit MenuEntries(QObject* parent = nullptr) : QObject{parent} {}
};

} // namespace marlowen
