#pragma once

#include <QObject>
#include <QString>

namespace marlowen {

// Which screen the visitor sees, by route name ("MainRoute"). Loaders ask it whether a failed
// load is still worth sending again.
class ScreenPresence : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    [[nodiscard]] virtual bool isShown(const QString& route) const = 0;

Q_SIGNALS:
    // The screen on top changed.
    void changed();
};

} // namespace marlowen
