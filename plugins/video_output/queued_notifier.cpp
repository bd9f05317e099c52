#include "video_output/queued_notifier.h"

namespace marlowen::plugins {

QueuedNotifier::QueuedNotifier(QObject* target, const char* slot) : target_{target}, slot_{slot} {}

void QueuedNotifier::notify()
{
    if (pending_.exchange(true)) {
        return;
    }
    // The lock keeps the target alive while the call is posted; Qt drops posted calls of an
    // object that is deleted afterwards.
    const std::lock_guard lock{mutex_};
    if (target_ != nullptr) {
        QMetaObject::invokeMethod(target_, slot_, Qt::QueuedConnection);
    }
}

void QueuedNotifier::beginHandling()
{
    pending_.store(false);
}

void QueuedNotifier::detach()
{
    const std::lock_guard lock{mutex_};
    target_ = nullptr;
}

} // namespace marlowen::plugins
