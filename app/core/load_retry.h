#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>

namespace marlowen {

class ScreenPresence;

// Failure lines of reads started while one of these is alive are left out of the log: a load
// sent again and again while the back-end is away would otherwise log every attempt. The
// retry says once that it started and once how it ended instead. UI thread only; a read
// decides when it is started (tasks run eagerly up to their first wait), so the scope needs to
// cover only the call, not the wait.
class QuietFailures {
public:
    QuietFailures() noexcept;
    ~QuietFailures();
    QuietFailures(const QuietFailures&) = delete;
    QuietFailures& operator=(const QuietFailures&) = delete;

    [[nodiscard]] static bool active() noexcept;
};

// Sends a screen's failed load again while that screen is shown: 2 s after the failure, then
// after twice the wait each time, at most 30 s apart. The owner starts one attempt per
// `attempt()` call and reports its end with failed() or succeeded(), so one attempt is in
// flight at a time. A new load from the screen itself replaces the retries (cancel()); the
// screen going stops them. One log line when a load starts being retried, one when it comes
// through or is given up because its screen went.
class LoadRetry : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kFirstWait{2000};
    static constexpr std::chrono::milliseconds kLongestWait{30000};

    // `what` names the load in the log ("houses"); `route` is its screen. Without a presence
    // nothing is retried (a holder used outside the application).
    LoadRetry(QString what, QString route, ScreenPresence* presence, std::function<void()> attempt, QObject* parent = nullptr);
    // Shorter waits, for tests that cannot sit out the real ones.
    void setWaits(std::chrono::milliseconds first, std::chrono::milliseconds longest);

    // A load (the screen's or a retry) failed: the next attempt is due after the current wait,
    // if the screen is shown.
    void failed();
    // A load came through: retries end, the wait starts again from the first.
    void succeeded();
    // The screen sent a load of its own: no retry is due any more (none is logged).
    void cancel();

    // True while an attempt is due (waiting for its timer) or under way.
    [[nodiscard]] bool retrying() const noexcept { return retrying_; }
    // The wait before the next attempt after a failure.
    [[nodiscard]] std::chrono::milliseconds nextWait() const noexcept { return wait_; }
    [[nodiscard]] int attempts() const noexcept { return attempts_; }

Q_SIGNALS:
    // An attempt was started (for tests and diagnostics).
    void attempted();

private:
    void fire();
    void screenChanged();
    [[nodiscard]] bool shown() const;

    QString what_;
    QString route_;
    QPointer<ScreenPresence> presence_;
    std::function<void()> attempt_;
    QTimer timer_;
    std::chrono::milliseconds first_{kFirstWait};
    std::chrono::milliseconds longest_{kLongestWait};
    std::chrono::milliseconds wait_{kFirstWait};
    bool retrying_{false};
    int attempts_{0};
};

} // namespace marlowen

namespace marlowen {

// Starts a read (calls `start`) quietly when `quiet` is set; see QuietFailures.
template <class Start>
[[nodiscard]] auto startRead(bool quiet, Start start)
{
    if (quiet) {
        const QuietFailures scope;
        return start();
    }
    return start();
}

} // namespace marlowen
