#pragma once
#include "eventtrail_export.h"
#include "usage_logger_event.h"

#include <QString>
#include <exception>

namespace eventtrail {

// An exception object of the platform, as the host hands it over.
struct EVENTTRAIL_EXPORT UsageException {
    QString name;
    QString reason;
    QString description() const { return reason.isEmpty() ? name : name + QStringLiteral(": ") + reason; }
};

// An error's printed form: its type and message.
EVENTTRAIL_EXPORT QString describeError(const std::exception_ptr& error);

// A usage logger. Any call may be ignored; none returns anything.
class EVENTTRAIL_EXPORT UsageEventTrail {
public:
    virtual ~UsageEventTrail() = default;
    virtual void startTimeredEvent(const UsageLoggerEventPtr& event) = 0;
    virtual void endTimeredEvent(const UsageLoggerEventPtr& event) = 0;
    virtual void logEvent(const UsageLoggerEventPtr& event) = 0;
    virtual void logError(const std::exception_ptr& error) = 0;
    virtual void logException(const UsageException& exception) = 0;
    virtual void setCustomDimension(const QString& value, const QString& key) = 0;
    virtual void logUserActivity(const QString& activity) = 0;
};

class EVENTTRAIL_EXPORT UsageLoggerEventFilter {
public:
    virtual ~UsageLoggerEventFilter() = default;
    virtual bool shouldLogEvent(const UsageLoggerEvent& event) const = 0;
};

class EVENTTRAIL_EXPORT UsageLoggerEventFilterAll : public UsageLoggerEventFilter {
public:
    bool shouldLogEvent(const UsageLoggerEvent&) const override { return true; }
};

// Refuses every event whose name, lower-cased, begins with "ad" (AdShown, ADS_LOADED, and also
// Address); BannerAd passes.
class EVENTTRAIL_EXPORT UsageLoggerEventFilterAllExceptAds : public UsageLoggerEventFilter {
public:
    bool shouldLogEvent(const UsageLoggerEvent& event) const override {
        return !event.name().toLower().startsWith(QStringLiteral("ad"));
    }
};

class EVENTTRAIL_EXPORT UsageLoggerEventFilterNone : public UsageLoggerEventFilter {
public:
    bool shouldLogEvent(const UsageLoggerEvent&) const override { return false; }
};

} // namespace eventtrail
