#pragma once

#include <QDateTime>
#include <QObject>

namespace marlowen {

// How the sales back-end has been answering this run, for monitoring: the time of its last
// successful answer and how many reads in a row have failed since (a failed request or an
// answer that does not decode; a retry counts like any read). UI thread only.
class BackendHealth : public QObject {
    Q_OBJECT
public:
    [[nodiscard]] static BackendHealth& global();

    // Invalid before the first successful answer.
    [[nodiscard]] QDateTime lastAnswerAt() const { return lastAnswerAt_; }
    [[nodiscard]] int consecutiveFailures() const noexcept { return consecutiveFailures_; }

    void answered();
    void failed();

Q_SIGNALS:
    void changed();

private:
    QDateTime lastAnswerAt_;
    int consecutiveFailures_{0};
};

} // namespace marlowen
