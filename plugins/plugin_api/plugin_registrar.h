#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

class QQmlEngine;
class QQuickWindow;

namespace marlowen::plugins {

// What a plug-in gets when the host registers it: its name, the engine and the window.
// A plug-in publishes one service object under its name; the application finds it there.
class PluginRegistrar {
public:
    PluginRegistrar(QString name, QQmlEngine* engine, QQuickWindow* window);

    [[nodiscard]] const QString& name() const noexcept { return name_; }
    [[nodiscard]] QQmlEngine* engine() const noexcept { return engine_; }
    [[nodiscard]] QQuickWindow* window() const noexcept { return window_; }

    // The service is owned by the caller's object tree (usually parented to the engine);
    // the registry only keeps a guarded pointer.
    void publish(QObject* service);

private:
    QString name_;
    QQmlEngine* engine_{nullptr};
    QQuickWindow* window_{nullptr};
};

// Process-wide list of registered plug-ins, in registration order.
class PluginRegistry {
public:
    static PluginRegistry& instance();

    [[nodiscard]] QObject* service(const QString& name) const;
    template <class T>
    [[nodiscard]] T* service(const QString& name) const
    {
        return qobject_cast<T*>(service(name));
    }
    [[nodiscard]] QStringList names() const;

    void add(const QString& name, QObject* service);
    void clear();

private:
    std::vector<std::pair<QString, QPointer<QObject>>> entries_;
};

// The signature every plug-in's registration function has.
using RegisterPluginFunction = void (*)(PluginRegistrar&);

} // namespace marlowen::plugins
