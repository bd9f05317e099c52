#pragma once

#include "plugin_api/plugin_registrar.h"

#include <QObject>

namespace marlowen::plugins {

inline constexpr auto kVideoLibrariesPluginName = "video_libraries";

// Supplies the video playback libraries (libmpv); see MpvLibrary.
class VideoLibraries : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
};

void registerVideoLibrariesPlugin(PluginRegistrar& registrar);

} // namespace marlowen::plugins
