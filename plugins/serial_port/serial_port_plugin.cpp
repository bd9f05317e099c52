#include "serial_port/serial_port_plugin.h"

#include <QQmlEngine>

#include <libserialport.h>

namespace marlowen::plugins {

QStringList SerialPortPlugin::availablePorts()
{
    QStringList names;
    sp_port** ports = nullptr;
    if (sp_list_ports(&ports) != SP_OK) {
        return names;
    }
    for (sp_port** port = ports; *port != nullptr; ++port) {
        names << QString::fromUtf8(sp_get_port_name(*port));
    }
    sp_free_port_list(ports);
    return names;
}

void registerSerialPortPlugin(PluginRegistrar& registrar)
{
    registrar.publish(new SerialPortPlugin(registrar.engine()));
}

} // namespace marlowen::plugins
