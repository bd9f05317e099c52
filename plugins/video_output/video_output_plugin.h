#pragma once

#include "plugin_api/plugin_registrar.h"

#include <QObject>

namespace marlowen::plugins {

inline constexpr auto kVideoOutputPluginName = "video_output";

// Draws video frames into the window's scene (the Qt Quick item comes with the video screen).
class VideoOutput : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
};

void registerVideoOutputPlugin(PluginRegistrar& registrar);

} // namespace marlowen::plugins
