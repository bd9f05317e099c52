#pragma once

#include <QtGlobal>

#include <array>
#include <atomic>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>

namespace marlowen {

// What the kiosk's health looked like at one moment; times are milliseconds since the epoch.
struct HealthSnapshot {
    qint64 startedAtMs{0};
    std::optional<qint64> lastBackendAnswerAtMs;
    qint64 failedLoadsInARow{0};
    bool controllerOpen{false};
    qint64 commandsWritten{0};
    qint64 officeAssetsUsed{0};
    // The longest frame drawn in the last kFrameWindowSeconds (0 without frames).
    qint64 longestFrameMs{0};
    std::optional<qint64> lastFrameAtMs;
};

// Health figures that the back-end client, the serial link, the frame clock and the asset
// store report into, for the metrics file a fleet's monitoring reads. Every call is a few
// atomic operations (a frame takes one uncontended lock) and may come from any thread: frames
// are reported from the render thread, snapshots are taken on the metrics writer's thread.
class HealthCounters {
public:
    // Milliseconds: a wall clock (since the epoch) and a monotonic one. Tests pass their own.
    struct Clocks {
        std::function<qint64()> wallMs;
        std::function<qint64()> monotonicMs;
    };
    static constexpr int kFrameWindowSeconds{60};

    explicit HealthCounters(Clocks clocks = {});
    HealthCounters(const HealthCounters&) = delete;
    HealthCounters& operator=(const HealthCounters&) = delete;

    // A back-end load got its answer: the time is kept and the failures in a row end.
    void backendAnswered();
    void loadFailed();

    void setControllerOpen(bool open);
    void commandsWritten(quint64 count);

    // A picture was taken from the office's folder instead of the built-in one.
    void officeAssetUsed();

    // A frame is on screen; `durationMs` is how long it took from the start of its work.
    void frameDrawn(qint64 durationMs);
    [[nodiscard]] std::optional<qint64> lastFrameAtMs() const;

    [[nodiscard]] HealthSnapshot snapshot() const;

    // Reports one back-end load: answered() once it has its answer. A load that ends by an
    // exception without one counts as failed; one that is abandoned counts as neither.
    class Load {
    public:
        explicit Load(HealthCounters& counters) : counters_{counters}, exceptionsBefore_{std::uncaught_exceptions()} {}
        ~Load();
        Load(const Load&) = delete;
        Load& operator=(const Load&) = delete;
        void answered();

    private:
        HealthCounters& counters_;
        int exceptionsBefore_;
        bool answered_{false};
    };

private:
    struct FrameSecond {
        qint64 second{-1};
        qint64 longestMs{0};
    };

    Clocks clocks_;
    const qint64 startedAtMs_;
    // 0: none yet (the epoch is never a real answer's time).
    std::atomic<qint64> lastAnswerAtMs_{0};
    std::atomic<qint64> failedLoadsInARow_{0};
    std::atomic<bool> controllerOpen_{false};
    std::atomic<qint64> commandsWritten_{0};
    std::atomic<qint64> officeAssetsUsed_{0};
    std::atomic<qint64> lastFrameAtMs_{0};
    // The longest frame of each of the last seconds, by monotonic second modulo the window.
    mutable std::mutex framesMutex_;
    std::array<FrameSecond, kFrameWindowSeconds> frames_{};
};

// The process's figures: the kiosk's services report here.
[[nodiscard]] HealthCounters& healthCounters();

} // namespace marlowen
