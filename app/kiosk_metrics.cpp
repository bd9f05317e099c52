#include "kiosk_metrics.h"

#include "core/developer_log.h"
#include "core/dot_env.h"
#include "core/frame_clock.h"
#include "core/health_counters.h"
#include "core/metrics_file.h"
#include "services/com_port_commands.h"

#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <memory>

namespace marlowen {

namespace {

// How often the controller's open state is read into the counters (the file is written less
// often; the alert waits a minute).
constexpr int kControllerSampleMs{1000};

// The writer with the object tree's lifetime.
class MetricsFileHolder : public QObject {
public:
    MetricsFileHolder(QString path, std::chrono::milliseconds interval, QObject* parent)
        : QObject{parent}, writer_{std::move(path), [] { return healthCounters().snapshot(); }, interval}
    {
    }

private:
    MetricsFileWriter writer_;
};

std::chrono::milliseconds writeInterval()
{
    // Test-only: tests cannot wait the real interval out between steps.
    const int testInterval{qEnvironmentVariableIntValue("MARLOWEN_TEST_METRICS_INTERVAL_MS")};
    return testInterval > 0 ? std::chrono::milliseconds{testInterval} : std::chrono::milliseconds{MetricsFileWriter::kInterval};
}

} // namespace

QObject* startKioskMetrics(const DotEnv& environment, QQuickWindow& window, ComPortCommands& controller, QObject& owner)
{
    const QString path{environment.value(QString::fromLatin1(kMetricsFileKey)).value_or(QString{})};
    if (path.isEmpty()) {
        return nullptr;
    }
    const QString folder{QFileInfo{path}.absolutePath()};
    if (!QFileInfo{folder}.isDir()) {
        // The package names the node exporter's folder; a kiosk without the exporter has none.
        devLog(QStringLiteral("Metrics: %1 is not a folder; no metrics file").arg(folder));
        return nullptr;
    }
    HealthCounters& counters{healthCounters()};
    counters.setControllerOpen(controller.isPortOpen());
    auto* holder = new MetricsFileHolder(path, writeInterval(), &owner);
    new FrameClock(window, counters, holder);
    auto* sampler = new QTimer(holder);
    sampler->setInterval(kControllerSampleMs);
    QObject::connect(sampler, &QTimer::timeout, holder, [&counters, link = QPointer<ComPortCommands>{&controller}] {
        counters.setControllerOpen(link != nullptr && link->isPortOpen());
    });
    sampler->start();
    return holder;
}

} // namespace marlowen
