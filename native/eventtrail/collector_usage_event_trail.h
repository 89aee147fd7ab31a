#pragma once
#include "base_usage_event_trail.h"

#include <mutex>
#include <variant>
#include <vector>

namespace eventtrail {

// Keeps events, ended timed events, errors and exceptions in arrival order until they are
// replayed into another logger. Safe from any thread.
class EVENTTRAIL_EXPORT CollectorUsageEventTrail : public BaseUsageEventTrail {
public:
    using Item = std::variant<UsageLoggerEventPtr, std::exception_ptr, UsageException>;

    using BaseUsageEventTrail::BaseUsageEventTrail;

    // Sends every item to `logger` in arrival order (ended timed events as plain events), empties
    // the buffer and prints "Collected items sent".
    void logAll(UsageEventTrail& logger);
    // Empties the buffer without replaying anything.
    void resetAll();
    // Replays into `logger` and from then on passes everything that still reaches this collector
    // on to it, so an event logged by a thread that fetched the collector just before it was
    // replaced is not lost.
    void handOver(const std::shared_ptr<UsageEventTrail>& logger);

    std::vector<Item> items() const;

protected:
    void logEventInternal(const UsageLoggerEventPtr& event) override;
    void endTimeredEventInternal(const UsageLoggerEventPtr& event) override;
    void logErrorInternal(const std::exception_ptr& error) override;
    void logExceptionInternal(const UsageException& exception) override;

private:
    void keep(const QString& line, Item item);

    mutable std::recursive_mutex m_mutex;
    std::vector<Item> m_logs;
    std::shared_ptr<UsageEventTrail> m_handedOverTo;
};

} // namespace eventtrail
