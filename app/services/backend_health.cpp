/*
 * Each reported outcome updates the health record first, then signals listeners, who read the new
 * values.
 */
#include "services/backend_health.h"

namespace marlowen {

BackendHealth& BackendHealth::global()
{
    static BackendHealth health;
    return health;
}

void BackendHealth::answered()
{
    lastAnswerAt_ = QDateTime::currentDateTimeUtc();
    consecutiveFailures_ = 0;
    Q_EMIT changed();
}

void BackendHealth::failed()
{
    // lastAnswerAt_ stays untouched, still dating the last success.
    ++consecutiveFailures_;
    Q_EMIT changed();
}

} // namespace marlowen
