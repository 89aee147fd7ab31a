#pragma once
#include "plinth_analytics.h"

#include <QCoroTask>
#include <channels/method_channel.h>
#include <memory>

namespace plinth {

// The replaceable implementation behind PlinthAnalytics. Only implementations built on
// this class (which carry its token) may take the instance slot.
class PlinthAnalyticsPlatform {
public:
    virtual ~PlinthAnalyticsPlatform() = default;

    static PlinthAnalyticsPlatform& instance();
    // Throws std::invalid_argument for an implementation without the token.
    static void setInstance(std::shared_ptr<PlinthAnalyticsPlatform> platform);

    virtual QCoro::Task<void> trackEvent(AnalyticsEvent event) = 0;

protected:
    PlinthAnalyticsPlatform();
    // For stand-ins that must not pass the check.
    explicit PlinthAnalyticsPlatform(const void* token)
        : m_token(token) {}

private:
    static const void* token();
    const void* m_token;
};

// The default implementation: "trackEvent" on the "plinth_analytics" channel. A host
// without a handler is ignored.
class MethodChannelPlinthAnalytics : public PlinthAnalyticsPlatform {
public:
    static constexpr const char* channelName = "plinth_analytics";
    MethodChannelPlinthAnalytics();
    QCoro::Task<void> trackEvent(AnalyticsEvent event) override;

private:
    platform::MethodChannel m_channel;
};

} // namespace plinth
