/*
 * Supplies the process-wide current time through a replaceable clock kept in one mutex-guarded
 * slot. Callers receive a shared pointer, so a clock in use survives a later install.
 */
#include "foundation/clock.h"

#include <chrono>
#include <mutex>

namespace corekit {

namespace {

std::mutex& slotMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<Clock>& slot() {
    static std::shared_ptr<Clock> clock = std::make_shared<SystemClock>();
    return clock;
}

} // namespace

std::shared_ptr<Clock> Clock::current() {
    std::lock_guard lock(slotMutex());
    return slot();
}

void Clock::install(std::shared_ptr<Clock> clock) {
    std::lock_guard lock(slotMutex());
    slot() = clock ? std::move(clock) : std::make_shared<SystemClock>();
}

double SystemClock::absoluteTime() const {
    using namespace std::chrono;
    const auto sinceEpoch = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
    // Unix time 978307201.5 comes out as 1.5.
    return static_cast<double>(sinceEpoch) / 1e9 - kReferenceDateUnixSeconds;
}

void TestClock::advance(double seconds) {
    double now = m_now.load();
    // A failed exchange reloads now with the stored value, so concurrent advances add up instead
    // of overwriting each other.
    while (!m_now.compare_exchange_weak(now, now + seconds)) {
    }
}

} // namespace corekit
