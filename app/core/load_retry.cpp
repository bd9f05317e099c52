/*
 * Repeats a failed load with growing waits while its screen is shown. failed() arms a one-shot
 * timer, fire() runs the attempt, and the owner's next failed() or succeeded() arms the timer
 * again or ends the series. The screen's going ends a series that is waiting for its timer.
 */
#include "core/load_retry.h"

#include "core/developer_log.h"
#include "core/screen_presence.h"

#include <algorithm>

namespace marlowen {

namespace {
// A count instead of a flag, so that the end of an inner scope leaves an outer one in force.
int quietScopes{0};
} // namespace

QuietFailures::QuietFailures() noexcept
{
    ++quietScopes;
}

QuietFailures::~QuietFailures()
{
    --quietScopes;
}

bool QuietFailures::active() noexcept
{
    return quietScopes > 0;
}

LoadRetry::LoadRetry(QString what, QString route, ScreenPresence* presence, std::function<void()> attempt, QObject* parent)
    : QObject{parent}, what_{std::move(what)}, route_{std::move(route)}, presence_{presence}, attempt_{std::move(attempt)}
{
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &LoadRetry::fire);
    if (presence_) {
        connect(presence_, &ScreenPresence::changed, this, &LoadRetry::screenChanged);
    }
}

void LoadRetry::setWaits(std::chrono::milliseconds first, std::chrono::milliseconds longest)
{
    first_ = first;
    longest_ = longest;
    wait_ = first;
}

bool LoadRetry::shown() const
{
    return presence_ && presence_->isShown(route_);
}

void LoadRetry::failed()
{
    // This also catches a screen that went while the attempt was running. A first failure with the
    // screen gone starts no series and logs nothing.
    if (!shown()) {
        if (retrying_) {
            devLog(QStringLiteral("Loading %1: given up after %2 attempts, the screen was left").arg(what_).arg(attempts_));
        }
        retrying_ = false;
        wait_ = first_;
        return;
    }
    if (!retrying_) {
        retrying_ = true;
        attempts_ = 0;
        devLog(QStringLiteral("Loading %1 failed: trying again while the screen is shown").arg(what_));
    }
    timer_.start(wait_);
    // The timer has already taken the current wait; the doubled one is for the next failure. The
    // default waits run 2, 4, 8, 16, 30, 30 seconds.
    wait_ = std::min(wait_ * 2, longest_);
}

void LoadRetry::succeeded()
{
    timer_.stop();
    if (retrying_) {
        devLog(QStringLiteral("Loading %1: loaded again after %2 attempts").arg(what_).arg(attempts_));
    }
    retrying_ = false;
    wait_ = first_;
}

void LoadRetry::cancel()
{
    timer_.stop();
    retrying_ = false;
    wait_ = first_;
}

void LoadRetry::fire()
{
    if (!shown()) {
        screenChanged();
        return;
    }
    // Counted before the call, because an attempt may report its end before attempt_() returns and
    // the log lines use the count.
    ++attempts_;
    Q_EMIT attempted();
    attempt_();
}

void LoadRetry::screenChanged()
{
    if (!retrying_ || shown() || !timer_.isActive()) {
        return; // an attempt under way ends by failed() or succeeded(), which see the screen gone
    }
    timer_.stop();
    devLog(QStringLiteral("Loading %1: given up after %2 attempts, the screen was left").arg(what_).arg(attempts_));
    retrying_ = false;
    wait_ = first_;
}

} // namespace marlowen
