/*
 * Clamps the volume to 0 to 100 and signals only real changes: at 100, a request for 150 becomes
 * 100 and emits nothing.
 */
#include "volume_control/volume_control_plugin.h"

#include <QQmlEngine>

#include <algorithm>

namespace marlowen::plugins {

void VolumeControl::setVolume(int volume)
{
    volume = std::clamp(volume, 0, 100);
    if (volume == volume_) {
        return;
    }
    volume_ = volume;
    Q_EMIT volumeChanged(volume_);
}

void registerVolumeControlPlugin(PluginRegistrar& registrar)
{
    registrar.publish(new VolumeControl(registrar.engine()));
}

} // namespace marlowen::plugins
