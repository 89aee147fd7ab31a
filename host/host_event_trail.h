#pragma once
#include "base_usage_event_trail.h"

#include <memory>

namespace host {

class HostLog;

// The host's usage logger: events, activity lines and failure reports as lines of the host's log.
// Holds the log weakly: a logger still installed after its host has gone writes nothing.
class HostLogEventTrail : public eventtrail::BaseUsageEventTrail {
public:
    explicit HostLogEventTrail(std::weak_ptr<HostLog> log);

    void logUserActivity(const QString& activity) override;

protected:
    void logEventInternal(const eventtrail::UsageLoggerEventPtr& event) override;
    void endTimeredEventInternal(const eventtrail::UsageLoggerEventPtr& event) override;
    void logErrorInternal(const std::exception_ptr& error) override;
    void logExceptionInternal(const eventtrail::UsageException& exception) override;

private:
    void write(const QString& line) const;
    std::weak_ptr<HostLog> m_log;
};

// Installs the process's usage logger: the host's log, and outside production also the debug
// menu's event file and its event toasts. Events logged before (kept by the collector)
// are replayed into it.
void installHostEventTrail(const std::shared_ptr<HostLog>& log, bool production);

} // namespace host
