#pragma once

#include "plugin_api/plugin_registrar.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QRect>

class QScreen;
class QWindow;

namespace marlowen::plugins {

inline constexpr auto kScreenInfoPluginName = "screen_info";

// The screen the window stands on: its size, pixel ratio and refresh rate. The video player
// times its frames by the refresh rate (libmpv's render API cannot see the display itself).
class ScreenInfo : public QObject {
    Q_OBJECT
    Q_PROPERTY(QRect geometry READ geometry NOTIFY screenChanged)
    Q_PROPERTY(qreal devicePixelRatio READ devicePixelRatio NOTIFY screenChanged)
    Q_PROPERTY(qreal refreshRate READ refreshRate NOTIFY screenChanged)
public:
    explicit ScreenInfo(QWindow* window, QObject* parent = nullptr);

    [[nodiscard]] QRect geometry() const;
    [[nodiscard]] qreal devicePixelRatio() const;
    // Frames per second; 0 when the platform does not say.
    [[nodiscard]] qreal refreshRate() const;

Q_SIGNALS:
    // The window moved to another screen, or its screen changed size, ratio or rate.
    void screenChanged();

private:
    void followScreen(QScreen* screen);

    QPointer<QWindow> window_;
    QMetaObject::Connection geometryConnection_;
    QMetaObject::Connection ratioConnection_;
    QMetaObject::Connection rateConnection_;
};

void registerScreenInfoPlugin(PluginRegistrar& registrar);

} // namespace marlowen::plugins
