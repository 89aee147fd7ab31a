#pragma once
#include <QCoroTask>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace platform::testing {

namespace detail {
template <typename T>
struct RunState {
    bool finished = false;
    std::exception_ptr error;
    std::optional<T> value;
};

template <>
struct RunState<void> {
    bool finished = false;
    std::exception_ptr error;
};

// Owns the task and shares the outcome, so that a task given up on after a timeout can
// still finish later without touching the gone caller's stack.
template <typename T>
QCoro::Task<void> drive(QCoro::Task<T> task, std::shared_ptr<RunState<T>> state)
{
    try {
        if constexpr (std::is_void_v<T>)
            co_await std::move(task);
        else
            state->value.emplace(co_await std::move(task));
    } catch (...) {
        state->error = std::current_exception();
    }
    state->finished = true;
}
} // namespace detail

template <typename T>
T runTask(QCoro::Task<T> task, int timeoutMs)
{
    auto state = std::make_shared<detail::RunState<T>>();
    detail::drive(std::move(task), state); // runs on by itself; frees itself when done
    if (!waitUntil([&] { return state->finished; }, timeoutMs))
        throw std::runtime_error("task did not finish in time");
    if (state->error)
        std::rethrow_exception(state->error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*state->value);
}

} // namespace platform::testing
