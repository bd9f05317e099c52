#pragma once

// Frame intervals of a window for the frame benchmarks: the intervals between swapped frames
// (taken on the render thread) and, when asked for, the UI thread's longest gap between two
// runs of a 1 ms timer while recording.

#include <QObject>
#include <QQuickWindow>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <optional>
#include <vector>

namespace marlowen::bench {

class FrameClock {
public:
    using Clock = std::chrono::steady_clock;

    enum class FirstInterval {
        FromFirstFrame, // the first interval ends at the second frame after start()
        FromStart,      // start() counts as a frame: a frame held up by what follows counts in full
    };

    explicit FrameClock(QQuickWindow& window, FirstInterval first = FirstInterval::FromFirstFrame, bool watchUiThread = false)
        : first_{first}, watchUiThread_{watchUiThread}
    {
        connection_ = QObject::connect(
            &window, &QQuickWindow::frameSwapped, &window, [this] {
                const std::lock_guard lock{mutex_};
                const auto now{Clock::now()};
                if (recording_ && last_) {
                    intervals_.push_back(std::chrono::duration<double, std::milli>(now - *last_).count());
                }
                last_ = now;
                ++swapped_;
            },
            Qt::DirectConnection);
        ticker_.setInterval(1);
        QObject::connect(&ticker_, &QTimer::timeout, &ticker_, [this] {
            const auto now{Clock::now()};
            if (lastTick_) {
                uiGap_ = std::max(uiGap_, std::chrono::duration<double, std::milli>(now - *lastTick_).count());
            }
            lastTick_ = now;
        });
    }
    ~FrameClock() { QObject::disconnect(connection_); }
    FrameClock(const FrameClock&) = delete;
    FrameClock& operator=(const FrameClock&) = delete;

    void start()
    {
        const std::lock_guard lock{mutex_};
        recording_ = true;
        if (first_ == FirstInterval::FromStart) {
            last_ = Clock::now();
        } else {
            last_.reset();
        }
        if (watchUiThread_) {
            lastTick_ = Clock::now();
            ticker_.start();
        }
    }
    void stop()
    {
        ticker_.stop();
        const std::lock_guard lock{mutex_};
        recording_ = false;
    }
    [[nodiscard]] int swapped()
    {
        const std::lock_guard lock{mutex_};
        return swapped_;
    }
    [[nodiscard]] std::vector<double> intervals()
    {
        const std::lock_guard lock{mutex_};
        return intervals_;
    }
    [[nodiscard]] double uiGap() const { return uiGap_; }

private:
    const FirstInterval first_;
    const bool watchUiThread_;
    QMetaObject::Connection connection_;
    std::mutex mutex_;
    bool recording_{false};
    int swapped_{0};
    std::optional<Clock::time_point> last_;
    std::vector<double> intervals_;
    QTimer ticker_;
    std::optional<Clock::time_point> lastTick_;
    double uiGap_{0};
};

// Frame count, median, 95th percentile, longest and frames over 16.7 ms as the run's counters.
inline void reportFrames(benchmark::State& state, std::vector<double> intervals)
{
    if (intervals.empty()) {
        return;
    }
    std::sort(intervals.begin(), intervals.end());
    state.counters["frames"] = static_cast<double>(intervals.size());
    state.counters["median_ms"] = intervals[intervals.size() / 2];
    state.counters["p95_ms"] = intervals[intervals.size() * 95 / 100];
    state.counters["max_ms"] = intervals.back();
    state.counters["over_16.7ms"] = static_cast<double>(std::count_if(intervals.begin(), intervals.end(), [](double ms) { return ms > 1000.0 / 60; }));
}

} // namespace marlowen::bench
