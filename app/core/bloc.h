#pragma once

#include "core/cubit.h"

#include <QCoro/QCoroTask>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace marlowen {

namespace detail {
// Runs a handler to its end without anyone awaiting it and reports what escapes.
inline QCoro::Task<> runHandler(QCoro::Task<> handler, QString holderName)
{
    try {
        co_await std::move(handler);
    } catch (...) {
        StateHolder::reportUnhandledError(holderName, std::current_exception());
    }
}
} // namespace detail

// A state holder driven by events. Each event starts its handler at once; handlers that
// await run concurrently, in the order the events arrived, as the event loop resumes them.
template <class Event, class State, StateEquality Equality = StateEquality::ByValue>
class Bloc : public Cubit<State, Equality> {
public:
    using EventType = Event;
    using Cubit<State, Equality>::Cubit;

    void add(Event event)
    {
        if (this->isClosed()) {
            return;
        }
        // A handler that throws before its first await is caught the same way.
        detail::runHandler(handle(std::move(event)), this->holderName());
    }

protected:
    virtual QCoro::Task<> handle(Event event) = 0;

    // Awaits an operation on behalf of a handler. When the holder was closed or destroyed
    // meanwhile, the handler is unwound with HolderClosed instead of resuming on a dead object.
    template <class T>
    QCoro::Task<T> guard(QCoro::Task<T> operation)
    {
        return guardWith(this->aliveToken(), std::move(operation));
    }

private:
    template <class T>
    static QCoro::Task<T> guardWith(std::shared_ptr<const bool> alive, QCoro::Task<T> operation)
    {
        // A failure that arrives after the holder went away must not reach the handler's
        // catch blocks either: they would touch the holder.
        if constexpr (std::is_void_v<T>) {
            try {
                co_await std::move(operation);
            } catch (...) {
                throwIfClosed(*alive);
                throw;
            }
            throwIfClosed(*alive);
        } else {
            std::optional<T> result;
            try {
                result.emplace(co_await std::move(operation));
            } catch (...) {
                throwIfClosed(*alive);
                throw;
            }
            throwIfClosed(*alive);
            co_return std::move(*result);
        }
    }

    static void throwIfClosed(bool alive)
    {
        if (!alive) {
            throw HolderClosed{};
        }
    }
};

} // namespace marlowen
