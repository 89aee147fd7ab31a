#pragma once

#include <async/spawn.h>
#include <time/clock.h>

#include <QPointer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <vector>

namespace platform::testing {

// The system's time plus what the test has skipped. Its timers are the usual ones (real, or
// those a test installed), so screens run as they do for a user; a test steps past a wait of the
// app's instead of sleeping.
class SkippingClock : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime().addMSecs(m_skipped.load()); }
    TimerSource& timers() override { return m_timers; }
    // Past a wait that only reads the clock (a button's guard against a second tap); the timers
    // keep their own time.
    void skip(std::chrono::milliseconds by) { m_skipped += by.count(); }
    // Past a wait of the app's timers too (a pause before the next screen): every timer of the
    // clock that falls due within it fires at once, in time order.
    void advance(std::chrono::milliseconds by)
    {
        skip(by);
        m_timers.fireDue(nowMs());
    }

private:
    // Each timer runs on the usual timers and is also kept here, so that a step fires it early;
    // whichever comes first fires it, once.
    class Timers : public TimerSource {
    public:
        explicit Timers(SkippingClock& clock) : m_clock(clock) {}
        void singleShot(std::chrono::milliseconds delay, QObject* context, std::function<void()> callback) override
        {
            auto timer = std::make_shared<Pending>(
                Pending{m_clock.nowMs() + delay.count(), context, context != nullptr, std::move(callback)});
            m_pending.push_back(timer);
            m_clock.Clock::timers().singleShot(delay, context, [this, weak = std::weak_ptr<Pending>(timer)] {
                if (auto due = weak.lock())
                    fire(due);
            });
        }
        void fireDue(qint64 nowMs)
        {
            for (;;) {
                std::shared_ptr<Pending> next;
                for (const auto& timer : m_pending)
                    if (timer->due <= nowMs && (!next || timer->due < next->due))
                        next = timer;
                if (!next)
                    return;
                fire(next);
            }
        }

    private:
        struct Pending {
            qint64 due;
            QPointer<QObject> context;
            bool hasContext;
            std::function<void()> callback;
        };
        void fire(const std::shared_ptr<Pending>& timer)
        {
            const auto it = std::find(m_pending.begin(), m_pending.end(), timer);
            if (it == m_pending.end())
                return;
            m_pending.erase(it);
            if (!timer->hasContext || timer->context)
                guarded(timer->callback);
        }
        SkippingClock& m_clock;
        // Owns each timer until it fires: a timer of a clock that is gone fires nothing.
        std::vector<std::shared_ptr<Pending>> m_pending;
    };

    std::atomic<qint64> m_skipped{0};
    Timers m_timers{*this};
};

} // namespace platform::testing
