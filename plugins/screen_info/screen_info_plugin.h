#pragma once

#include "plugin_api/plugin_registrar.h"

#include <QObject>
#include <QPointer>
#include <QRect>

class QWindow;

namespace marlowen::plugins {

inline constexpr auto kScreenInfoPluginName = "screen_info";

// The screen the window stands on: its size and pixel ratio (the video view sizes its frames by it).
class ScreenInfo : public QObject {
    Q_OBJECT
public:
    explicit ScreenInfo(QWindow* window, QObject* parent = nullptr);

    [[nodiscard]] QRect geometry() const;
    [[nodiscard]] qreal devicePixelRatio() const;

private:
    QPointer<QWindow> window_;
};

void registerScreenInfoPlugin(PluginRegistrar& registrar);

} // namespace marlowen::plugins
