/*
 * Decides whether to ask for the notification permission, asks the host, and brings the reminders
 * in line with the answer. The stored flag is checked before the host, so once the question has
 * been asked the host is not even queried.
 */
#include "notification_permission.h"

#include "analytics/analytics_events.h"
#include "notification_permission_field.h"
#include "notifications_service.h"
#include "host_channels/notifications_plugin.h"
#include "service/analytics_service.h"

#include <async/spawn.h>
#include <locator/service_locator.h>
#include <time/clock.h>

namespace diary {

using namespace std::chrono_literals;

QCoro::Task<void> requestNotificationsPermissionIfNeed(ModelScope& context)
{
    auto& locator = platform::ServiceLocator::instance();
    if (locator.get<NotificationPermissionField>()->value())
        co_return;
    if (co_await locator.get<NotificationsPlugin>()->hasNotificationsPermissionGranted())
        co_return;
    // Spawned so that the caller's task ends without waiting for the delay or the user's answer.
    platform::spawn(requestNotificationsPermission(context));
}

QCoro::Task<void> requestNotificationsPermission(ModelScope& context)
{
    auto& locator = platform::ServiceLocator::instance();
    auto field = locator.get<NotificationPermissionField>();
    auto plugin = locator.get<NotificationsPlugin>();
    co_await platform::TimerSource::current().sleep(700ms);
    // Stored before the question is put, so an app closed while the question is open does not ask
    // again. If this write fails, the exception leaves here and the host is not asked.
    co_await field->setNotificationsPermissionAsked();
    bool granted = false;
    try {
        granted = co_await plugin->requestNotificationsPermission();
    } catch (...) {
        granted = false; // a failed question counts as refused
    }
    if (granted) {
        platform::spawn(AnalyticsService::instance().trackEvent(NotificationPermissionEvents::granted()));
        NotificationsService::rescheduleAllReminders(context);
    } else {
        // Goes beyond cancelling: the daily scheduler's reset also stores the daily reminder
        // switch as off.
        NotificationsService::resetAllReminders(context);
        platform::spawn(AnalyticsService::instance().trackEvent(NotificationPermissionEvents::denied()));
    }
}

} // namespace diary
