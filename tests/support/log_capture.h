#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace marlowen::test {

// Collects developer-log lines (and warnings, separately) while it exists.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    [[nodiscard]] QStringList lines() const;
    [[nodiscard]] QStringList warnings() const;
    [[nodiscard]] bool contains(const QString& fragment) const;
    void clear();
};

// Runs the event loop until the condition holds or the time is up; true when it held.
// (QTRY_* macros report to QtTest, not to gtest, so gtest tests use this.)
[[nodiscard]] bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 5000);

} // namespace marlowen::test
