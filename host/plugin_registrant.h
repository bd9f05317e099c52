#pragma once

class QQmlEngine;
class QQuickWindow;

namespace marlowen::host {

// Registers the six native plug-ins in their fixed order.
void registerPlugins(QQmlEngine* engine, QQuickWindow* window);

} // namespace marlowen::host
