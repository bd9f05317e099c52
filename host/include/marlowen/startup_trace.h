#pragma once

#include <QDateTime>

#include <cstdio>
#include <cstdlib>

namespace marlowen {

// MARLOWEN_STARTUP_TRACE=1 prints when each start-up step ends, in milliseconds since the
// epoch, so that bench/startup/trace can lay them against the moment the program was started.
// Read with getenv: the first steps run before Qt exists.
inline void traceStartup(const char* step)
{
    static const bool enabled = std::getenv("MARLOWEN_STARTUP_TRACE") != nullptr;
    if (enabled) {
        std::fprintf(stderr, "marlowen: trace %s at %lld ms since the epoch\n", step, static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
        std::fflush(stderr);
    }
}

} // namespace marlowen
