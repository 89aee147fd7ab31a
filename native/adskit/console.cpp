/*
 * Writes each diagnostic line to standard output as UTF-8, flushes it at once, then passes it to
 * the current listener, which a mutex guards.
 */
#include "console.h"

#include <cstdio>
#include <mutex>

namespace adskit {
namespace {
std::mutex& listenerMutex() {
    static std::mutex mutex;
    return mutex;
}
std::function<void(const QString&)>& listener() {
    static std::function<void(const QString&)> current;
    return current;
}
} // namespace

void consoleLine(const QString& line) {
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fflush(stdout);
    std::function<void(const QString&)> copy;
    {
        std::lock_guard lock(listenerMutex());
        copy = listener();
    }
    // The copy is called after the lock is released, so a listener may itself call
    // setConsoleListener or consoleLine without deadlock.
    if (copy)
        copy(line);
}

void setConsoleListener(std::function<void(const QString&)> newListener) {
    std::lock_guard lock(listenerMutex());
    listener() = std::move(newListener);
}

} // namespace adskit
