#pragma once

#include "core/health_counters.h"

#include <QString>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace marlowen {

// The figures in Prometheus' text format, as the node exporter's textfile collector reads
// them. `residentBytes` is left out when unknown.
[[nodiscard]] QString metricsText(const HealthSnapshot& health, std::optional<qint64> residentBytes);

// The process's resident memory in bytes, or nothing where the system does not tell.
[[nodiscard]] std::optional<qint64> residentMemoryBytes();

// Writes the metrics file on a thread of its own, at once and then every interval, so that
// neither a slow disk nor a hung network folder can hold up the UI thread. Each write goes to
// "<path>.tmp" beside the file and is renamed over it: a reader sees the old file or the new
// one, never a part (the collector reads only *.prom, so it never sees the temporary one).
// A path that cannot be written is logged once, and once more when writing works again.
class MetricsFileWriter {
public:
    static constexpr std::chrono::seconds kInterval{15};

    MetricsFileWriter(QString path, std::function<HealthSnapshot()> snapshot, std::chrono::milliseconds interval = kInterval);
    // Stops the thread; a write under way is finished first.
    ~MetricsFileWriter();
    MetricsFileWriter(const MetricsFileWriter&) = delete;
    MetricsFileWriter& operator=(const MetricsFileWriter&) = delete;

    [[nodiscard]] const QString& path() const noexcept { return path_; }
    // Attempts made so far, and how many of them failed (tests wait on these).
    [[nodiscard]] int attempts() const;
    [[nodiscard]] int failures() const;

private:
    void run();
    // Empty on success, else the reason.
    [[nodiscard]] QString writeOnce() const;

    const QString path_;
    const std::function<HealthSnapshot()> snapshot_;
    const std::chrono::milliseconds interval_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_{false};
    int attempts_{0};
    int failures_{0};
    std::thread thread_;
};

} // namespace marlowen
