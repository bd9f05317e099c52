/*
 * Registers the plug-ins by walking one table of names and functions, handing each function a
 * registrar that carries its name and the shared engine and window.
 */
#include "plugin_registrant.h"

#include "screen_info/screen_info_plugin.h"
#include "serial_port/serial_port_plugin.h"
#include "video_libraries/video_libraries_plugin.h"
#include "video_output/video_output_plugin.h"
#include "volume_control/volume_control_plugin.h"
#include "window_manager/window_manager_plugin.h"

#include <array>
#include <utility>

namespace marlowen::host {

void registerPlugins(QQmlEngine* engine, QQuickWindow* window)
{
    using namespace marlowen::plugins;
    // The declared size must match the entries: a larger one would leave null function pointers
    // for the loop to call.
    const std::array<std::pair<const char*, RegisterPluginFunction>, 6> plugins{{
        {kSerialPortPluginName, &registerSerialPortPlugin},
        {kVideoLibrariesPluginName, &registerVideoLibrariesPlugin},
        {kVideoOutputPluginName, &registerVideoOutputPlugin},
        {kScreenInfoPluginName, &registerScreenInfoPlugin},
        {kVolumeControlPluginName, &registerVolumeControlPlugin},
        {kWindowManagerPluginName, &registerWindowManagerPlugin},
    }};
    for (const auto& [name, registerPlugin] : plugins) {
        // This object lasts for one pass of the loop, so a registration function must not keep the
        // reference it receives.
        PluginRegistrar registrar{QString::fromLatin1(name), engine, window};
        registerPlugin(registrar);
    }
}

} // namespace marlowen::host
