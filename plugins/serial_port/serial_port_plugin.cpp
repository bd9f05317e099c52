/*
 * Offers the port list to callers that want no exceptions, and publishes its service as a child of
 * the engine.
 */
#include "serial_port/serial_port_plugin.h"

#include "serial_port/serial_port.h"

#include <QQmlEngine>

namespace marlowen::plugins {

QStringList SerialPortPlugin::availablePorts()
{
    try {
        return SerialPort::listPorts();
    } catch (const SerialError&) {
        // Callers cannot tell a failed listing from a system without ports.
        return {};
    }
}

void registerSerialPortPlugin(PluginRegistrar& registrar)
{
    registrar.publish(new SerialPortPlugin(registrar.engine()));
}

} // namespace marlowen::plugins
