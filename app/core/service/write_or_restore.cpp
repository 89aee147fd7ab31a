/*
 * Writes one preference and undoes it if the commit fails. The old value is captured first, then
 * the write is started and awaited, and a failure is held back until the undo has been tried. The
 * type decides which getter and setter are used, through `stored` and `put`.
 */
#include "write_or_restore.h"

#include "preferences_service.h"

#include <optional>
#include <type_traits>

namespace diary {

namespace {

template <typename T>
std::optional<T> stored(const PreferencesService& prefs, const QString& key)
{
    // The getters return a default for a missing key, so presence has to be checked first;
    // otherwise an undo would store a default where there was nothing.
    if (!prefs.containsKey(key))
        return std::nullopt;
    if constexpr (std::is_same_v<T, bool>)
        return prefs.getBool(key);
    else if constexpr (std::is_same_v<T, qint64>)
        return prefs.getInt(key);
    else
        return prefs.getString(key);
}

QCoro::Task<void> put(PreferencesService& prefs, const QString& key, bool value) { return prefs.setBool(key, value); }
QCoro::Task<void> put(PreferencesService& prefs, const QString& key, qint64 value) { return prefs.setInt(key, value); }
QCoro::Task<void> put(PreferencesService& prefs, const QString& key, const QString& value)
{
    return prefs.setString(key, value);
}

} // namespace

template <typename T>
QCoro::Task<void> writeOrRestore(std::shared_ptr<PreferencesService> prefs, QString key, T value,
                                 std::function<QCoro::Task<void>()> write)
{
    // Must come before the write starts, because the new value is readable at once.
    const std::optional<T> before = stored<T>(*prefs, key);
    auto written = write ? write() : put(*prefs, key, value);
    // A coroutine cannot await inside a catch handler, so the exception is kept here and the undo
    // runs after the handler.
    std::exception_ptr failure;
    try {
        co_await std::move(written);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    // Undoes only while the key still holds this write's value. With 1 before and 2 written, a 2
    // goes back to 1, but a later 3 stays. If the store has already returned to 1, nothing is
    // done.
    if (stored<T>(*prefs, key) == std::optional<T>(value)) {
        auto undo = before ? put(*prefs, key, *before) : prefs->remove(key);
        try {
            co_await std::move(undo);
        } catch (...) {
            // The same cause as the write's failure, which is reported.
        }
    }
    std::rethrow_exception(failure);
}

// The template body is visible only in this source file, so these instantiations are what other
// files link against. A further type needs one here, an `extern` line in the header, and support
// in `stored` and `put`.
template QCoro::Task<void> writeOrRestore<bool>(std::shared_ptr<PreferencesService>, QString, bool,
                                                std::function<QCoro::Task<void>()>);
template QCoro::Task<void> writeOrRestore<qint64>(std::shared_ptr<PreferencesService>, QString, qint64,
                                                  std::function<QCoro::Task<void>()>);
template QCoro::Task<void> writeOrRestore<QString>(std::shared_ptr<PreferencesService>, QString, QString,
                                                   std::function<QCoro::Task<void>()>);

} // namespace diary
