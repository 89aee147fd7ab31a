#pragma once
#include "error_sink.h"

#include <QCoroTask>

namespace platform {

namespace detail {
template <typename T>
QCoro::Task<void> guard(QCoro::Task<T> task)
{
    try {
        co_await std::move(task);
    } catch (...) {
        reportError(std::current_exception(), true);
    }
}
} // namespace detail

// Starts work that nobody waits for. Its failure goes to the error sink instead of vanishing.
template <typename T>
void spawn(QCoro::Task<T>&& task)
{
    detail::guard(std::move(task));
}

// Runs a plain callback so that nothing it throws crosses the event loop.
template <typename F>
void guarded(F&& f) noexcept
{
    try {
        std::forward<F>(f)();
    } catch (...) {
        reportError(std::current_exception(), true);
    }
}

} // namespace platform
