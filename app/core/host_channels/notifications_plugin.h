#pragma once
#include "host_channels/native_notification.h"
#include "host_channels/pending_notification_request.h"

#include <QCoroTask>
#include <QList>
#include <channels/method_channel.h>
#include <memory>

namespace diary {

// The bridge to the host's local notifications. It only sends; the host answers
// taps through the native interaction channel and the launch details.
class NotificationsPlugin {
public:
    static constexpr const char* channelName = "com.larkmere/notifications";

    static NotificationsPlugin& instance();
    // The same instance, for the service locator.
    static std::shared_ptr<NotificationsPlugin> shared();

    // A host without a handler is ignored; a platform failure reaches the caller.
    QCoro::Task<void> scheduleReminder(const NativeNotification& notification);
    QCoro::Task<void> cancelReminderById(int id);

    // A platform failure is reported and yields false, "denied" or nothing; a missing
    // handler reaches the caller.
    QCoro::Task<bool> requestNotificationsPermission();
    QCoro::Task<QString> getNotificationPermissionStatus();
    QCoro::Task<bool> hasNotificationsPermissionGranted();
    QCoro::Task<void> redirectToAppDetailsSettings();

    // Every failure reaches the caller.
    QCoro::Task<QList<PendingNotificationRequest>> getScheduledNotifications();
    // A missing handler counts as "not launched by a notification".
    QCoro::Task<NotificationAppLaunchDetails> getNotificationAppLaunchDetails();

private:
    NotificationsPlugin();
    QCoro::Task<void> sendIgnoringMissing(QString method, QCborValue arguments);
    QCoro::Task<QCborValue> callReporting(QString method, QCborValue onPlatformError);

    platform::MethodChannel m_channel;
};

} // namespace diary
