#pragma once

#include <QObject>

class QQuickWindow;

namespace marlowen {

class ComPortCommands;
class DotEnv;

// The settings key naming the metrics file; unset or empty: no file.
inline constexpr auto kMetricsFileKey = "METRICS_FILE";

// Starts the metrics file when the settings name one in a folder that exists: the frame clock
// on the window, the controller's state sampled on the UI thread, and the writer's thread.
// Everything belongs to `owner` and stops with it. Returns the object that holds them (null
// when the file is off).
QObject* startKioskMetrics(const DotEnv& environment, QQuickWindow& window, ComPortCommands& controller, QObject& owner);

} // namespace marlowen
