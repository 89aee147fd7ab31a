#pragma once
// Test support of the cloud container's and the backup engine's tests.
#include <QCoroTask>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <exception>
#include <optional>
#include <type_traits>

namespace cloudtest {

namespace detail {
struct Unit {};

template <typename T, typename R>
QCoro::Task<void> drive(QCoro::Task<T> task, std::optional<R>* result, std::exception_ptr* error, bool* done,
                        QEventLoop* loop) {
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            result->emplace();
        } else {
            result->emplace(co_await std::move(task));
        }
    } catch (...) {
        *error = std::current_exception();
    }
    *done = true;
    loop->quit();
}
} // namespace detail

// Runs a task to its end in a nested event loop and returns its result or rethrows its
// failure (QCoro's waitFor never returns when the task fails).
template <typename T> T runSync(QCoro::Task<T> task) {
    using R = std::conditional_t<std::is_void_v<T>, detail::Unit, T>;
    QEventLoop loop;
    std::optional<R> result;
    std::exception_ptr error;
    bool done = false;
    auto driver = detail::drive<T, R>(std::move(task), &result, &error, &done, &loop);
    if (!done)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*result);
}

// Writes a file (and its folders); false when that failed.
inline bool writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace cloudtest
