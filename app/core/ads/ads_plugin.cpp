/*
 * Talks to the host's ads over one method channel in both directions. Outgoing requests pass
 * through call, which turns a platform error into the fallback its caller supplied; incoming
 * height reports arrive in handle, which updates the bannerHeight property and then the listeners.
 * C++ and QML share one object, reached through instance, and each access also makes sure the
 * handler is registered.
 */
#include "ads_plugin.h"

#include "service/analytics_service.h"

#include <QCborMap>
#include <QQmlEngine>
#include <async/spawn.h>
#include <channels/messenger.h>

namespace diary {

AdsPlugin* AdsPlugin::create(QQmlEngine*, QJSEngine*)
{
    AdsPlugin* plugin = &instance();
    // Without this the QML engine would take ownership of the returned singleton and delete it,
    // leaving the static pointer in instance dangling.
    QJSEngine::setObjectOwnership(plugin, QJSEngine::CppOwnership);
    return plugin;
}

AdsPlugin& AdsPlugin::instance() {
    static AdsPlugin* plugin = new AdsPlugin(); // lives to the end of the process
    // Run on each access, since the messenger may be set or replaced after the object was built.
    plugin->ensureHandler();
    return *plugin;
}


AdsPlugin::AdsPlugin()
    : m_channel(QString::fromLatin1(channelName)) {}

void AdsPlugin::ensureHandler() {
    platform::Messenger* current = m_channel.messenger();
    // Nothing to do without a messenger, or when the handler is already on this one. A destroyed
    // messenger reads as null in the QPointer, so its successor gets the handler.
    if (!current || current == m_handlerOn)
        return;
    m_handlerOn = current;
    m_channel.setSyncMethodCallHandler([this](const platform::MethodCall& call) { return handle(call); });
}

QCborValue AdsPlugin::handle(const platform::MethodCall& call) {
    if (call.method != QLatin1String("onAdsHeightChanged"))
        return QCborValue(nullptr);
    const QCborValue& argument = call.arguments;
    // A height sent as null or left out counts as 0.
    double height = 0.0;
    if (argument.isDouble())
        height = argument.toDouble();
    else if (!argument.isNull() && !platform::isAbsent(argument)) // an integer height is refused too
        throw platform::TypeMismatchError(
            QStringLiteral("onAdsHeightChanged: expected a floating-point height or none"));
    // The property signal fires only on a change; the listeners below are told of each report,
    // even a repeated height.
    if (height != m_bannerHeight) {
        m_bannerHeight = height;
        Q_EMIT bannerHeightChanged();
    }
    m_heightListeners.notify(height);
    return QCborValue(nullptr);
}

void AdsPlugin::addOnAdsHeightChangedListeners(platform::ListenerId id,
                                               std::function<void(double)> callback) {
    m_heightListeners.add(std::move(id), std::move(callback));
}

void AdsPlugin::removeOnAdsHeightChangedListeners(const platform::ListenerId& id) {
    m_heightListeners.remove(id);
}

// Arguments are taken by value because the coroutine may still need them after the caller's
// temporaries are gone.
QCoro::Task<QCborValue> AdsPlugin::call(QString method, QCborValue arguments, QCborValue onPlatformError) {
    try {
        co_return co_await m_channel.invokeMethod(method, arguments);
    } catch (const platform::PlatformException&) {
        platform::spawn(AnalyticsService::instance().logException(std::current_exception()));
    }
    co_return onPlatformError;
}

QCoro::Task<void> AdsPlugin::startAds() {
    co_await call(QStringLiteral("startAds"), platform::absent(), QCborValue(nullptr));
}

QCoro::Task<void> AdsPlugin::stopAds() {
    co_await call(QStringLiteral("stopAds"), platform::absent(), QCborValue(nullptr));
}

QCoro::Task<void> AdsPlugin::requestConsent() {
    co_await call(QStringLiteral("requestConsent"), platform::absent(), QCborValue(nullptr));
}

QCoro::Task<bool> AdsPlugin::shouldShowPrivacyMenuItem() {
    const QCborValue reply =
        co_await call(QStringLiteral("shouldShowPrivacyMenuItem"), platform::absent(), false);
    co_return platform::requireBool(reply, QStringLiteral("shouldShowPrivacyMenuItem"));
}

QCoro::Task<void> AdsPlugin::showPrivacyDialog() {
    co_await call(QStringLiteral("showPrivacyDialog"), platform::absent(), QCborValue(nullptr));
}

QCoro::Task<void> AdsPlugin::forbidAppShutdown() {
    co_await call(QStringLiteral("forbidAppShutdown"), platform::absent(), QCborValue(nullptr));
}

QCoro::Task<void> AdsPlugin::allowAppShutdown() {
    co_await call(QStringLiteral("allowAppShutdown"), platform::absent(), QCborValue(nullptr));
}

QCoro::Task<void> AdsPlugin::showInterstitial(InterstitialPlacement placement) {
    QCborMap args;
    args.insert(QStringLiteral("context"), interstitialContext(placement));
    co_await call(QStringLiteral("showInterstitial"), args, QCborValue(nullptr));
}

} // namespace diary

#include "moc_ads_plugin.cpp"
