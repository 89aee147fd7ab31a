#pragma once
#include "adskit_export.h"
#include "banner/banner_ads_view_manager.h"
#include "units/ad_unit_protocols.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

namespace corekit {
class IosNetworkStatus;
class NetworkMonitor;
} // namespace corekit

namespace adskit {

class AppOpenAdsMediator;
class BannerAdsMediator;
class InterstitialAdsMediator;
class RewardedAdsMediator;

// The host's one entry point to AdsKit: one mediator per format, the banner area in the host's
// container view and a network monitor. Starts mediation when the network comes back, stops it
// when the network goes, and pauses banner, interstitial and rewarded while the app is inactive.
// Once the host has called stop(), only its next start() brings ads back: neither the network
// nor the app becoming active does. Main thread only.
class ADSKIT_EXPORT AdsManager : public QObject {
    Q_OBJECT
public:
    static constexpr double defaultNextInterstitialWaitTime = 60.0;
    static constexpr double defaultNextAppOpenWaitTime = 60.0;

    // `monitor` (owned) is the desktop's reachability unless a test gives its own.
    AdsManager(QWidget* containerView, double interstitialWaitTime, double appOpenWaitTime,
               std::weak_ptr<AppOpenAdsDelegate> appOpenDelegate, corekit::NetworkMonitor* monitor = nullptr);
    // The wait times from the debug menu's settings, no app-open delegate.
    explicit AdsManager(QWidget* containerView, corekit::NetworkMonitor* monitor = nullptr);
    ~AdsManager() override;

    void addProvider(AdUnitFactoryNative& factory, const std::shared_ptr<AdUnitParametersNative>& parameters);
    void addFallbackProvider(AdUnitFactoryNative& factory,
                             const std::shared_ptr<AdUnitParametersNative>& parameters);

    void start();
    void stop();
    void destroy();
    // False from the host's stop() until its next start().
    bool isWanted() const { return m_wanted; }

    void showInterstitial(QWidget* from, std::weak_ptr<InterstitialAdsDelegate> delegate,
                          const QString& context);
    void showRewarded(QWidget* from);
    void showAppOpen(QWidget* from);
    bool isInterstitialLoaded() const;
    bool isRewardedLoaded() const;
    bool isAppOpenLoaded() const;

    void updatePersonalized(bool value);
    void updateInterstitialWaitTime(double seconds);
    void updateAppOpenWaitTime(double seconds);
    void setBackgroundImage(const std::optional<QImage>& image);
    void updateAppOpenDelegate(std::weak_ptr<AppOpenAdsDelegate> delegate);

    void applicationWillResignActive(QWidget* window);
    void applicationDidBecomeActive(QWidget* window);

    // None once the host has deleted the container.
    BannerAdsViewManager* bannerAdsViewManager() const { return m_bannerAdsViewManager; }
    BannerAdsMediator& bannerAdsMediator() const { return *m_bannerAdsMediator; }
    InterstitialAdsMediator& interstitialAdsMediator() const { return *m_interstitialAdsMediator; }
    RewardedAdsMediator& rewardedAdsMediator() const { return *m_rewardedAdsMediator; }
    AppOpenAdsMediator& appOpenAdsMediator() const { return *m_appOpenAdsMediator; }
    corekit::IosNetworkStatus& networkStatus() const { return *m_networkStatus; }

private:
    void startMediators();
    void stopMediators();

    std::unique_ptr<corekit::IosNetworkStatus> m_networkStatus;
    QPointer<BannerAdsViewManager> m_bannerAdsViewManager; // a child of the container view
    std::shared_ptr<BannerAdsMediator> m_bannerAdsMediator;
    std::shared_ptr<InterstitialAdsMediator> m_interstitialAdsMediator;
    std::shared_ptr<RewardedAdsMediator> m_rewardedAdsMediator;
    std::shared_ptr<AppOpenAdsMediator> m_appOpenAdsMediator;
    bool m_wanted = true;
};

} // namespace adskit
