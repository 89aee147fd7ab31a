/*
 * Supplies delays either from Qt's event loop or from a queue that moves only when advanced. A
 * request for the current timers goes through the current clock, which is the registered one or
 * else a shared system clock; a clock without timers of its own falls back to the replaceable
 * installed source. Sleeping builds on the single-shot timer of whichever source is used.
 */
#include "clock.h"

#include "async/completer.h"
#include "async/spawn.h"
#include "locator/service_locator.h"

#include <QPointer>
#include <QTimer>

namespace platform {
namespace {
std::shared_ptr<TimerSource>& installed()
{
    static std::shared_ptr<TimerSource> source = std::make_shared<QtTimerSource>();
    return source;
}
} // namespace

TimerSource& TimerSource::current() { return Clock::current()->timers(); }

void TimerSource::install(std::shared_ptr<TimerSource> source)
{
    installed() = source ? std::move(source) : std::make_shared<QtTimerSource>();
}

QCoro::Task<void> TimerSource::sleep(std::chrono::milliseconds delay)
{
    Completer<Done> done;
    singleShot(delay, nullptr, [done]() mutable { done.complete({}); });
    co_await done;
}

void QtTimerSource::singleShot(std::chrono::milliseconds delay, QObject* context, std::function<void()> callback)
{
    auto run = [callback = std::move(callback)] { guarded(callback); };
    // Precise: a notification armed an hour ahead must not fire minutes late.
    if (context)
        QTimer::singleShot(delay, Qt::PreciseTimer, context, run);
    else
        QTimer::singleShot(delay, Qt::PreciseTimer, run);
}

void ManualTimerSource::singleShot(std::chrono::milliseconds delay, QObject* context, std::function<void()> callback)
{
    // Remembers that a context was given, because a QPointer to a destroyed object reads as null,
    // just like no context.
    m_timers.emplace(m_now + delay, Timer{context, context != nullptr, std::move(callback)});
}

void ManualTimerSource::advance(std::chrono::milliseconds by)
{
    const auto until = m_now + by;
    while (!m_timers.empty() && m_timers.begin()->first <= until) {
        // Taken out before it runs, since the callback may add timers to the same map.
        auto node = m_timers.extract(m_timers.begin());
        m_now = node.key();
        if (node.mapped().hasContext && !node.mapped().context)
            continue;
        guarded(node.mapped().callback);
    }
    m_now = until;
}

TimerSource& Clock::timers() { return *installed(); }

std::shared_ptr<Clock> Clock::current()
{
    auto& locator = ServiceLocator::instance();
    if (locator.isRegistered<Clock>())
        return locator.get<Clock>();
    static const auto system = std::make_shared<SystemClock>();
    return system;
}

} // namespace platform
