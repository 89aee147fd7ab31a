#pragma once
#include <QCoroTask>
#include <optional>
#include <stdexcept>

namespace platform::testing {

template <typename T>
T runTask(QCoro::Task<T> task, int timeoutMs)
{
    bool finished = false;
    std::exception_ptr error;
    if constexpr (std::is_void_v<T>) {
        auto runner = [&]() -> QCoro::Task<void> {
            try {
                co_await std::move(task);
            } catch (...) {
                error = std::current_exception();
            }
            finished = true;
        }();
        if (!waitUntil([&] { return finished; }, timeoutMs))
            throw std::runtime_error("task did not finish in time");
        if (error)
            std::rethrow_exception(error);
    } else {
        std::optional<T> value;
        auto runner = [&]() -> QCoro::Task<void> {
            try {
                value.emplace(co_await std::move(task));
            } catch (...) {
                error = std::current_exception();
            }
            finished = true;
        }();
        if (!waitUntil([&] { return finished; }, timeoutMs))
            throw std::runtime_error("task did not finish in time");
        if (error)
            std::rethrow_exception(error);
        return std::move(*value);
    }
}

} // namespace platform::testing
