/*
 * Collects health figures from several threads and copies them into a snapshot on request. Single
 * figures are relaxed atomics, as none of them guards other data, while the longest frame needs a
 * ring of per-second slots under a mutex. Reported times come from the wall clock; the ring uses
 * the monotonic one, so setting the system time does not disturb it. A snapshot reads its figures
 * one after another, so they need not stem from the same instant.
 */
#include "core/health_counters.h"

#include <QDateTime>
#include <QDeadlineTimer>

#include <algorithm>
#include <utility>

namespace marlowen {

namespace {

HealthCounters::Clocks withDefaults(HealthCounters::Clocks clocks)
{
    if (!clocks.wallMs) {
        clocks.wallMs = [] { return QDateTime::currentMSecsSinceEpoch(); };
    }
    if (!clocks.monotonicMs) {
        clocks.monotonicMs = [] { return QDeadlineTimer::current().deadline(); };
    }
    return clocks;
}

std::optional<qint64> unlessZero(qint64 value)
{
    return value != 0 ? std::optional<qint64>{value} : std::nullopt;
}

} // namespace

// clocks_ is declared before startedAtMs_ and so is initialised first; swapping the two members
// would call a clock that is not there yet.
HealthCounters::HealthCounters(Clocks clocks)
    : clocks_{withDefaults(std::move(clocks))}, startedAtMs_{clocks_.wallMs()}
{
}

void HealthCounters::backendAnswered()
{
    lastAnswerAtMs_.store(clocks_.wallMs(), std::memory_order_relaxed);
    failedLoadsInARow_.store(0, std::memory_order_relaxed);
}

void HealthCounters::loadFailed()
{
    failedLoadsInARow_.fetch_add(1, std::memory_order_relaxed);
}

void HealthCounters::setControllerOpen(bool open)
{
    controllerOpen_.store(open, std::memory_order_relaxed);
}

void HealthCounters::commandsWritten(quint64 count)
{
    commandsWritten_.fetch_add(count, std::memory_order_relaxed);
}

void HealthCounters::officeAssetUsed()
{
    officeAssetsUsed_.fetch_add(1, std::memory_order_relaxed);
}

void HealthCounters::frameDrawn(qint64 durationMs)
{
    lastFrameAtMs_.store(clocks_.wallMs(), std::memory_order_relaxed);
    const qint64 second{clocks_.monotonicMs() / 1000};
    const std::lock_guard lock{framesMutex_};
    FrameSecond& slot{frames_[static_cast<std::size_t>(second % kFrameWindowSeconds)]};
    // A slot is reused every 60 seconds: second 125 falls into slot 5, which may still hold second
    // 65, so its old maximum is dropped first.
    if (slot.second != second) {
        slot = FrameSecond{second, 0};
    }
    slot.longestMs = std::max(slot.longestMs, durationMs);
}

std::optional<qint64> HealthCounters::lastFrameAtMs() const
{
    return unlessZero(lastFrameAtMs_.load(std::memory_order_relaxed));
}

HealthSnapshot HealthCounters::snapshot() const
{
    HealthSnapshot out;
    out.startedAtMs = startedAtMs_;
    out.lastBackendAnswerAtMs = unlessZero(lastAnswerAtMs_.load(std::memory_order_relaxed));
    out.failedLoadsInARow = failedLoadsInARow_.load(std::memory_order_relaxed);
    out.controllerOpen = controllerOpen_.load(std::memory_order_relaxed);
    out.commandsWritten = commandsWritten_.load(std::memory_order_relaxed);
    out.officeAssetsUsed = officeAssetsUsed_.load(std::memory_order_relaxed);
    out.lastFrameAtMs = lastFrameAtMs();
    const qint64 now{clocks_.monotonicMs() / 1000};
    const std::lock_guard lock{framesMutex_};
    for (const FrameSecond& slot : frames_) {
        // At second 125 the slots of seconds 66 to 125 count. The test for -1 keeps unused slots
        // out even when the monotonic clock is still near zero.
        if (slot.second >= 0 && now - slot.second < kFrameWindowSeconds) {
            out.longestFrameMs = std::max(out.longestFrameMs, slot.longestMs);
        }
    }
    return out;
}

HealthCounters::Load::~Load()
{
    // Comparing counts instead of testing for any exception keeps a Load created during another
    // exception's unwinding from being counted as failed.
    if (!answered_ && std::uncaught_exceptions() > exceptionsBefore_) {
        counters_.loadFailed();
    }
}

void HealthCounters::Load::answered()
{
    // The exchange makes repeated calls report a single answer.
    if (!std::exchange(answered_, true)) {
        counters_.backendAnswered();
    }
}

HealthCounters& healthCounters()
{
    static HealthCounters counters;
    return counters;
}

} // namespace marlowen
