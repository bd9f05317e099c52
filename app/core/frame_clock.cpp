#include "core/frame_clock.h"

#include "core/health_counters.h"

#include <QDateTime>
#include <QQuickWindow>

#include <chrono>

namespace marlowen {

namespace {

qint64 frameClockNowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

FrameClock::FrameClock(QQuickWindow& window, HealthCounters& counters, QObject* parent)
    : QObject{parent}, window_{&window}, counters_{counters}
{
    // Direct connections: the drawing signals come from the render thread, and the clock
    // must neither wait for nor be queued behind the UI thread's work.
    connect(
        &window, &QQuickWindow::afterAnimating, this, [this] { pendingStartNs_.store(frameClockNowNs(), std::memory_order_relaxed); }, Qt::DirectConnection);
    connect(
        &window, &QQuickWindow::beforeSynchronizing, this, [this] {
            // A frame the render thread starts by itself (no UI-thread part) counts from here.
            const qint64 started{pendingStartNs_.exchange(0, std::memory_order_relaxed)};
            frameStartNs_ = started != 0 ? started : frameClockNowNs();
        },
        Qt::DirectConnection);
    connect(
        &window, &QQuickWindow::frameSwapped, this, [this] {
            const qint64 start{frameStartNs_ != 0 ? frameStartNs_ : frameClockNowNs()};
            counters_.frameDrawn((frameClockNowNs() - start) / 1000000);
            frameStartNs_ = 0;
        },
        Qt::DirectConnection);

    keepAlive_.setInterval(kKeepAliveMs / 2);
    connect(&keepAlive_, &QTimer::timeout, this, [this] {
        const auto last{counters_.lastFrameAtMs()};
        if (window_ != nullptr && (!last || QDateTime::currentMSecsSinceEpoch() - *last >= kKeepAliveMs)) {
            window_->update();
        }
    });
    keepAlive_.start();
}

FrameClock::~FrameClock()
{
    // The render thread may be drawing: no signal may reach this object once it is gone.
    if (window_ != nullptr) {
        disconnect(window_, nullptr, this, nullptr);
    }
}

} // namespace marlowen
