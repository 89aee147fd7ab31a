#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

namespace adskit {
class AdsManager;
class DebugMenuSectionsBuilder;
class InterstitialAdsDelegate;
} // namespace adskit
namespace feedbackkit {
class UserFeedbackManager;
}
namespace ratingkit {
class VelmoraAlertRatingController;
}
namespace configkit {
class FirebaseRemoteConfig;
}
namespace corekit {
class LaunchURLHandler;
}

namespace host {

class AdArea;
class HostKitsDelegate;
class HostLog;

// What the kits take from the host's settings.
struct HostKitsSettings {
    QString flavor;
    std::optional<QString> debugAccessCode;
    // The remote configuration's server; none: the defaults serve.
    std::optional<QUrl> remoteConfigAddress;
    // Whether the user agreed to personalised ads (the desktop has no consent form).
    bool adsPersonalized = false;
};

// The native screens and the ads behind the app's calls, shown over the host window.
class HostKits {
public:
    // Sets the run configuration, counts this start's launch and makes the remote configuration.
    // The rating and feedback screens report to `log`.
    HostKits(const HostKitsSettings& settings, std::weak_ptr<HostLog> log);
    ~HostKits();

    // The launch links of the app's scheme pass this chain: the widget's links go to
    // `widgetLinks` (true when it took the link), then store-campaign links, then the icon handler.
    void setWidgetLinkTarget(std::function<bool(const QUrl&)> widgetLinks);
    // False for a link of another scheme, or one no handler took.
    bool openLaunchLink(const QString& link);

    // The window the screens open over and whose ad area holds the banner.
    void attachWindow(QWidget* window, AdArea* adArea);
    bool hasWindow() const { return !m_window.isNull(); }

    // True when the rating alert was shown.
    bool showRating(bool force);
    void showFeedback();
    void showDebugMenu();
    void startAds();
    void stopAds();
    void showInterstitial(const QString& context);
    // The consent stand-in: hands the stored answer to the ads.
    void requestConsent();
    // The app's theme, which the rating and feedback screens follow.
    void setDarkMode(bool dark);
    bool darkMode() const { return m_dark; }

    // None until the first rating call.
    ratingkit::VelmoraAlertRatingController* rating() const { return m_rating.get(); }
    feedbackkit::UserFeedbackManager& feedback() const { return *m_feedback; }
    // The ads manager, once the app has asked for ads.
    adskit::AdsManager* ads() const { return m_ads.get(); }
    bool adsRunning() const { return m_adsRunning; }
    configkit::FirebaseRemoteConfig& remoteConfig() const { return *m_remoteConfig; }

private:
    adskit::AdsManager* ensureAds();
    QPointer<QWidget> m_window;
    QPointer<AdArea> m_adArea;
    QPointer<QWidget> m_bannerContainer;
    std::unique_ptr<ratingkit::VelmoraAlertRatingController> m_rating;
    std::unique_ptr<feedbackkit::UserFeedbackManager> m_feedback;
    std::shared_ptr<adskit::AdsManager> m_ads;
    std::shared_ptr<adskit::DebugMenuSectionsBuilder> m_adsSections;
    std::shared_ptr<adskit::InterstitialAdsDelegate> m_interstitialDelegate;
    std::unique_ptr<configkit::FirebaseRemoteConfig> m_remoteConfig;
    std::unique_ptr<HostKitsDelegate> m_delegate;
    std::shared_ptr<corekit::LaunchURLHandler> m_linkChain;
    std::function<bool(const QUrl&)> m_widgetLinks;
    std::weak_ptr<HostLog> m_log;
    bool m_adsRunning = false;
    bool m_personalized = false;
    bool m_dark = false;
};

} // namespace host
