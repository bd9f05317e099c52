#pragma once

#include "plugin_api/plugin_registrar.h"

#include <QObject>

namespace marlowen::plugins {

inline constexpr auto kVolumeControlPluginName = "volume_control";

// The playback volume the video player applies, 0 to 100. The kiosk never changes the
// system mixer: the sales office sets the speakers, the player only scales its own output.
class VolumeControl : public QObject {
    Q_OBJECT
    Q_PROPERTY(int volume READ volume WRITE setVolume NOTIFY volumeChanged)
public:
    using QObject::QObject;

    [[nodiscard]] int volume() const noexcept { return volume_; }
    void setVolume(int volume);

Q_SIGNALS:
    void volumeChanged(int volume);

private:
    int volume_{100};
};

void registerVolumeControlPlugin(PluginRegistrar& registrar);

} // namespace marlowen::plugins
