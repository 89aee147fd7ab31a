#pragma once

#include <time/clock.h>

#include <atomic>
#include <chrono>

namespace platform::testing {

// The system's time plus what the test has skipped. Its timers are real; a test steps past a
// wait that only reads the clock (a button's guard against a second tap) instead of sleeping.
class SkippingClock : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime().addMSecs(m_skipped.load()); }
    void skip(std::chrono::milliseconds by) { m_skipped += by.count(); }

private:
    std::atomic<qint64> m_skipped{0};
};

} // namespace platform::testing
