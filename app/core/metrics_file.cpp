/*
 * Turns a health snapshot into Prometheus text and keeps it in a file that a worker thread
 * rewrites at intervals. Each pass of the thread takes a snapshot through the callback, adds the
 * process's memory use, writes the text to a temporary file and renames that over the target. The
 * mutex guards only the stop flag and the two counts; path, callback and interval are const and
 * read without it. The callback therefore runs on the worker thread, outside the lock, and must
 * stay callable until the destructor has joined.
 */
#include "core/metrics_file.h"

#include "core/developer_log.h"

#include <QFile>

#include <filesystem>
#include <system_error>
#include <utility>

#if defined(Q_OS_WIN)
// windows.h first: psapi.h needs its types.
#include <windows.h>

#include <psapi.h>
#elif defined(Q_OS_LINUX)
#include <unistd.h>
#endif

namespace marlowen {

namespace {

// Three decimals keep the full millisecond: 1500 gives "1.500". QString::number ignores the
// locale, so the separator is a point, as the format needs.
QString metricSeconds(qint64 ms)
{
    return QString::number(static_cast<double>(ms) / 1000.0, 'f', 3);
}

void appendMetric(QString& out, const char* name, const char* type, const char* help, const QString& value)
{
    // The multi-argument arg() fills the places in one pass, so a "%1" inside a help text or value
    // would not be replaced again.
    out += QStringLiteral("# HELP %1 %2\n# TYPE %1 %3\n%1 %4\n").arg(QLatin1String{name}, QLatin1String{help}, QLatin1String{type}, value);
}

} // namespace

QString metricsText(const HealthSnapshot& health, std::optional<qint64> residentBytes)
{
    QString out;
    appendMetric(out, "marlowen_start_time_seconds", "gauge", "When the kiosk started, in seconds since the epoch.", metricSeconds(health.startedAtMs));
    appendMetric(out, "marlowen_backend_last_success_timestamp_seconds", "gauge",
                 "When a load from the sales back-end last got its answer, in seconds since the epoch (0: none yet).",
                 metricSeconds(health.lastBackendAnswerAtMs.value_or(0)));
    appendMetric(out, "marlowen_backend_failed_loads_in_a_row", "gauge", "Loads from the sales back-end that failed since the last answer.",
                 QString::number(health.failedLoadsInARow));
    appendMetric(out, "marlowen_controller_open", "gauge", "1 while the light controller's serial port is open.",
                 QString::number(health.controllerOpen ? 1 : 0));
    appendMetric(out, "marlowen_controller_commands_written_total", "counter", "Commands written to the light controller.",
                 QString::number(health.commandsWritten));
    appendMetric(out, "marlowen_office_assets_used", "gauge", "Pictures shown from the office's own asset folder.",
                 QString::number(health.officeAssetsUsed));
    appendMetric(out, "marlowen_frame_longest_seconds", "gauge", "The longest frame of the last minute, from the start of its work until on screen.",
                 metricSeconds(health.longestFrameMs));
    appendMetric(out, "marlowen_last_frame_timestamp_seconds", "gauge", "When the last frame went on screen, in seconds since the epoch (0: none yet).",
                 metricSeconds(health.lastFrameAtMs.value_or(0)));
    // An unknown size drops the metric altogether; a 0 would read as a real measurement.
    if (residentBytes) {
        appendMetric(out, "marlowen_resident_memory_bytes", "gauge", "The kiosk's resident memory.", QString::number(*residentBytes));
    }
    return out;
}

std::optional<qint64> residentMemoryBytes()
{
#if defined(Q_OS_LINUX)
    // statm: total and resident size, in pages.
    QFile statm{QStringLiteral("/proc/self/statm")};
    if (!statm.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QList<QByteArray> fields{statm.readAll().split(' ')};
    bool ok{false};
    // The second field is the resident size: "12000 3400 ..." gives 3400 pages, which at 4096
    // bytes a page is 13926400 bytes. With fewer than two fields `ok` stays false, so a short line
    // and a non-number both end in nullopt.
    const qint64 pages{fields.size() > 1 ? fields.at(1).toLongLong(&ok) : 0};
    return ok ? std::optional<qint64>{pages * static_cast<qint64>(sysconf(_SC_PAGESIZE))} : std::nullopt;
#elif defined(Q_OS_WIN)
    PROCESS_MEMORY_COUNTERS counters{};
    if (K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters) == 0) {
        return std::nullopt;
    }
    return static_cast<qint64>(counters.WorkingSetSize);
#else
    return std::nullopt;
#endif
}

MetricsFileWriter::MetricsFileWriter(QString path, std::function<HealthSnapshot()> snapshot, std::chrono::milliseconds interval)
    : path_{std::move(path)}, snapshot_{std::move(snapshot)}, interval_{interval}
{
    devLog(QStringLiteral("Metrics: writing %1 every %2 s").arg(path_).arg(static_cast<double>(interval_.count()) / 1000.0));
    // Started last, because run() uses the mutex, the condition variable and the counts at once.
    thread_ = std::thread{[this] { run(); }};
}

MetricsFileWriter::~MetricsFileWriter()
{
    {
        const std::lock_guard lock{mutex_};
        // Set under the mutex so that the change cannot fall between the writer's check of the
        // flag and its going to sleep, where the wake-up would be lost.
        stopping_ = true;
    }
    wake_.notify_all();
    // Must finish before the members go, since the thread uses them until run() returns.
    thread_.join();
}

int MetricsFileWriter::attempts() const
{
    const std::lock_guard lock{mutex_};
    return attempts_;
}

int MetricsFileWriter::failures() const
{
    const std::lock_guard lock{mutex_};
    return failures_;
}

void MetricsFileWriter::run()
{
    bool failing{false};
    std::unique_lock lock{mutex_};
    while (!stopping_) {
        // Released for the whole write, so that attempts(), failures() and the destructor's flag
        // never wait for the disk.
        lock.unlock();
        const QString failure{writeOnce()};
        // One line when writing stops working and one when it works again, not one per attempt.
        if (!failure.isEmpty() && !failing) {
            devLog(bracketed(QStringLiteral("Metrics: cannot write %1: %2").arg(path_, failure)));
        } else if (failure.isEmpty() && failing) {
            devLog(QStringLiteral("Metrics: writing %1 again").arg(path_));
        }
        failing = !failure.isEmpty();
        lock.lock();
        // Counted after the write: whoever reads n knows that the nth attempt is over.
        ++attempts_;
        failures_ += failing ? 1 : 0;
        // The condition is tested before sleeping, so a stop requested during the write ends the
        // loop at once. The interval counts from the end of a write, not from its start.
        wake_.wait_for(lock, interval_, [this] { return stopping_; });
    }
}

QString MetricsFileWriter::writeOnce() const
{
    const QString text{metricsText(snapshot_(), residentMemoryBytes())};
    const QString temporary{path_ + QStringLiteral(".tmp")};
    QFile file{temporary};
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return file.errorString();
    }
    const QByteArray bytes{text.toUtf8()};
    // QFile buffers, so write() may accept bytes that the disk later refuses; flush() brings a
    // full disk to light here, before the rename.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        // Read before close() and remove(), which reset the file's error.
        const QString reason{file.errorString()};
        file.close();
        file.remove();
        return reason;
    }
    // Closed before the rename, as Windows does not normally let an open file be renamed.
    file.close();
    // The exporter reads it as another user, whatever the kiosk's umask.
    (void)file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // Replaces the old file in one step (std::rename semantics, also on Windows).
    std::error_code error;
    // The error_code overload reports failure as a value; an exception leaving the thread would
    // end the process.
    std::filesystem::rename(std::filesystem::path{temporary.toStdU16String()}, std::filesystem::path{path_.toStdU16String()}, error);
    if (error) {
        QFile::remove(temporary);
        return QString::fromStdString(error.message());
    }
    return {};
}

} // namespace marlowen
