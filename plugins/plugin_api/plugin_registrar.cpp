/*
 * Keeps published services in one process-wide list, which a registrar fills under its plug-in's
 * name and lookups search from the front.
 */
#include "plugin_api/plugin_registrar.h"

namespace marlowen::plugins {

PluginRegistrar::PluginRegistrar(QString name, QQmlEngine* engine, QQuickWindow* window)
    : name_{std::move(name)}, engine_{engine}, window_{window}
{
}

void PluginRegistrar::publish(QObject* service)
{
    PluginRegistry::instance().add(name_, service);
}

PluginRegistry& PluginRegistry::instance()
{
    static PluginRegistry registry;
    return registry;
}

QObject* PluginRegistry::service(const QString& name) const
{
    for (const auto& [entryName, object] : entries_) {
        if (entryName == name) {
            // Null also for a known name whose object has been destroyed, because QPointer clears
            // itself.
            return object.data();
        }
    }
    return nullptr;
}

QStringList PluginRegistry::names() const
{
    QStringList result;
    for (const auto& entry : entries_) {
        result << entry.first;
    }
    return result;
}

void PluginRegistry::add(const QString& name, QObject* service)
{
    // Publishing a name again swaps the object but keeps its place, so names stay unique and in
    // first-registration order.
    for (auto& entry : entries_) {
        if (entry.first == name) {
            entry.second = service;
            return;
        }
    }
    entries_.emplace_back(name, service);
}

void PluginRegistry::clear()
{
    entries_.clear();
}

} // namespace marlowen::plugins
