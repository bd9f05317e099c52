#pragma once

#include <QLoggingCategory>
#include <QString>

namespace marlowen {

Q_DECLARE_LOGGING_CATEGORY(lcDeveloperLog)

// Writes one line to the developer log (standard error): no level, no time. The text is
// written as given, except that URL user info is removed and control characters are escaped
// (core/log_text.h), so outside text in it can neither leak a password nor forge a line.
void devLog(const QString& line);

// The bracketed form used for failures that are logged and passed on or dropped.
[[nodiscard]] QString bracketed(const QString& text);

// Routes developer-log lines to standard error and hands every other message, made safe the
// same way, to the handler that was installed before. Called once at start-up; idempotent.
void installDeveloperLogHandler();

} // namespace marlowen
