#pragma once

#include <QObject>

#include <atomic>
#include <mutex>

namespace marlowen::plugins {

// Carries a wake-up from any thread (libmpv's own threads, the render thread) to one slot of
// a QObject on that object's thread. At most one call is queued at a time; the receiver calls
// beginHandling() first, so a wake-up that arrives while it works queues the next call.
// detach() (on the receiver's thread, before it dies) makes every later notify() a no-op.
class QueuedNotifier {
public:
    QueuedNotifier(QObject* target, const char* slot);
    QueuedNotifier(const QueuedNotifier&) = delete;
    QueuedNotifier& operator=(const QueuedNotifier&) = delete;

    void notify();
    void beginHandling();
    void detach();

private:
    std::mutex mutex_;
    QObject* target_{nullptr};
    const char* slot_{nullptr};
    std::atomic_bool pending_{false};
};

} // namespace marlowen::plugins
