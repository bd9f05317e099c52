#include "service_notifier.h"

#include <algorithm>
#include <chrono>
#include <utility>

#if defined(MARLOWEN_HAVE_SYSTEMD)
#include <systemd/sd-daemon.h>
#endif

namespace marlowen::host {

namespace {

void notify([[maybe_unused]] const char* state)
{
#if defined(MARLOWEN_HAVE_SYSTEMD)
    // The environment is kept: the pings need NOTIFY_SOCKET for the whole run.
    (void)sd_notify(0, state);
#endif
}

} // namespace

ServiceNotifier::ServiceNotifier(QObject* parent) : QObject{parent}
{
    // Zero when the manager expects no pings.
    std::chrono::microseconds watchdogTimeout{0};
#if defined(MARLOWEN_HAVE_SYSTEMD)
    uint64_t usec = 0;
    if (sd_watchdog_enabled(0, &usec) > 0 && usec > 0) {
        watchdogTimeout = std::chrono::microseconds{usec};
    }
#endif
    if (watchdogTimeout.count() == 0) {
        return;
    }
    // Half the timeout, as systemd advises: one late ping still leaves a margin.
    const auto interval = std::chrono::duration_cast<std::chrono::milliseconds>(watchdogTimeout / 2);
    pingTimer_.setTimerType(Qt::PreciseTimer);
    pingTimer_.setInterval(std::max(interval, std::chrono::milliseconds{1}));
    connect(&pingTimer_, &QTimer::timeout, this, &ServiceNotifier::ping);
    pingTimer_.start();
    // The first ping at once: start-up (before the loop turns) may already have used a part.
    ping();
}

ServiceNotifier::~ServiceNotifier() = default;

void ServiceNotifier::notifyReady()
{
    if (std::exchange(ready_, true)) {
        return;
    }
    notify("READY=1");
}

void ServiceNotifier::notifyStopping()
{
    pingTimer_.stop();
    notify("STOPPING=1");
}

void ServiceNotifier::ping()
{
    notify("WATCHDOG=1");
}

} // namespace marlowen::host
