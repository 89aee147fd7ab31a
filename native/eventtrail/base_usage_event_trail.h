#pragma once
#include "usage_event_trail.h"

#include <memory>

namespace eventtrail {

// A logger that applies its filter to events, times timed events by name (CoreKit's
// TimeMeasurer) and leaves the output to its hooks, which do nothing here.
class EVENTTRAIL_EXPORT BaseUsageEventTrail : public UsageEventTrail {
public:
    BaseUsageEventTrail();
    explicit BaseUsageEventTrail(std::shared_ptr<UsageLoggerEventFilter> filter);

    void logEvent(const UsageLoggerEventPtr& event) final;
    // Starts the stopwatch named after the event.
    void startTimeredEvent(const UsageLoggerEventPtr& event) final;
    // Stops that stopwatch and sets "Duration" (seconds) on the event given here.
    void endTimeredEvent(const UsageLoggerEventPtr& event) final;
    // Errors and exceptions are not filtered.
    void logError(const std::exception_ptr& error) final;
    void logException(const UsageException& exception) final;
    void setCustomDimension(const QString& value, const QString& key) override;
    void logUserActivity(const QString& activity) override;

    const std::shared_ptr<UsageLoggerEventFilter>& filter() const { return m_filter; }

protected:
    virtual void logErrorInternal(const std::exception_ptr& error);
    virtual void logExceptionInternal(const UsageException& exception);
    virtual void logEventInternal(const UsageLoggerEventPtr& event);
    virtual void startTimeredEventInternal(const UsageLoggerEventPtr& event);
    virtual void endTimeredEventInternal(const UsageLoggerEventPtr& event);

private:
    std::shared_ptr<UsageLoggerEventFilter> m_filter;
};

// Prints one line per event, ended timed event, error and exception.
class EVENTTRAIL_EXPORT DefaultUsageEventTrail : public BaseUsageEventTrail {
public:
    using BaseUsageEventTrail::BaseUsageEventTrail;

protected:
    void logEventInternal(const UsageLoggerEventPtr& event) override;
    void endTimeredEventInternal(const UsageLoggerEventPtr& event) override;
    void logErrorInternal(const std::exception_ptr& error) override;
    void logExceptionInternal(const UsageException& exception) override;
};

// Passes every call, in list order, to each of its loggers.
class EVENTTRAIL_EXPORT AggregateUsageEventTrail : public UsageEventTrail {
public:
    explicit AggregateUsageEventTrail(std::vector<std::shared_ptr<UsageEventTrail>> loggers)
        : m_loggers(std::move(loggers)) {}
    void startTimeredEvent(const UsageLoggerEventPtr& event) override;
    void endTimeredEvent(const UsageLoggerEventPtr& event) override;
    void logEvent(const UsageLoggerEventPtr& event) override;
    void logError(const std::exception_ptr& error) override;
    void logException(const UsageException& exception) override;
    void setCustomDimension(const QString& value, const QString& key) override;
    void logUserActivity(const QString& activity) override;

    const std::vector<std::shared_ptr<UsageEventTrail>>& loggers() const { return m_loggers; }

private:
    const std::vector<std::shared_ptr<UsageEventTrail>> m_loggers;
};

// Prints a console line (standard output, one write per line).
EVENTTRAIL_EXPORT void consoleLine(const QString& line);

} // namespace eventtrail
