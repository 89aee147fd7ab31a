#pragma once
#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <channels/method_channel.h>
#include <listeners/listener_list.h>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace platform {
class Messenger;
}

namespace diary {

// The app's general bridge to the host: facts the host keeps, screens it shows, the
// app's state it follows, and four events it sends (app started and stopped, a tapped
// notification, a tapped mood widget).
class NativeInteraction {
public:
    static constexpr const char* channelName = "com.oakhollow.diary/native_interaction";
    // The app's public share link unless the deployment sets another.
    static constexpr const char* defaultAppLink = "https://penwick.app";

    // The first use registers the incoming handler on the app's messenger.
    static NativeInteraction& instance();

    // Outgoing calls. A platform error is reported (not waited for) and yields the
    // fixed default; a missing handler or a reply of the wrong type reaches the caller.
    QCoro::Task<QString> getAppFlavor();
    QCoro::Task<QString> getAppVersion();
    // Milliseconds since the epoch; 0 or less when the host does not know.
    QCoro::Task<qint64> getFirstLaunchTime();
    QCoro::Task<bool> isNewUser();
    QCoro::Task<void> resetAppLaunchCount();
    QCoro::Task<void> setOnboardingIsCompleted();
    // Full path of the database file; empty means the default place.
    QCoro::Task<QString> getDatabasePath();
    // `name` without the "_dark" suffix.
    QCoro::Task<void> setTheme(QString name, bool isDark);
    QCoro::Task<void> setWindowSecureAttribute(bool windowSecure);
    QCoro::Task<bool> canAuthenticateWithBiometric();
    QCoro::Task<void> hideSplashScreen();
    QCoro::Task<void> openExitScreen();
    QCoro::Task<bool> isGallerySelectionLimitAvailable();
    // Use FeedbackUtils::showRating, which builds the two texts.
    QCoro::Task<bool> showRatingDialog(QString notificationEnabled, QString volumeLevel, bool forceShow);
    QCoro::Task<QString> getGrantedPermissions();
    QCoro::Task<qint64> getVolumeLevel();
    QCoro::Task<void> showFeaturesPromotionDialog(bool isNewFontsAvailable, bool forceShow = false);
    QCoro::Task<void> showFeedback();
    QCoro::Task<void> shareAppLink();
    QCoro::Task<void> showDebugMenu();
    QCoro::Task<void> showFAQCongratulations();

    // The link `shareAppLink` sends (a deployment setting).
    const QString& appLink() const { return m_appLink; }
    void setAppLink(const QString& link) { m_appLink = link; }

    // Listener lists. A listener is its receiver and method: adding an equal one again
    // changes nothing, removing takes out the first equal one.
    template <typename C> void addOnApplicationStartedListener(C* receiver, void (C::*method)()) {
        m_started.add(receiver, method);
    }
    template <typename C> void removeOnApplicationStartedListener(C* receiver, void (C::*method)()) {
        m_started.remove(receiver, method);
    }
    template <typename C> void addOnApplicationStoppedListener(C* receiver, void (C::*method)()) {
        m_stopped.add(receiver, method);
    }
    template <typename C> void removeOnApplicationStoppedListener(C* receiver, void (C::*method)()) {
        m_stopped.remove(receiver, method);
    }
    template <typename C> void addOnNotificationClickListener(C* receiver, void (C::*method)(QString)) {
        m_notificationClicks.add(receiver, method);
    }
    template <typename C> void removeOnNotificationClickListener(C* receiver, void (C::*method)(QString)) {
        m_notificationClicks.remove(receiver, method);
    }
    template <typename C>
    void addOnMoodAppWidgetClickListener(C* receiver, void (C::*method)(std::optional<int>)) {
        m_moodWidgetClicks.add(receiver, method);
    }
    template <typename C>
    void removeOnMoodAppWidgetClickListener(C* receiver, void (C::*method)(std::optional<int>)) {
        m_moodWidgetClicks.remove(receiver, method);
    }

    // The same for callbacks identified by a token (QML items, lambdas).
    void addOnApplicationStartedListener(platform::ListenerId id, std::function<void()> callback);
    void removeOnApplicationStartedListener(const platform::ListenerId& id);
    void addOnApplicationStoppedListener(platform::ListenerId id, std::function<void()> callback);
    void removeOnApplicationStoppedListener(const platform::ListenerId& id);
    void addOnNotificationClickListener(platform::ListenerId id, std::function<void(QString)> callback);
    void removeOnNotificationClickListener(const platform::ListenerId& id);
    void addOnMoodAppWidgetClickListener(platform::ListenerId id,
                                         std::function<void(std::optional<int>)> callback);
    void removeOnMoodAppWidgetClickListener(const platform::ListenerId& id);

    // Asked in turn when the host is about to close the app's window ("onQuitRequested"): one
    // that answers false keeps the window open (an entry holds what could not be saved).
    using QuitGuard = std::function<QCoro::Task<bool>()>;
    void addQuitGuard(platform::ListenerId id, QuitGuard guard);
    void removeQuitGuard(const platform::ListenerId& id);

private:
    NativeInteraction();
    void ensureHandler();
    QCborValue handle(const platform::MethodCall& call);
    QCoro::Task<QCborValue> answer(platform::MethodCall call);
    QCoro::Task<bool> mayQuit();

    // Sends `method` and returns the reply. A platform error is reported (not waited
    // for) and yields `onPlatformError`; every other failure reaches the caller.
    QCoro::Task<QCborValue> call(QString method, QCborValue arguments, QCborValue onPlatformError);
    QCoro::Task<QString> callForString(QString method);
    QCoro::Task<bool> callForBool(QString method, QCborValue arguments = platform::absent());
    QCoro::Task<void> callForNothing(QString method, QCborValue arguments = platform::absent());

    platform::MethodChannel m_channel;
    QPointer<platform::Messenger> m_handlerOn;
    QString m_appLink = QString::fromLatin1(defaultAppLink);
    platform::ListenerList<> m_started;
    platform::ListenerList<> m_stopped;
    platform::ListenerList<QString> m_notificationClicks;
    platform::ListenerList<std::optional<int>> m_moodWidgetClicks;
    std::vector<std::pair<platform::ListenerId, QuitGuard>> m_quitGuards;
};

} // namespace diary
