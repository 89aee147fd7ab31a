/*
 * Times named intervals with stopwatches kept in one process-wide map. start() puts a running item
 * in the map, while end() and the result calls fetch it by name and work on it. The map and each
 * item have their own mutex, and the map's is released before a fetched item is used.
 */
#include "time_measurer.h"

#include "foundation/clock.h"

#include <map>
#include <memory>

namespace corekit {

namespace {

struct Items {
    std::mutex mutex;
    std::map<QString, std::shared_ptr<TimeMeasurerItem>> byName;

    // Returns a shared pointer, so the item outlives a start() that replaces it in the map
    // meanwhile.
    std::shared_ptr<TimeMeasurerItem> find(const QString& name) {
        std::lock_guard lock(mutex);
        auto it = byName.find(name);
        return it == byName.end() ? nullptr : it->second;
    }
};

Items& items() {
    static Items s;
    return s;
}

double now() {
    return Clock::current()->absoluteTime();
}

} // namespace

void TimeMeasurerItem::start() {
    std::lock_guard lock(m_mutex);
    // A repeated start keeps the first start time.
    if (m_isMeasuring)
        return;
    m_startTime = now();
    m_endTime = 0;
    m_isMeasuring = true;
}

void TimeMeasurerItem::end() {
    std::lock_guard lock(m_mutex);
    if (!m_isMeasuring)
        return;
    m_endTime = now();
    m_isMeasuring = false;
}

double TimeMeasurerItem::resultSeconds() const {
    std::lock_guard lock(m_mutex);
    // Zero in either time means it was never set.
    if (m_isMeasuring || m_startTime == 0 || m_endTime == 0)
        return 0;
    return m_endTime - m_startTime;
}

double TimeMeasurerItem::startTime() const {
    std::lock_guard lock(m_mutex);
    return m_startTime;
}

double TimeMeasurerItem::endTime() const {
    std::lock_guard lock(m_mutex);
    return m_endTime;
}

bool TimeMeasurerItem::isMeasuring() const {
    std::lock_guard lock(m_mutex);
    return m_isMeasuring;
}

void TimeMeasurer::start(const QString& name) {
    auto item = std::make_shared<TimeMeasurerItem>();
    // Started before it is published, so other threads never find an idle item.
    item->start();
    std::lock_guard lock(items().mutex);
    items().byName[name] = std::move(item);
}

void TimeMeasurer::end(const QString& name) {
    if (auto item = items().find(name))
        item->end();
}

double TimeMeasurer::resultSeconds(const QString& name) {
    auto item = items().find(name);
    return item ? item->resultSeconds() : 0;
}

double TimeMeasurer::resultMilliseconds(const QString& name) {
    return resultSeconds(name) * 1000;
}
double TimeMeasurer::resultNanoseconds(const QString& name) {
    return resultSeconds(name) * 1e9;
}

} // namespace corekit
