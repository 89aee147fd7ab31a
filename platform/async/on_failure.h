#pragma once
#include <QCoroTask>

#include <exception>
#include <functional>

namespace platform {

// Awaits `task`; when it fails, runs `then` (a model reading the store again, say) and throws the
// same failure on to the caller, which reports it.
inline QCoro::Task<void> onFailure(QCoro::Task<void> task, std::function<void()> then)
{
    std::exception_ptr failure;
    try {
        co_await std::move(task);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    then();
    std::rethrow_exception(failure);
}

} // namespace platform
