/*
 * Gives access to the shared configuration object and asks the host for the app version, with a
 * fixed text as the fallback.
 */
#include "app_config.h"

#include "host_channels/native_interaction.h"

#include <channels/method_codec.h>

namespace diary {

AppConfig& AppConfig::instance()
{
    static AppConfig config;
    return config;
}

QCoro::Task<QString> AppConfig::getAppVersion() const
{
    try {
        co_return co_await NativeInteraction::instance().getAppVersion();
    } catch (const platform::MissingPluginException&) {
        // Only a missing host implementation is answered here; other exceptions reach the caller
        // through the task.
        co_return QStringLiteral("test");
    }
}

} // namespace diary
