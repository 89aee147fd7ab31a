/*
 * Sends image requests to the host over a method channel and checks the type of what comes back.
 * Both public requests build a CBOR argument map and go through call(), which turns a platform
 * error into none. They then treat a null or undefined reply as none too, and throw on a reply of
 * the wrong type.
 */
#include "native_image_plugin.h"

#include "service/analytics_service.h"

#include <QCborMap>
#include <async/errors.h>
#include <async/spawn.h>
#include <locator/service_locator.h>

namespace diary {

namespace {
// The host's own resize by percentage is not used: the targets say the size.
constexpr int percentage = 70;
} // namespace

NativeImagePlugin& NativeImagePlugin::instance() {
    // The reference holds no ownership, so it is valid just as long as the registered object
    // lives.
    return *platform::ServiceLocator::instance().get<NativeImagePlugin>();
}

NativeImagePlugin::NativeImagePlugin()
    : m_channel(QString::fromLatin1(channelName)) {}

QCoro::Task<std::optional<QCborValue>> NativeImagePlugin::call(QString method, QCborMap arguments) {
    try {
        co_return co_await m_channel.invokeMethod(method, arguments);
    } catch (const platform::PlatformException& e) {
        // A handler cannot contain co_await, so the report is spawned; the exception is captured
        // here, while it is still the current one.
        platform::spawn(AnalyticsService::instance().logException(std::current_exception(), e.stackTrace()));
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> NativeImagePlugin::compressImage(QString file, int quality,
                                                                     int targetHeight, int targetWidth) {
    QCborMap arguments;
    arguments.insert(QStringLiteral("file"), file);
    arguments.insert(QStringLiteral("quality"), quality);
    arguments.insert(QStringLiteral("percentage"), percentage);
    arguments.insert(QStringLiteral("targetWidth"), targetWidth);
    arguments.insert(QStringLiteral("targetHeight"), targetHeight);
    const auto reply = co_await call(QStringLiteral("compressImage"), arguments);
    // The empty optional is tested first, as the later tests dereference it.
    if (!reply || reply->isNull() || reply->isUndefined())
        co_return std::nullopt;
    co_return platform::requireString(*reply, QStringLiteral("compressImage"));
}

QCoro::Task<std::optional<ImageProperties>> NativeImagePlugin::getImageProperties(QString file) {
    QCborMap arguments;
    arguments.insert(QStringLiteral("file"), file);
    const auto reply = co_await call(QStringLiteral("getImageProperties"), arguments);
    if (!reply || reply->isNull() || reply->isUndefined())
        co_return std::nullopt;
    if (!reply->isMap())
        throw platform::TypeMismatchError("getImageProperties: the reply is not a map");
    const QCborMap map = reply->toMap();
    // The two sizes are read independently: a map with width 800 and no height gives 800 and none,
    // while a width sent as text throws.
    const auto dimension = [&map](const char* key) -> std::optional<qint64> {
        const QCborValue v = map.value(QString::fromLatin1(key));
        if (v.isUndefined() || v.isNull())
            return std::nullopt;
        return platform::requireInteger(v, QString::fromLatin1(key));
    };
    co_return ImageProperties{dimension("width"), dimension("height")};
}

} // namespace diary
