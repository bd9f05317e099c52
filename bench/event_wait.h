#pragma once

// Waiting in the benchmarks: the event loop runs and the thread sleeps between events, so that
// a measuring loop costs the window nothing (a loop calling processEvents until a condition
// holds keeps the UI thread busy and is measured with the kiosk).

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QQuickWindow>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>

namespace marlowen::bench {

// Runs the event loop until `done` holds or the time is up; true when it holds. A coarse 2 ms
// timer looks at the condition (frames are reported from the render thread).
inline bool waitFor(const std::function<bool()>& done, int timeoutMs)
{
    if (done()) {
        return true;
    }
    QEventLoop loop;
    QTimer look;
    look.setInterval(2);
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        // What the kiosk let go of in this nested loop goes now, as it would in its own loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (done()) {
            loop.quit();
        }
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    look.start();
    loop.exec();
    return done();
}

// Lets the event loop run for `ms`.
inline void pause(int ms)
{
    (void)waitFor([] { return false; }, ms);
}

// True once the window has swapped a frame asked for now.
inline bool nextFrame(QQuickWindow* window, int timeoutMs = 2000)
{
    auto swapped = std::make_shared<std::atomic<bool>>(false);
    const auto connection = QObject::connect(
        window, &QQuickWindow::frameSwapped, window, [swapped] { *swapped = true; }, Qt::DirectConnection);
    window->update();
    const bool drawn = waitFor([&] { return swapped->load(); }, timeoutMs);
    QObject::disconnect(connection);
    return drawn;
}

} // namespace marlowen::bench
