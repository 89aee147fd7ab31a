/*
 * Asks the host for app facts over one method channel shared through instance(). The getters go
 * through call(), which logs a PlatformException and answers with the caller's fallback; the
 * result is then checked for its type.
 */
#include "native_interaction.h"

#include "service/analytics_service.h"

#include <async/spawn.h>

namespace diary {

NativeInteraction& NativeInteraction::instance()
{
    static NativeInteraction bridge;
    return bridge;
}

NativeInteraction::NativeInteraction()
    : m_channel(QString::fromLatin1(channelName))
{
}

// Other exceptions are not caught here and reach the awaiting getter.
QCoro::Task<QCborValue> NativeInteraction::call(QString method, QCborValue arguments, QCborValue onPlatformError)
{
    try {
        co_return co_await m_channel.invokeMethod(method, arguments);
    } catch (const platform::PlatformException&) {
        // Spawned because co_await is not allowed inside a catch block; the fallback is returned
        // without waiting for the log.
        platform::spawn(AnalyticsService::instance().logException(std::current_exception()));
    }
    co_return onPlatformError;
}

QCoro::Task<QString> NativeInteraction::callForString(QString method, QCborValue arguments)
{
    const QCborValue reply = co_await call(method, arguments, QString());
    co_return platform::requireString(reply, method);
}

QCoro::Task<QString> NativeInteraction::getAppFlavor() { return callForString(QStringLiteral("getAppFlavor")); }

QCoro::Task<QString> NativeInteraction::getAppVersion() { return callForString(QStringLiteral("getAppVersion")); }

} // namespace diary

namespace diary {

QCoro::Task<qint64> NativeInteraction::getFirstLaunchTime()
{
    // The fallback 0 is an integer, so after a platform error it goes through the same check as a
    // real reply.
    const QCborValue reply = co_await call(QStringLiteral("getFirstLaunchTime"), platform::absent(), 0);
    co_return platform::requireInteger(reply, QStringLiteral("getFirstLaunchTime"));
}

QCoro::Task<QString> NativeInteraction::getDatabasePath() { return callForString(QStringLiteral("getDatabasePath")); }

} // namespace diary
