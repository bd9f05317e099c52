/*
 * Holds the flag that tells handlers whether their holder is still open, and logs errors that
 * escape them; the flag is shared, so a token stays readable after the holder is gone.
 */
#include "core/state_holder.h"

#include "core/developer_log.h"

#include <stdexcept>

namespace marlowen {

StateHolder::StateHolder(QString holderName, QObject* parent) : QObject{parent}, holderName_{std::move(holderName)} {}

StateHolder::~StateHolder()
{
    *alive_ = false;
}

void StateHolder::close()
{
    *alive_ = false;
}

void StateHolder::reportUnhandledError(std::exception_ptr error) const
{
    reportUnhandledError(holderName_, std::move(error));
}

void StateHolder::reportUnhandledError(const QString& holderName, std::exception_ptr error)
{
    QString text = QStringLiteral("unknown error");
    try {
        // Rethrowing a null exception_ptr is undefined, so a null one skips this and is logged as
        // "unknown error", like an exception of a foreign type.
        if (error) {
            std::rethrow_exception(error);
        }
    } catch (const std::exception& e) {
        text = QString::fromUtf8(e.what());
    } catch (const HolderClosed&) {
        return; // the holder went away while the handler waited: nothing to report
    } catch (...) {
    }
    devLog(QStringLiteral("Unhandled error in %1: %2").arg(holderName, text));
}

} // namespace marlowen
