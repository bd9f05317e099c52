/*
 * Diverts Qt messages into two lists while a LogCapture lives, and offers the wait loop the tests
 * use. A Qt message handler is a plain function, so the lists are file-wide and guarded by a
 * mutex: messages may come from other threads, and a second LogCapture would share and clear them.
 */
#include "support/log_capture.h"

#include "core/developer_log.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMutex>
#include <QMutexLocker>

namespace marlowen::test {

namespace {

QMutex mutex;
QStringList capturedLines;
QStringList capturedWarnings;
QtMessageHandler previous = nullptr;

void capture(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const QMutexLocker lock{&mutex};
    // Developer-log lines go here at any level; other categories are kept only from warning up,
    // and the rest is dropped.
    if (context.category != nullptr && qstrcmp(context.category, lcDeveloperLog().categoryName()) == 0) {
        capturedLines << message;
    } else if (type >= QtWarningMsg) {
        capturedWarnings << message;
    }
}

} // namespace

LogCapture::LogCapture()
{
    clear();
    previous = qInstallMessageHandler(capture);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(previous);
}

QStringList LogCapture::lines() const
{
    const QMutexLocker lock{&mutex};
    return capturedLines;
}

QStringList LogCapture::warnings() const
{
    const QMutexLocker lock{&mutex};
    return capturedWarnings;
}

bool LogCapture::contains(const QString& fragment) const
{
    const QMutexLocker lock{&mutex};
    for (const QString& line : capturedLines) {
        if (line.contains(fragment)) {
            return true;
        }
    }
    return false;
}

bool waitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QDeadlineTimer deadline{timeoutMs};
    while (!condition()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // processEvents() does not run deleteLater() deletions, so they are sent here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

void LogCapture::clear()
{
    const QMutexLocker lock{&mutex};
    capturedLines.clear();
    capturedWarnings.clear();
}

} // namespace marlowen::test
