#pragma once

#include "plugin_api/plugin_registrar.h"

#include <QObject>
#include <QStringList>

namespace marlowen::plugins {

inline constexpr auto kSerialPortPluginName = "serial_port";

// Serial-port access for the model's light controller. The plug-in supplies libserialport
// and wraps it (serial_port/serial_port.h); nothing else includes <libserialport.h>.
class SerialPortPlugin : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Names of the serial ports the system reports now (empty when listing fails).
    [[nodiscard]] static QStringList availablePorts();
};

void registerSerialPortPlugin(PluginRegistrar& registrar);

} // namespace marlowen::plugins
