#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

#include <memory>
#include <mutex>
#include <vector>

class QPropertyAnimation;
class QQuickItem;
class QQuickWindow;

namespace marlowen::test {

// Measures how long the kiosk's UI thread keeps the screen from changing.
//
// A window that has nothing to change draws no frames, so gaps between frames say nothing by
// themselves. The meter therefore puts a small probe in a corner of the window and turns it
// with an animation that runs on the UI thread: while the meter runs, every frame has
// something new to show, and the next frame can only come once the UI thread has handled what
// was before it (input, network replies, state changes, page building). The longest interval
// between two frameSwapped signals is then the longest time the screen stood still, which is
// what a visitor sees as a hang. Each input marked with markInput() also gets its own figure:
// the time from the input to the first frame after it.
class FrameMeter : public QObject {
    Q_OBJECT
public:
    explicit FrameMeter(QQuickWindow* window);
    ~FrameMeter() override;
    FrameMeter(const FrameMeter&) = delete;
    FrameMeter& operator=(const FrameMeter&) = delete;

    // Starts a measurement: earlier frames and inputs are forgotten.
    void start();
    void stop();
    void markInput();

    [[nodiscard]] int frames() const;
    // The longest interval between two frames, in milliseconds (0 with fewer than two frames).
    [[nodiscard]] double longestGapMs() const;
    // The longest time from a marked input to the next frame, in milliseconds; an input
    // followed by no frame at all counts until stop().
    [[nodiscard]] double longestInputToFrameMs() const;

private:
    void onFrameSwapped();

    QPointer<QQuickWindow> window_;
    std::unique_ptr<QQuickItem> probe_;
    std::unique_ptr<QPropertyAnimation> spin_;
    QElapsedTimer clock_;
    mutable std::mutex mutex_;
    bool running_{false};
    qint64 stoppedAt_{0};
    std::vector<qint64> frames_;
    std::vector<qint64> inputs_;
};

} // namespace marlowen::test
