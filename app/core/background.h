#pragma once

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace marlowen {

// Work that takes many frames' time (decoding, completing and sorting a large answer), run on
// Qt's global thread pool and awaited on the UI thread, which goes on drawing meanwhile. What
// the work throws is thrown again where it is awaited.
template <class Work>
QCoro::Task<std::invoke_result_t<Work&>> inBackground(Work work)
{
    using Result = std::invoke_result_t<Work&>;
    struct Outcome {
        std::conditional_t<std::is_void_v<Result>, bool, std::optional<Result>> value{};
        std::exception_ptr error;
    };
    // Shared: the pool's copy of the task and this frame both reach it.
    auto outcome{std::make_shared<Outcome>()};
    auto shared{std::make_shared<Work>(std::move(work))};
    // A named future: GCC 12 destroys temporaries in a co_await expression twice.
    const QFuture<void> done{QtConcurrent::run(QThreadPool::globalInstance(), [outcome, shared] {
        try {
            if constexpr (std::is_void_v<Result>) {
                (*shared)();
            } else {
                outcome->value.emplace((*shared)());
            }
        } catch (...) {
            outcome->error = std::current_exception();
        }
    })};
    co_await done;
    if (outcome->error) {
        std::rethrow_exception(outcome->error);
    }
    if constexpr (!std::is_void_v<Result>) {
        co_return std::move(*outcome->value);
    }
}

// Gives memory that large answers and lists left free back to the system (glibc keeps freed
// heap pages otherwise, in every thread's arena). Worth its cost only after large frees.
void returnFreedMemory();

// Blocks of 256 kB and more (rasters, answer bodies, decoded lists) get pages of their own,
// which go back to the system when freed. glibc otherwise raises that limit after each such
// free, up to 32 MB, and the next large blocks then sit in the threads' arenas, where the
// holes they leave keep resident memory up for good.
void keepLargeBlocksOutOfTheArenas();

// Frees `owned` on a worker thread, then gives the memory back: dropping a list of tens of
// thousands of records takes longer than a frame.
template <class T>
void releaseInBackground(std::shared_ptr<T> owned)
{
    QThreadPool::globalInstance()->start([owned = std::move(owned)]() mutable {
        owned.reset();
        returnFreedMemory();
    });
}

} // namespace marlowen
