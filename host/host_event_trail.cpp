/*
 * Writes usage events, activity and errors to the host's log as lines with a tag for their kind,
 * and installs the process's usage logger. Each override formats its own line, and all of them
 * pass through one write method that reaches the log only while it still exists.
 */
#include "host_event_trail.h"

#include "event_trail.h"
#include "host_log.h"
#include "loggers/debug_toast_event_trail.h"
#include "loggers/file_event_trail.h"

namespace host {
namespace {

// "Name {key = value, ...}", the form the app gives its events.
QString eventLine(const eventtrail::UsageLoggerEvent& event) {
    // An event without parameters is its bare name, with no empty braces after it.
    const QString params = event.paramsString();
    return params.isEmpty() ? event.name() : event.name() + QStringLiteral(" {") + params + u'}';
}

} // namespace

HostLogEventTrail::HostLogEventTrail(std::weak_ptr<HostLog> log)
    : m_log(std::move(log)) {}

void HostLogEventTrail::write(const QString& line) const {
    // The locked pointer keeps the log alive until the line is written.
    if (const auto log = m_log.lock())
        log->write(line);
}

void HostLogEventTrail::logUserActivity(const QString& activity) {
    write(QStringLiteral("[log] ") + activity);
}

void HostLogEventTrail::logEventInternal(const eventtrail::UsageLoggerEventPtr& event) {
    write(QStringLiteral("[event] ") + eventLine(*event));
}

void HostLogEventTrail::endTimeredEventInternal(const eventtrail::UsageLoggerEventPtr& event) {
    write(QStringLiteral("[timed event] ") + eventLine(*event));
}

void HostLogEventTrail::logErrorInternal(const std::exception_ptr& error) {
    write(QStringLiteral("[error] ") + eventtrail::describeError(error));
}

void HostLogEventTrail::logExceptionInternal(const eventtrail::UsageException& exception) {
    write(QStringLiteral("[exception] ") + exception.description());
}

void installHostEventTrail(const std::shared_ptr<HostLog>& log, bool production) {
    // The host's log already writes each line to the console.
    std::vector<std::shared_ptr<eventtrail::UsageEventTrail>> loggers{std::make_shared<HostLogEventTrail>(log)};
    if (!production) {
        loggers.push_back(std::make_shared<debugkit::FileEventTrail>());
        loggers.push_back(std::make_shared<debugkit::DebugToastEventTrail>());
    }
    // The list must be complete by now: events kept so far are replayed into what is installed
    // here, and a logger added afterwards would miss them.
    eventtrail::EventTrail::setEventTrail(std::make_shared<eventtrail::AggregateUsageEventTrail>(std::move(loggers)));
}

} // namespace host
