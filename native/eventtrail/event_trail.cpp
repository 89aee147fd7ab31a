/*
 * Holds the process-wide logger in one lazily built registry. Reads are an atomic load; the lock
 * is taken only for the first fill and for installations.
 */
#include "event_trail.h"

#include "collector_usage_event_trail.h"

#include <atomic>
#include <mutex>

namespace eventtrail {

namespace {

struct Registry {
    std::recursive_mutex lock;
    std::atomic<std::shared_ptr<UsageEventTrail>> current;

    // With the lock held or not: the first fill happens once.
    std::shared_ptr<UsageEventTrail> ensure() {
        auto logger = current.load();
        if (logger)
            return logger;
        std::lock_guard guard(lock);
        // Another thread may have filled it while this one waited.
        logger = current.load();
        if (!logger) {
            logger = std::make_shared<CollectorUsageEventTrail>();
            current.store(logger);
        }
        return logger;
    }
};

Registry& registry() {
    static Registry r;
    return r;
}

} // namespace

std::shared_ptr<UsageEventTrail> EventTrail::getEventTrail() {
    return registry().ensure();
}

void EventTrail::setEventTrail(std::shared_ptr<UsageEventTrail> logger) {
    if (!logger)
        return;
    auto& r = registry();
    // Declared before the guard, so the old logger is released after the lock.
    std::shared_ptr<UsageEventTrail> previous;
    std::lock_guard guard(r.lock);
    previous = r.ensure();
    // Done before the store, so a new logger gets the backlog first.
    if (auto collector = std::dynamic_pointer_cast<CollectorUsageEventTrail>(previous))
        collector->handOver(logger);
    r.current.store(std::move(logger));
}

} // namespace eventtrail
