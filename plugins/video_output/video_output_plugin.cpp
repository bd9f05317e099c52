/*
 * Publishes a VideoOutput object, a child of the QML engine, as the service.
 */
#include "video_output/video_output_plugin.h"

#include <QQmlEngine>

namespace marlowen::plugins {

void registerVideoOutputPlugin(PluginRegistrar& registrar)
{
    registrar.publish(new VideoOutput(registrar.engine()));
}

} // namespace marlowen::plugins
