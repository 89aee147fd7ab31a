/*
 * Takes usage events, errors and exceptions and passes them on to hooks that subclasses override.
 * The public calls of BaseUsageEventTrail drop null or filtered events, do the timing and then
 * call the matching Internal hook, which is empty in the base. DefaultUsageEventTrail fills in
 * hooks to print to the console, while AggregateUsageEventTrail overrides the public calls and
 * forwards them to its loggers. Timing is keyed by event name, so a start and its end must use the
 * same name.
 */
#include "base_usage_event_trail.h"

#include "time_measurer.h"

#include <cstdio>
#include <cxxabi.h>
#include <typeinfo>

namespace eventtrail {

// The line break is part of the same write, and the flush makes the line appear at once even when
// stdout is buffered.
void consoleLine(const QString& line) {
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}

// An exception_ptr can be inspected only by rethrowing it. A runtime_error with the text "disk
// full" gives std::runtime_error("disk full"), and a thrown value not derived from std::exception
// gives "unknown error".
QString describeError(const std::exception_ptr& error) {
    if (!error)
        return QStringLiteral("nil");
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        int status = 0;
        // The returned buffer is allocated with malloc and has to be freed here, after its text
        // was copied into type. On failure the raw type name is used.
        char* demangled = abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status);
        const QString type = QString::fromLatin1(status == 0 && demangled ? demangled : typeid(e).name());
        std::free(demangled);
        return type + QStringLiteral("(\"") + QString::fromUtf8(e.what()) + QStringLiteral("\")");
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

BaseUsageEventTrail::BaseUsageEventTrail()
    : BaseUsageEventTrail(std::make_shared<UsageLoggerEventFilterAll>()) {}

// A null filter is replaced by one that lets everything through, so the methods below can use
// m_filter without a check.
BaseUsageEventTrail::BaseUsageEventTrail(std::shared_ptr<UsageLoggerEventFilter> filter)
    : m_filter(filter ? std::move(filter) : std::make_shared<UsageLoggerEventFilterAll>()) {}

void BaseUsageEventTrail::logEvent(const UsageLoggerEventPtr& event) {
    if (!event || !m_filter->shouldLogEvent(*event))
        return;
    logEventInternal(event);
}

void BaseUsageEventTrail::startTimeredEvent(const UsageLoggerEventPtr& event) {
    if (!event || !m_filter->shouldLogEvent(*event))
        return;
    corekit::TimeMeasurer::start(event->name());
    startTimeredEventInternal(event);
}

void BaseUsageEventTrail::endTimeredEvent(const UsageLoggerEventPtr& event) {
    if (!event || !m_filter->shouldLogEvent(*event))
        return;
    // The order matters: the measurement ends, its result is added as the duration, and only then
    // does the hook run, so it sees the duration. The parameter goes into the caller's own event,
    // not a copy.
    corekit::TimeMeasurer::end(event->name());
    event->addParam(corekit::TimeMeasurer::resultSeconds(event->name()),
                    UsageLoggerEvent::rawValue(UsageLoggerEvent::ParamKey::duration));
    endTimeredEventInternal(event);
}

// Errors and exceptions skip the filter, which judges events only.
void BaseUsageEventTrail::logError(const std::exception_ptr& error) {
    logErrorInternal(error);
}
void BaseUsageEventTrail::logException(const UsageException& exception) {
    logExceptionInternal(exception);
}
void BaseUsageEventTrail::setCustomDimension(const QString&, const QString&) {}
void BaseUsageEventTrail::logUserActivity(const QString&) {}
void BaseUsageEventTrail::logErrorInternal(const std::exception_ptr&) {}
void BaseUsageEventTrail::logExceptionInternal(const UsageException&) {}
void BaseUsageEventTrail::logEventInternal(const UsageLoggerEventPtr&) {}
void BaseUsageEventTrail::startTimeredEventInternal(const UsageLoggerEventPtr&) {}
void BaseUsageEventTrail::endTimeredEventInternal(const UsageLoggerEventPtr&) {}

void DefaultUsageEventTrail::logEventInternal(const UsageLoggerEventPtr& event) {
    consoleLine(event->description());
}
// The start hook is not overridden, so a timed event is printed once, at its end, with the
// duration.
void DefaultUsageEventTrail::endTimeredEventInternal(const UsageLoggerEventPtr& event) {
    consoleLine(event->description());
}
void DefaultUsageEventTrail::logErrorInternal(const std::exception_ptr& error) {
    consoleLine(describeError(error));
}
void DefaultUsageEventTrail::logExceptionInternal(const UsageException& exception) {
    consoleLine(exception.description());
}

// Forwards the public call rather than the hook, so each logger applies its own checks and filter.
// Without loggers nothing happens.
void AggregateUsageEventTrail::startTimeredEvent(const UsageLoggerEventPtr& event) {
    for (const auto& logger : m_loggers)
        logger->startTimeredEvent(event);
}

void AggregateUsageEventTrail::endTimeredEvent(const UsageLoggerEventPtr& event) {
    for (const auto& logger : m_loggers)
        logger->endTimeredEvent(event);
}

void AggregateUsageEventTrail::logEvent(const UsageLoggerEventPtr& event) {
    for (const auto& logger : m_loggers)
        logger->logEvent(event);
}

void AggregateUsageEventTrail::logError(const std::exception_ptr& error) {
    for (const auto& logger : m_loggers)
        logger->logError(error);
}

void AggregateUsageEventTrail::logException(const UsageException& exception) {
    for (const auto& logger : m_loggers)
        logger->logException(exception);
}

// The base class ignores this call and logUserActivity(), so forwarding them has an effect only in
// loggers that override them.
void AggregateUsageEventTrail::setCustomDimension(const QString& value, const QString& key) {
    for (const auto& logger : m_loggers)
        logger->setCustomDimension(value, key);
}

void AggregateUsageEventTrail::logUserActivity(const QString& activity) {
    for (const auto& logger : m_loggers)
        logger->logUserActivity(activity);
}

} // namespace eventtrail
