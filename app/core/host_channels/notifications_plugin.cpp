/*
 * Sends notification requests to the host over one method channel and turns the replies into
 * checked C++ values. The calls differ mainly in what they do with failures: scheduling and
 * cancelling share a helper that swallows a missing handler, the permission calls share one that
 * logs a platform failure and answers with a fallback, and the two readers call the channel
 * directly. Replies that carry data are checked for their type before they are used, so a
 * malformed answer surfaces as an exception and not as a default value.
 */
#include "notifications_plugin.h"

#include "service/analytics_service.h"

#include <QCborArray>
#include <async/spawn.h>

namespace diary {

std::shared_ptr<NotificationsPlugin> NotificationsPlugin::shared() {
    // Built on the first call, once even with several threads. The constructor is private, so
    // std::make_shared could not reach it.
    static const std::shared_ptr<NotificationsPlugin> plugin(new NotificationsPlugin());
    return plugin;
}

NotificationsPlugin& NotificationsPlugin::instance() {
    return *shared();
}

NotificationsPlugin::NotificationsPlugin()
    : m_channel(QString::fromLatin1(channelName)) {}

// The parameters are taken by value so that the coroutine keeps its own copies: both callers
// return the task at once and their local maps are gone before it finishes.
QCoro::Task<void> NotificationsPlugin::sendIgnoringMissing(QString method, QCborValue arguments) {
    try {
        co_await m_channel.invokeMethod(method, arguments);
    } catch (const platform::MissingPluginException&) {
        // Without a native side nothing is scheduled; that is not an error.
    }
}

QCoro::Task<QCborValue> NotificationsPlugin::callReporting(QString method, QCborValue onPlatformError) {
    try {
        co_return co_await m_channel.invokeMethod(method);
    } catch (const platform::PlatformException&) {
        // Spawned, because co_await is not allowed inside a catch handler; the caller also need
        // not wait for the log. The exception has to be captured here, while it is still being
        // handled.
        platform::spawn(AnalyticsService::instance().logException(std::current_exception()));
    }
    co_return onPlatformError;
}

QCoro::Task<void> NotificationsPlugin::scheduleReminder(const NativeNotification& notification) {
    // Built before the first wait: the caller's record may be gone by then.
    QCborMap args;
    // This function is not a coroutine itself, so toMap runs during the call. The single request
    // travels as a list of one.
    args.insert(QStringLiteral("list"), QCborArray{notification.toMap()});
    return sendIgnoringMissing(QStringLiteral("schedule"), args);
}

QCoro::Task<void> NotificationsPlugin::cancelReminderById(int id) {
    QCborMap args;
    args.insert(QStringLiteral("list"), QCborArray{id});
    return sendIgnoringMissing(QStringLiteral("cancel"), args);
}

QCoro::Task<bool> NotificationsPlugin::requestNotificationsPermission() {
    // The fallback is itself a boolean, so after a platform failure it meets the type that the
    // next line asks for.
    const QCborValue reply = co_await callReporting(QStringLiteral("requestNotificationsPermission"), false);
    co_return platform::requireBool(reply, QStringLiteral("requestNotificationsPermission"));
}

QCoro::Task<QString> NotificationsPlugin::getNotificationPermissionStatus() {
    const QCborValue reply =
        co_await callReporting(QStringLiteral("getNotificationPermissionStatus"), QStringLiteral("denied"));
    co_return platform::requireString(reply, QStringLiteral("getNotificationPermissionStatus"));
}

QCoro::Task<bool> NotificationsPlugin::hasNotificationsPermissionGranted() {
    // Only the exact text "authorized" counts; the "denied" fallback and other statuses give
    // false.
    co_return co_await getNotificationPermissionStatus() == QLatin1String("authorized");
}

QCoro::Task<void> NotificationsPlugin::redirectToAppDetailsSettings() {
    co_await callReporting(QStringLiteral("redirectToAppDetailsSettings"), QCborValue(nullptr));
}

QCoro::Task<QList<PendingNotificationRequest>> NotificationsPlugin::getScheduledNotifications() {
    const QCborValue reply = co_await m_channel.invokeMethod(QStringLiteral("getPendingNotifications"));
    QList<PendingNotificationRequest> requests;
    if (reply.isNull() || platform::isAbsent(reply))
        co_return requests;
    if (!reply.isArray())
        throw platform::TypeMismatchError(QStringLiteral("getPendingNotifications: expected a list"));
    // The first malformed element throws, so the caller gets the whole list or an error, never a
    // part of it.
    for (const QCborValue& element : reply.toArray())
        requests << PendingNotificationRequest::fromMap(element);
    co_return requests;
}

QCoro::Task<NotificationAppLaunchDetails> NotificationsPlugin::getNotificationAppLaunchDetails() {
    QCborValue reply(nullptr);
    try {
        reply = co_await m_channel.invokeMethod(QStringLiteral("getNotificationAppLaunchDetails"));
    } catch (const platform::MissingPluginException&) {
        reply = QCborValue(nullptr);
    }
    // Stays empty for a null or absent reply and for a missing handler; the checks below then find
    // no values and the payload ends up empty.
    QCborMap map;
    if (reply.isMap())
        map = reply.toMap();
    else if (!reply.isNull() && !platform::isAbsent(reply))
        throw platform::TypeMismatchError(QStringLiteral("getNotificationAppLaunchDetails: expected a map"));

    // Looks up a key and applies the given QCborValue test to it. Null and absent values pass;
    // another type throws an error that names the key.
    const auto check = [&map](const char* key, bool (QCborValue::*is)() const, const char* expected) {
        const QCborValue v = map.value(QLatin1String(key));
        if (!v.isNull() && !platform::isAbsent(v) && !(v.*is)())
            throw platform::TypeMismatchError(
                QStringLiteral("getNotificationAppLaunchDetails: \"%1\" is not %2")
                    .arg(QLatin1String(key), QLatin1String(expected)));
        return v;
    };
    // The value is not used. The call is there to reject a reply whose field has the wrong type,
    // as is the one for "logText".
    check("notificationLaunchedApp", &QCborValue::isBool, "a boolean");
    const QCborValue payload = check("payload", &QCborValue::isString, "a text");
    check("logText", &QCborValue::isString, "a text");
    co_return NotificationAppLaunchDetails{payload.isString() ? payload.toString() : QString()};
}

} // namespace diary
