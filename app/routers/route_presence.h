#pragma once

#include "core/screen_presence.h"

#include <QPointer>

namespace marlowen {

class AppRouter;

// The screen shown is the route on top of the router's stack.
class RoutePresence : public ScreenPresence {
    Q_OBJECT
public:
    explicit RoutePresence(AppRouter* router, QObject* parent = nullptr);

    [[nodiscard]] bool isShown(const QString& route) const override;

private:
    QPointer<AppRouter> router_;
};

} // namespace marlowen
