#pragma once

#include "services/plan_render.h"

#include <QImage>
#include <QSize>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace marlowen {

// What one plan renderer may spend on a job before it is killed and replaced.
struct PlanRendererLimits {
    std::size_t memoryMb{512};                   // address space (PLAN_RENDERER_MEMORY_MB)
    std::chrono::seconds processorTime{10};      // per job
    std::chrono::milliseconds answerTime{30000}; // per job, by the clock: a renderer that sleeps
};

// The outcome of one job.
struct PlanRendering {
    enum class Outcome {
        Done,     // measured (size) or drawn (image)
        Rejected, // librsvg refused the plan; `why` says why
        Stopped,  // the renderer went over a limit, crashed or hung and was replaced; `why` names it
    };
    Outcome outcome{Outcome::Rejected};
    QSize size;
    QImage image; // premultiplied ARGB32
    std::string why;
};

// The plan renderers: long-lived marlowen-plan-renderer processes that parse and draw plans for
// the kiosk, so that no plan, however hostile, costs the kiosk's own memory or frames. Each runs
// under hard limits (PlanRendererLimits, plus no network, no files but the system's libraries
// and fonts, an empty environment). A renderer that goes over a limit, crashes or stops
// answering is killed, and a fresh one takes its place at once; only that job fails.
//
// Jobs come from any thread and block it until the answer (the plan workers': never the UI
// thread's). kCount jobs run at once, one per renderer; a job prefers the renderer that parsed
// its drawing last. Outside Linux, plans are drawn in this process instead, one at a time.
class PlanRenderers {
public:
    static constexpr int kCount{2};

    PlanRenderers();
    ~PlanRenderers();
    PlanRenderers(const PlanRenderers&) = delete;
    PlanRenderers& operator=(const PlanRenderers&) = delete;

    // The application's renderers.
    [[nodiscard]] static PlanRenderers& session();

    // Limits for renderers started from now on; running ones are replaced.
    void configure(const PlanRendererLimits& limits);
    [[nodiscard]] PlanRendererLimits limits() const;
    // The program to start; by default marlowen-plan-renderer in the program folder (the folder
    // above the application library's).
    void setProgram(std::string path);
    // Starts the renderers now rather than with the first job.
    void start();

    [[nodiscard]] PlanRendering run(const PlanJob& job);

    // Renderers killed so far (for tests and diagnostics).
    [[nodiscard]] int replaced() const;

private:
    struct Helper {
        int pid{-1};
        int fd{-1};
        bool busy{false};
        // The program and limits it was started with (settings_ when it started); one busy
        // when they changed is replaced before its next job.
        int settings{0};
        std::deque<std::uint64_t> recent; // drawings it parsed last, most recent first
    };

    [[nodiscard]] std::string program() const;
    // Starts the helper's process; false and `why` when it cannot.
    bool spawn(Helper& helper, std::string* why);
    void stop(Helper& helper);
    [[nodiscard]] PlanRendering exchange(Helper& helper, const PlanJob& job);

    mutable std::mutex mutex_;
    std::condition_variable freed_;
    std::vector<Helper> helpers_;
    PlanRendererLimits limits_;
    std::string program_;
    int settings_{0}; // counts changes of program_ and limits_
    int replaced_{0};
    std::mutex inProcess_; // outside Linux: one drawing at a time
};

} // namespace marlowen
