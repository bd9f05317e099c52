/*
 * Publishes one VideoLibraries object, created with the registrar's engine as its parent.
 */
#include "video_libraries/video_libraries_plugin.h"

#include <QQmlEngine>

namespace marlowen::plugins {

void registerVideoLibrariesPlugin(PluginRegistrar& registrar)
{
    registrar.publish(new VideoLibraries(registrar.engine()));
}

} // namespace marlowen::plugins
