#pragma once

#include "core/state_holder.h"

#include <utility>

namespace marlowen {

// How a holder decides that a new state is "the same" as the current one.
enum class StateEquality {
    ByValue,    // an equal state is not published again
    ByIdentity, // every published state reaches the listeners, equal or not
};

// A state holder driven by direct calls.
template <class State, StateEquality Equality = StateEquality::ByValue>
class Cubit : public StateHolder {
public:
    using StateType = State;

    Cubit(QString holderName, State initial, QObject* parent = nullptr)
        : StateHolder{std::move(holderName), parent}, state_{std::move(initial)}
    {
    }

    [[nodiscard]] const State& state() const noexcept { return state_; }

protected:
    // Named publish, not emit: Qt reserves emit as a keyword.
    void publish(State next)
    {
        if (isClosed()) {
            return;
        }
        if constexpr (Equality == StateEquality::ByValue) {
            if (next == state_) {
                return;
            }
        }
        state_ = std::move(next);
        Q_EMIT stateChanged();
    }

private:
    State state_;
};

} // namespace marlowen
