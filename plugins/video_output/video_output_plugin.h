#pragma once

#include "plugin_api/plugin_registrar.h"

#include <QObject>

namespace marlowen::plugins {

inline constexpr auto kVideoOutputPluginName = "video_output";

// Draws video frames into the window's scene: MpvVideoItem over an MpvPlayer. The application's
// QML module declares the item (QML_FOREIGN), so screens type-check against it at build time;
// the service published here only says that the plug-in is present.
class VideoOutput : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
};

void registerVideoOutputPlugin(PluginRegistrar& registrar);

} // namespace marlowen::plugins
