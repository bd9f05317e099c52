/*
 * Records frame swaps and marked inputs as timestamps from one clock and derives the longest
 * delays from the two lists. start() empties the lists and sets the probe turning, swaps and
 * inputs are added only while the meter runs, and stop() fixes the end time. The mutex guards the
 * lists, the running flag and the stop time, because swaps can arrive on the render thread.
 */
#include "faults/frame_meter.h"

#include <QPropertyAnimation>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGSimpleRectNode>

#include <algorithm>

namespace marlowen::test {

namespace {

// A 6 px square that draws itself: enough for the scene graph to have a change to render.
class Probe : public QQuickItem {
public:
    explicit Probe(QQuickItem* parent) : QQuickItem{parent}
    {
        setFlag(ItemHasContents, true);
        setSize(QSizeF{6, 6});
        setZ(1e6);
    }

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* /*data*/) override
    {
        auto* node = static_cast<QSGSimpleRectNode*>(old);
        // The scene graph hands back the node returned last time, so one is created only when
        // there is none yet.
        if (node == nullptr) {
            node = new QSGSimpleRectNode{boundingRect(), QColor{0x33, 0x33, 0x33}};
        }
        node->setRect(boundingRect());
        return node;
    }
};

} // namespace

FrameMeter::FrameMeter(QQuickWindow* window) : window_{window}
{
    clock_.start();
    probe_ = std::make_unique<Probe>(window->contentItem());
    spin_ = std::make_unique<QPropertyAnimation>(probe_.get(), "rotation");
    spin_->setStartValue(0.0);
    spin_->setEndValue(360.0);
    spin_->setDuration(1000);
    // Loops until stopped. One turn takes 1000 ms, so frames 16 ms apart differ by almost 6
    // degrees.
    spin_->setLoopCount(-1);
    // Called on the render thread with the threaded render loop: only the clock and the lists.
    connect(window, &QQuickWindow::frameSwapped, this, &FrameMeter::onFrameSwapped, Qt::DirectConnection);
}

FrameMeter::~FrameMeter()
{
    stop();
    if (window_ != nullptr) {
        disconnect(window_, nullptr, this, nullptr);
    }
    // The animation goes before the probe it turns.
    spin_.reset();
    // The window may already be gone with its content item; then the probe went with it.
    if (window_ == nullptr || window_->contentItem() == nullptr) {
        (void)probe_.release();
    }
}

void FrameMeter::start()
{
    {
        const std::lock_guard lock{mutex_};
        frames_.clear();
        inputs_.clear();
        running_ = true;
    }
    spin_->start();
}

void FrameMeter::stop()
{
    spin_->stop();
    const std::lock_guard lock{mutex_};
    // Only the first stop after a start sets the end time; a repeated call, such as the
    // destructor's, leaves it alone.
    if (running_) {
        running_ = false;
        stoppedAt_ = clock_.nsecsElapsed();
    }
}

void FrameMeter::markInput()
{
    const std::lock_guard lock{mutex_};
    if (running_) {
        inputs_.push_back(clock_.nsecsElapsed());
    }
}

void FrameMeter::onFrameSwapped()
{
    const std::lock_guard lock{mutex_};
    if (running_) {
        frames_.push_back(clock_.nsecsElapsed());
    }
}

int FrameMeter::frames() const
{
    const std::lock_guard lock{mutex_};
    return static_cast<int>(frames_.size());
}

double FrameMeter::longestGapMs() const
{
    const std::lock_guard lock{mutex_};
    qint64 longest = 0;
    // Frames at 0, 16 and 250 ms give 234 ms. Time before the first frame or after the last is not
    // part of any gap.
    for (std::size_t i = 1; i < frames_.size(); ++i) {
        longest = std::max(longest, frames_[i] - frames_[i - 1]);
    }
    return static_cast<double>(longest) / 1e6;
}

double FrameMeter::longestInputToFrameMs() const
{
    const std::lock_guard lock{mutex_};
    qint64 longest = 0;
    for (const qint64 input : inputs_) {
        // Frames are appended in time order, which the binary search relies on. With frames at 100
        // and 116 ms, an input at 105 ms counts 11 ms.
        const auto next = std::upper_bound(frames_.begin(), frames_.end(), input);
        const qint64 end = next != frames_.end() ? *next : (running_ ? clock_.nsecsElapsed() : stoppedAt_);
        longest = std::max(longest, end - input);
    }
    return static_cast<double>(longest) / 1e6;
}

} // namespace marlowen::test
