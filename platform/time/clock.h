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

// Where "now" comes from.
class PLATFORM_EXPORT Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    qint64 nowMs() const { return now().toMSecsSinceEpoch(); }
};

class PLATFORM_EXPORT SystemClock : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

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

// Where delays come from, so that tests need not wait for them.
class PLATFORM_EXPORT TimerSource {
public:
    virtual ~TimerSource() = default;
    virtual void singleShot(std::chrono::milliseconds delay, QObject* context, std::function<void()> callback) = 0;

    // Completes after `delay`.
    QCoro::Task<void> sleep(std::chrono::milliseconds delay);

    // The process-wide source: real timers unless a test installs another.
    static TimerSource& current();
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
    // Fires, in time order, every timer due within `by`.
    void advance(std::chrono::milliseconds by);
    int pending() const { return static_cast<int>(m_timers.size()); }

private:
    struct Timer {
        QPointer<QObject> context;
        bool hasContext;
        std::function<void()> callback;
    };
    std::chrono::milliseconds m_now{0};
    std::multimap<std::chrono::milliseconds, Timer> m_timers;
};

} // namespace platform
