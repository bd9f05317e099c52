#include "core/developer_log.h"

#include "core/log_text.h"

#include <QMutex>

#include <cstdio>

namespace marlowen {

Q_LOGGING_CATEGORY(lcDeveloperLog, "marlowen.dev", QtInfoMsg)

namespace {

QtMessageHandler previousHandler = nullptr;
bool handlerInstalled = false;

void developerLogHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (context.category != nullptr && qstrcmp(context.category, lcDeveloperLog().categoryName()) == 0) {
        static QMutex mutex;
        const QMutexLocker lock{&mutex};
        const QByteArray line = message.toUtf8() + '\n';
        std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
        std::fflush(stderr);
        return;
    }
    if (previousHandler != nullptr) {
        // Qt's own messages quote URLs and outside text too (QML image sources, network errors).
        previousHandler(type, context, logSafe(message));
    }
}

} // namespace

void devLog(const QString& line)
{
    // Lines quote outside text: no URL password, and one message stays one line.
    qCInfo(lcDeveloperLog).noquote() << logSafe(line);
}

QString bracketed(const QString& text)
{
    return QStringLiteral("[--- ") + text + QStringLiteral(" ---]");
}

void installDeveloperLogHandler()
{
    if (handlerInstalled) {
        return;
    }
    handlerInstalled = true;
    previousHandler = qInstallMessageHandler(developerLogHandler);
}

} // namespace marlowen
