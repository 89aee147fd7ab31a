/*
 * Buffers whatever the base class lets through to the hooks, until another logger takes over. The
 * hooks meet in keep(), which stores an item or, after a hand-over, passes it straight on. One
 * mutex covers the buffer and the target, so an item from another thread waits until a running
 * replay is done.
 */
#include "collector_usage_event_trail.h"

namespace eventtrail {

namespace {

void send(UsageEventTrail& logger, const CollectorUsageEventTrail::Item& item) {
    if (const auto* event = std::get_if<UsageLoggerEventPtr>(&item))
        logger.logEvent(*event);
    else if (const auto* error = std::get_if<std::exception_ptr>(&item))
        logger.logError(*error);
    else
        logger.logException(std::get<UsageException>(item));
}

} // namespace

void CollectorUsageEventTrail::keep(const QString& line, Item item) {
    std::lock_guard lock(m_mutex);
    // Set only after the replay, so late items follow the buffered ones; they are neither printed
    // nor stored here.
    if (m_handedOverTo) {
        send(*m_handedOverTo, item);
        return;
    }
    consoleLine(line);
    m_logs.push_back(std::move(item));
}

void CollectorUsageEventTrail::logEventInternal(const UsageLoggerEventPtr& event) {
    keep(QStringLiteral("Collected event: ") + event->description(), event);
}

void CollectorUsageEventTrail::endTimeredEventInternal(const UsageLoggerEventPtr& event) {
    // Stored like a plain event: Duration is already on it, so the replay needs no stopwatch in
    // the target.
    keep(QStringLiteral("Collected end timered event: ") + event->description(), event);
}

void CollectorUsageEventTrail::logErrorInternal(const std::exception_ptr& error) {
    keep(QStringLiteral("Collected error: ") + describeError(error), error);
}

void CollectorUsageEventTrail::logExceptionInternal(const UsageException& exception) {
    keep(QStringLiteral("Collected exception: ") + exception.description(), exception);
}

void CollectorUsageEventTrail::logAll(UsageEventTrail& logger) {
    std::lock_guard lock(m_mutex);
    for (const Item& item : m_logs)
        send(logger, item);
    m_logs.clear();
    consoleLine(QStringLiteral("Collected items sent"));
}

void CollectorUsageEventTrail::resetAll() {
    std::lock_guard lock(m_mutex);
    m_logs.clear();
}

void CollectorUsageEventTrail::handOver(const std::shared_ptr<UsageEventTrail>& logger) {
    std::lock_guard lock(m_mutex);
    // logAll() takes the mutex again, which is why it is recursive.
    logAll(*logger);
    m_handedOverTo = logger;
}

std::vector<CollectorUsageEventTrail::Item> CollectorUsageEventTrail::items() const {
    std::lock_guard lock(m_mutex);
    return m_logs;
}

} // namespace eventtrail
