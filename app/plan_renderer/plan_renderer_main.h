#pragma once

#include "services/plan_render.h"

#include <functional>

namespace marlowen {

// The plan renderer program: limits itself, gives up what it does not need, then answers the
// kiosk's jobs on standard input/output until the kiosk closes its end. `beforeJob`, when set,
// sees each job first (a test's stand-in renderer hangs or dies there).
//
//   marlowen-plan-renderer [--memory-mb N] [--cpu-seconds N]
int runPlanRenderer(int argc, char** argv, const std::function<void(const PlanJob&)>& beforeJob = {});

} // namespace marlowen
