/*
 * Carries calls between the app and the host over one method channel. Outgoing requests pass
 * through call(), which swaps a platform error for a default, and the typed helpers then check the
 * reply. Incoming calls enter at answer(), which either asks the quit guards or lets handle()
 * notify the listener lists. The instance is shared, and fetching it also keeps the incoming
 * handler on the current messenger.
 */
#include "native_interaction.h"

#include "service/analytics_service.h"

#include <QCborMap>
#include <async/spawn.h>
#include <channels/messenger.h>

namespace diary {

NativeInteraction& NativeInteraction::instance() {
    static NativeInteraction bridge;
    // Runs on each access, not just the first, so a replaced messenger gets the handler the next
    // time anyone asks for the instance.
    bridge.ensureHandler();
    return bridge;
}

NativeInteraction::NativeInteraction()
    : m_channel(QString::fromLatin1(channelName)) {}

// The handler belongs on whichever messenger is the app's end now (tests swap it).
void NativeInteraction::ensureHandler() {
    platform::Messenger* current = m_channel.messenger();
    // m_handlerOn is a QPointer and turns null when its messenger is destroyed, so a new messenger
    // is recognised even if it reuses the old address.
    if (!current || current == m_handlerOn)
        return;
    m_handlerOn = current;
    m_channel.setMethodCallHandler([this](platform::MethodCall call) { return answer(std::move(call)); });
}

// Answered later: the quit question waits for the user.
QCoro::Task<QCborValue> NativeInteraction::answer(platform::MethodCall call) {
    // The one incoming call that may suspend before replying; the others are handled synchronously
    // in handle().
    if (call.method == QLatin1String("onQuitRequested"))
        co_return QCborValue(co_await mayQuit());
    co_return handle(call);
}

QCoro::Task<bool> NativeInteraction::mayQuit() {
    const auto guards = m_quitGuards; // a guard may remove itself on the way
    for (const auto& [id, guard] : guards) {
        // Guards are asked one at a time in list order, and the first refusal ends the round
        // without asking the rest. With no guards the answer is yes.
        const bool agreed = co_await guard();
        if (!agreed)
            co_return false;
    }
    co_return true;
}

void NativeInteraction::addQuitGuard(platform::ListenerId id, QuitGuard guard) {
    // An id holds one guard at most. Adding it again replaces the old guard and moves it to the
    // end: with A and B present, adding A again gives B, A. This must come before the id is moved
    // from below.
    removeQuitGuard(id);
    m_quitGuards.emplace_back(std::move(id), std::move(guard));
}

void NativeInteraction::removeQuitGuard(const platform::ListenerId& id) {
    // An unknown id changes nothing.
    std::erase_if(m_quitGuards, [&id](const auto& entry) { return entry.first == id; });
}

QCborValue NativeInteraction::handle(const platform::MethodCall& call) {
    if (call.method == QLatin1String("onApplicationStarted")) {
        m_started.notify();
    } else if (call.method == QLatin1String("onApplicationStopped")) {
        m_stopped.notify();
    } else if (call.method == QLatin1String("onNotificationClicked")) {
        // The payload's type is only checked when a listener is about to get it.
        if (!m_notificationClicks.isEmpty())
            m_notificationClicks.notify(platform::requireString(call.arguments, call.method));
    } else if (call.method == QLatin1String("onMoodAppWidgetClicked")) {
        // An integer such as 3 is passed on as 3, and a null or absent argument becomes none,
        // which listeners still receive. Another type throws before any listener runs, even when
        // the list is empty.
        const QCborValue& mood = call.arguments;
        std::optional<int> value;
        if (mood.isInteger())
            value = int(mood.toInteger());
        else if (!mood.isNull() && !platform::isAbsent(mood))
            throw platform::TypeMismatchError(
                QStringLiteral("onMoodAppWidgetClicked: expected an integer or none"));
        m_moodWidgetClicks.notify(value);
    }
    // Events carry no result, so the reply is null; an unrecognised method name gets the same
    // reply.
    return QCborValue(nullptr);
}

// The token overloads feed the same lists as the receiver-and-method templates, so one notify
// reaches both sorts of listener.
void NativeInteraction::addOnApplicationStartedListener(platform::ListenerId id,
                                                        std::function<void()> callback) {
    m_started.add(std::move(id), std::move(callback));
}
void NativeInteraction::removeOnApplicationStartedListener(const platform::ListenerId& id) {
    m_started.remove(id);
}
void NativeInteraction::addOnApplicationStoppedListener(platform::ListenerId id,
                                                        std::function<void()> callback) {
    m_stopped.add(std::move(id), std::move(callback));
}
void NativeInteraction::removeOnApplicationStoppedListener(const platform::ListenerId& id) {
    m_stopped.remove(id);
}
void NativeInteraction::addOnNotificationClickListener(platform::ListenerId id,
                                                       std::function<void(QString)> callback) {
    m_notificationClicks.add(std::move(id), std::move(callback));
}
void NativeInteraction::removeOnNotificationClickListener(const platform::ListenerId& id) {
    m_notificationClicks.remove(id);
}
void NativeInteraction::addOnMoodAppWidgetClickListener(platform::ListenerId id,
                                                        std::function<void(std::optional<int>)> callback) {
    m_moodWidgetClicks.add(std::move(id), std::move(callback));
}
void NativeInteraction::removeOnMoodAppWidgetClickListener(const platform::ListenerId& id) {
    m_moodWidgetClicks.remove(id);
}

// Parameters are taken by value because the coroutine can outlive the caller's variables while it
// waits for the host.
QCoro::Task<QCborValue> NativeInteraction::call(QString method, QCborValue arguments,
                                                QCborValue onPlatformError) {
    try {
        co_return co_await m_channel.invokeMethod(method, arguments);
    } catch (const platform::PlatformException&) {
        // Spawned because co_await is not allowed inside a handler; execution then continues to
        // the fallback below.
        platform::spawn(AnalyticsService::instance().logException(std::current_exception()));
    }
    co_return onPlatformError;
}

QCoro::Task<QString> NativeInteraction::callForString(QString method) {
    // The fallback is itself a string, so after a platform error it passes the type check and the
    // caller sees an empty text.
    const QCborValue reply = co_await call(method, platform::absent(), QString());
    co_return platform::requireString(reply, method);
}

QCoro::Task<bool> NativeInteraction::callForBool(QString method, QCborValue arguments) {
    // After a platform error the answer is false, which callers cannot tell from a real no by the
    // host.
    const QCborValue reply = co_await call(method, arguments, false);
    co_return platform::requireBool(reply, method);
}

QCoro::Task<void> NativeInteraction::callForNothing(QString method, QCborValue arguments) {
    // The reply is dropped without a type check, so whatever the host returns is accepted.
    co_await call(method, arguments, QCborValue(nullptr));
}

QCoro::Task<QString> NativeInteraction::getAppFlavor() {
    return callForString(QStringLiteral("getAppFlavor"));
}

QCoro::Task<QString> NativeInteraction::getAppVersion() {
    return callForString(QStringLiteral("getAppVersion"));
}

QCoro::Task<qint64> NativeInteraction::getFirstLaunchTime() {
    // The fallback of 0 falls in the range that callers read as an unknown launch time.
    const QCborValue reply = co_await call(QStringLiteral("getFirstLaunchTime"), platform::absent(), 0);
    co_return platform::requireInteger(reply, QStringLiteral("getFirstLaunchTime"));
}

QCoro::Task<bool> NativeInteraction::isNewUser() {
    return callForBool(QStringLiteral("isNewUser"));
}

QCoro::Task<void> NativeInteraction::resetAppLaunchCount() {
    return callForNothing(QStringLiteral("resetAppLaunchCount"));
}

QCoro::Task<void> NativeInteraction::setOnboardingIsCompleted() {
    QCborMap args;
    args.insert(QStringLiteral("onboardingIsCompleted"), true);
    // The host's method and its argument share this name, which lacks the "set" of the C++ method.
    // The value sent is fixed to true, so this call cannot undo the state.
    return callForNothing(QStringLiteral("onboardingIsCompleted"), args);
}

QCoro::Task<QString> NativeInteraction::getDatabasePath() {
    return callForString(QStringLiteral("getDatabasePath"));
}

// This is a plain function that returns the helper's task. The map is copied into the helper's
// by-value parameter, so `args` may go out of scope while the call is still pending.
QCoro::Task<void> NativeInteraction::setTheme(QString name, bool isDark) {
    QCborMap args;
    args.insert(QStringLiteral("name"), name);
    args.insert(QStringLiteral("isDark"), isDark);
    return callForNothing(QStringLiteral("setTheme"), args);
}

QCoro::Task<void> NativeInteraction::setWindowSecureAttribute(bool windowSecure) {
    QCborMap args;
    args.insert(QStringLiteral("windowSecure"), windowSecure);
    return callForNothing(QStringLiteral("setWindowSecureAttribute"), args);
}

QCoro::Task<bool> NativeInteraction::canAuthenticateWithBiometric() {
    return callForBool(QStringLiteral("canAuthenticateWithBiometric"));
}

QCoro::Task<void> NativeInteraction::hideSplashScreen() {
    return callForNothing(QStringLiteral("hideSplashScreen"));
}

QCoro::Task<void> NativeInteraction::openExitScreen() {
    return callForNothing(QStringLiteral("openExitScreen"));
}

QCoro::Task<bool> NativeInteraction::isGallerySelectionLimitAvailable() {
    return callForBool(QStringLiteral("isGallerySelectionLimitAvailable"));
}

QCoro::Task<bool> NativeInteraction::showRatingDialog(QString notificationEnabled, QString volumeLevel,
                                                      bool forceShow) {
    QCborMap args;
    args.insert(QStringLiteral("notificationEnabled"), notificationEnabled);
    args.insert(QStringLiteral("volumeLevel"), volumeLevel);
    // Fixed here, so callers can vary the two texts and `forceShow` but not the threshold.
    args.insert(QStringLiteral("ratingThreshold"), 5);
    args.insert(QStringLiteral("forceShow"), forceShow);
    // The method name on the channel is "showRating", not the C++ name; renaming one does not
    // rename the other.
    return callForBool(QStringLiteral("showRating"), args);
}

QCoro::Task<QString> NativeInteraction::getGrantedPermissions() {
    return callForString(QStringLiteral("getGrantedPermissions"));
}

QCoro::Task<qint64> NativeInteraction::getVolumeLevel() {
    // The fallback of -1 keeps a platform error distinct from a level of 0.
    const QCborValue reply = co_await call(QStringLiteral("getVolumeLevel"), platform::absent(), -1);
    co_return platform::requireInteger(reply, QStringLiteral("getVolumeLevel"));
}

QCoro::Task<void> NativeInteraction::showFeaturesPromotionDialog(bool isNewFontsAvailable, bool forceShow) {
    QCborMap args;
    args.insert(QStringLiteral("isNewFontsAvailable"), isNewFontsAvailable);
    args.insert(QStringLiteral("forceShow"), forceShow);
    return callForNothing(QStringLiteral("showFeaturesPromotionDialog"), args);
}

QCoro::Task<void> NativeInteraction::showFeedback() {
    QCborMap args;
    // The key is sent with an explicit null instead of being left out.
    args.insert(QStringLiteral("emailParams"), QCborValue(nullptr));
    return callForNothing(QStringLiteral("showFeedback"), args);
}

QCoro::Task<void> NativeInteraction::shareAppLink() {
    QCborMap args;
    // The link is read when the call is made, so setAppLink affects later shares but not one
    // already under way.
    args.insert(QStringLiteral("appLink"), m_appLink);
    return callForNothing(QStringLiteral("shareAppLink"), args);
}

QCoro::Task<void> NativeInteraction::showDebugMenu() {
    return callForNothing(QStringLiteral("showDebugMenu"));
}

QCoro::Task<void> NativeInteraction::showFAQCongratulations() {
    return callForNothing(QStringLiteral("showFAQCongratulations"));
}

} // namespace diary
