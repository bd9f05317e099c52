#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <atomic>

class QQuickWindow;

namespace marlowen {

class HealthCounters;

// Times every frame of a window and reports it to the health counters: from the start of the
// frame's work on the UI thread (animations advanced, items polished) until it is swapped onto
// the screen, which covers the UI thread's part of the frame and the drawing.
//
// A window with nothing to change draws nothing, so that "no frame for a while" would say
// nothing about an idle kiosk: the clock asks for a frame when none has come for
// kKeepAliveMs. A kiosk that then still draws no frame has a stuck UI or render thread.
class FrameClock : public QObject {
    Q_OBJECT
public:
    static constexpr int kKeepAliveMs{10000};

    FrameClock(QQuickWindow& window, HealthCounters& counters, QObject* parent = nullptr);
    ~FrameClock() override;

private:
    QPointer<QQuickWindow> window_;
    HealthCounters& counters_;
    QTimer keepAlive_;
    // Monotonic nanoseconds. Set on the UI thread when a frame starts; taken at the frame's
    // synchronisation, while the UI thread waits for it, so it belongs to that frame.
    std::atomic<qint64> pendingStartNs_{0};
    // Read and written only by the thread that draws (one frame at a time).
    qint64 frameStartNs_{0};
};

} // namespace marlowen
