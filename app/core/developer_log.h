#pragma once

#include <QLoggingCategory>
#include <QString>

namespace marlowen {

Q_DECLARE_LOGGING_CATEGORY(lcDeveloperLog)

// Writes one line to the developer log (standard error), exactly as given: no level, no time.
void devLog(const QString& line);

// The bracketed form used for failures that are logged and passed on or dropped.
[[nodiscard]] QString bracketed(const QString& text);

// Routes developer-log lines to standard error unchanged and hands every other message to
// the handler that was installed before. Called once at start-up; idempotent.
void installDeveloperLogHandler();

} // namespace marlowen
