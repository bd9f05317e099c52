#pragma once

#include "widgets/image_custom_widget/plan_cache.h"

#include <QSemaphore>
#include <QThreadPool>

namespace marlowen::test {

// Occupies every plan worker until released (or destroyed): plan work started meanwhile
// waits in the queue, so a test can act while it is certainly in flight.
class HeldPlanWorkers {
public:
    HeldPlanWorkers()
    {
        for (int n{0}; n < planWorkers().maxThreadCount(); ++n) {
            planWorkers().start([this] {
                started_.release();
                gate_.acquire();
            });
        }
        started_.acquire(planWorkers().maxThreadCount());
    }
    ~HeldPlanWorkers() { release(); }
    HeldPlanWorkers(const HeldPlanWorkers&) = delete;
    HeldPlanWorkers& operator=(const HeldPlanWorkers&) = delete;

    // Lets the workers go and waits until all the plan work queued so far has run.
    void release()
    {
        if (!released_) {
            released_ = true;
            gate_.release(planWorkers().maxThreadCount());
            planWorkers().waitForDone();
        }
    }

private:
    QSemaphore started_;
    QSemaphore gate_;
    bool released_{false};
};

} // namespace marlowen::test
