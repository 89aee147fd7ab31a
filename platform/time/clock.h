#pragma once
#include "platform_export.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <chrono>
#include <functional>
#include <map>
#include <memory>

namespace platform {

// Where delays come from, so that tests need not wait for them.
class PLATFORM_EXPORT TimerSource {
public:
    virtual ~TimerSource() = default;
    virtual void singleShot(std::chrono::milliseconds delay, QObject* context, std::function<void()> callback) = 0;

    // Completes after `delay`.
    QCoro::Task<void> sleep(std::chrono::milliseconds delay);

    // The timers of the one clock (Clock::current()), for app and host alike.
    static TimerSource& current();
    // Replaces the real timers behind the system and fixed clocks (nullptr restores them).
    // A test that moves "now" and the timers together registers a ManualClock instead.
    static void install(std::shared_ptr<TimerSource> source);
};

class PLATFORM_EXPORT QtTimerSource : public TimerSource {
public:
    void singleShot(std::chrono::milliseconds delay, QObject* context, std::function<void()> callback) override;
};

// Test timers: nothing fires until the test advances the time.
class PLATFORM_EXPORT ManualTimerSource : public TimerSource {
public:
    void singleShot(std::chrono::milliseconds delay, QObject* context, std::function<void()> callback) override;
    // Fires, in time order, every timer due within `by`; while one fires, elapsed() is its moment.
    void advance(std::chrono::milliseconds by);
    int pending() const { return static_cast<int>(m_timers.size()); }
    std::chrono::milliseconds elapsed() const { return m_now; }

private:
    struct Timer {
        QPointer<QObject> context;
        bool hasContext;
        std::function<void()> callback;
    };
    std::chrono::milliseconds m_now{0};
    std::multimap<std::chrono::milliseconds, Timer> m_timers;
};

// Where "now" comes from, with the timers that run on the same time.
class PLATFORM_EXPORT Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    qint64 nowMs() const { return now().toMSecsSinceEpoch(); }
    // Real timers (or the installed ones) unless the clock keeps its own.
    virtual TimerSource& timers();

    // The process's one clock: the one in the service locator. The host puts it there before
    // it builds anything; without one (unit tests) it is the system clock.
    static std::shared_ptr<Clock> current();
};

class PLATFORM_EXPORT SystemClock : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

// Stands still unless moved; its timers are real.
class PLATFORM_EXPORT FixedClock : public Clock {
public:
    explicit FixedClock(QDateTime at)
        : m_now(std::move(at))
    {
    }
    QDateTime now() const override { return m_now; }
    void set(QDateTime at) { m_now = std::move(at); }
    void advance(std::chrono::milliseconds by) { m_now = m_now.addMSecs(by.count()); }

private:
    QDateTime m_now;
};

// Test clock: "now" and the timers move only when the test advances them, and together:
// a timer that fires sees now() at its own moment.
class PLATFORM_EXPORT ManualClock : public Clock {
public:
    explicit ManualClock(QDateTime start)
        : m_start(std::move(start))
    {
    }
    QDateTime now() const override { return m_start.addMSecs(m_timers.elapsed().count()); }
    TimerSource& timers() override { return m_timers; }
    void advance(std::chrono::milliseconds by) { m_timers.advance(by); }
    int pending() const { return m_timers.pending(); }

private:
    QDateTime m_start;
    ManualTimerSource m_timers;
};

} // namespace platform
