#pragma once
#include "corekit_export.h"

#include <atomic>
#include <memory>

namespace corekit {

// Where the native frameworks read "now": seconds of the absolute clock (since 2001-01-01
// 00:00:00 UTC) as a double. One-shot timers go through platform::TimerSource, whose manual
// double tests advance by hand.
class COREKIT_EXPORT Clock {
public:
    // 2001-01-01 00:00:00 UTC in seconds since the Unix epoch.
    static constexpr double kReferenceDateUnixSeconds = 978307200.0;

    virtual ~Clock() = default;
    virtual double absoluteTime() const = 0;

    // The process-wide clock: the system's unless a test installs another. Safe from any thread.
    static std::shared_ptr<Clock> current();
    static void install(std::shared_ptr<Clock> clock); // none restores the system clock
};

class COREKIT_EXPORT SystemClock : public Clock {
public:
    double absoluteTime() const override;
};

// Test double: time stands still until the test moves it.
class COREKIT_EXPORT TestClock : public Clock {
public:
    explicit TestClock(double absoluteTime = 1000.0)
        : m_now(absoluteTime) {}
    double absoluteTime() const override { return m_now.load(); }
    void set(double absoluteTime) { m_now.store(absoluteTime); }
    void advance(double seconds);

private:
    std::atomic<double> m_now;
};

} // namespace corekit
