#pragma once

// Helpers of the server-data tests: fixtures, JSON edits, running API coroutines.

#include "support/log_capture.h"

#include <QCoro/QCoroTask>
#include <QFile>

#include <nlohmann/json.hpp>

#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace marlowen::test {

inline std::string fixture(const std::string& name)
{
    QFile file{QStringLiteral(MARLOWEN_SOURCE_DIR "/tests/fixtures/server/") + QString::fromStdString(name)};
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error{"missing fixture " + name};
    }
    return file.readAll().toStdString();
}

// One change to a JSON text: set the value at a JSON pointer (given as JSON text), or remove
// the key when there is no value.
struct JsonEdit {
    std::string pointer;
    std::optional<std::string> value;
};

inline std::string edited(const std::string& text, const std::vector<JsonEdit>& edits)
{
    auto document = nlohmann::ordered_json::parse(text);
    for (const JsonEdit& edit : edits) {
        const nlohmann::ordered_json::json_pointer pointer{edit.pointer};
        if (edit.value) {
            document[pointer] = nlohmann::ordered_json::parse(*edit.value);
        } else {
            document[pointer.parent_pointer()].erase(pointer.back());
        }
    }
    return document.dump();
}

// The end of an awaited operation: its value or what it threw.
template <class T>
struct Outcome {
    std::optional<T> value;
    std::exception_ptr error;
    bool done{false};

    // What the failure says, for test messages.
    [[nodiscard]] std::string errorText() const
    {
        const auto* failure{errorAs<std::exception>()};
        return failure != nullptr ? failure->what() : std::string{};
    }

    template <class E>
    [[nodiscard]] const E* errorAs() const
    {
        try {
            if (error) {
                std::rethrow_exception(error);
            }
        } catch (const E& e) {
            return &e;
        } catch (...) {
        }
        return nullptr;
    }
};

template <class T>
QCoro::Task<> collect(QCoro::Task<T> task, Outcome<T>* outcome)
{
    try {
        outcome->value.emplace(co_await std::move(task));
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->done = true;
}

// Runs the event loop until the operation ends (or 15 s pass, which fails the test).
template <class T>
Outcome<T> run(QCoro::Task<T> task)
{
    auto outcome{std::make_unique<Outcome<T>>()};
    Outcome<T>* target{outcome.get()};
    collect(std::move(task), target);
    if (!waitUntil([target] { return target->done; }, 15000)) {
        // The coroutine still points at the outcome: keep it alive rather than free it.
        static_cast<void>(outcome.release());
        throw std::runtime_error{"the operation did not finish"};
    }
    return std::move(*outcome);
}

} // namespace marlowen::test
