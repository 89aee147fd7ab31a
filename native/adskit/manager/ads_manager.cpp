/*
 * Ties the four ad mediators to the host's container, the network state and the application's
 * activity. Providers become ad units and are handed to the mediator of their kind; banner units
 * also get their view placed in the container. start() and stop() record whether the host wants
 * ads, and that wish outlives going offline or inactive, so network and activity changes can pause
 * and resume the mediators on their own. Show requests, wait times and personalization are passed
 * on to the mediators or their units.
 */
#include "manager/ads_manager.h"

#include "banner/banner_ads_view_manager.h"
#include "console.h"
#include "lifecycle/application_notification_center.h"
#include "mediation/app_open_ads_mediator.h"
#include "mediation/banner_ads_mediator.h"
#include "mediation/interstitial_ads_mediator.h"
#include "mediation/rewarded_ads_mediator.h"
#include "network/ios_network_status.h"
#include "settings/ads_mediator_debug_menu_settings.h"
#include "units/ad_unit_parameters_native.h"
#include "units/app_open_ad_unit_native_base.h"
#include "units/banner_ad_unit_native_base.h"
#include "units/interstitial_ad_unit_native_base.h"
#include "units/rewarded_ad_unit_native_base.h"

#include <QPointer>

namespace adskit {
namespace {
void notStartedOffline() {
    consoleLine(QStringLiteral("Ads are not started because we are offline"));
}
} // namespace

AdsManager::AdsManager(QWidget* containerView, double interstitialWaitTime, double appOpenWaitTime,
                       std::weak_ptr<AppOpenAdsDelegate> appOpenDelegate, corekit::NetworkMonitor* monitor)
    : m_networkStatus(std::make_unique<corekit::IosNetworkStatus>(monitor))
    , m_bannerAdsViewManager(new BannerAdsViewManager(containerView))
    , m_bannerAdsMediator(BannerAdsMediator::create())
    , m_interstitialAdsMediator(InterstitialAdsMediator::create(interstitialWaitTime))
    , m_rewardedAdsMediator(RewardedAdsMediator::create())
    , m_appOpenAdsMediator(AppOpenAdsMediator::create(appOpenWaitTime, std::move(appOpenDelegate))) {
    // The center outlives the manager, but naming `this` as receiver makes Qt drop both
    // connections when the manager is destroyed.
    auto& center = ApplicationNotificationCenter::defaultCenter();
    connect(&center, &ApplicationNotificationCenter::willResignActive, this,
            &AdsManager::applicationWillResignActive);
    connect(&center, &ApplicationNotificationCenter::didBecomeActive, this,
            &AdsManager::applicationDidBecomeActive);
    // The callback does not own the manager: the guarded pointer turns null when the manager is
    // destroyed, and a late call then does nothing.
    QPointer<AdsManager> weak(this);
    m_networkStatus->subscribeAvailabilityChanged([weak](bool online, bool) {
        if (!weak)
            return;
        // Going offline stops the mediators but leaves m_wanted alone. After start(), a lost and
        // regained connection therefore restarts them, while after stop() a regained connection
        // changes nothing.
        if (!online)
            weak->stopMediators();
        else if (weak->m_wanted)
            weak->startMediators();
    });
}

AdsManager::AdsManager(QWidget* containerView, corekit::NetworkMonitor* monitor)
    : AdsManager(containerView, AdsMediatorDebugMenuSettings::interstitialAdsFrequency(),
                 AdsMediatorDebugMenuSettings::appOpenAdsFrequency(), {}, monitor) {}

AdsManager::~AdsManager() {
    m_networkStatus->unsubscribeAvailabilityChanged();
}

void AdsManager::addProvider(AdUnitFactoryNative& factory,
                             const std::shared_ptr<AdUnitParametersNative>& parameters) {
    // The unit's base class decides which mediator gets it. A unit of none of the four kinds, or a
    // null one, is dropped without a message.
    auto unit = factory.createWithParameters(parameters);
    if (auto banner = std::dynamic_pointer_cast<BannerAdUnitNativeBase>(unit)) {
        m_bannerAdsMediator->addAdUnit(banner);
        if (m_bannerAdsViewManager)
            m_bannerAdsViewManager->addMediatedView(banner->adUnitView());
    } else if (std::dynamic_pointer_cast<InterstitialAdUnitNativeBase>(unit)) {
        m_interstitialAdsMediator->addAdUnit(unit);
    } else if (std::dynamic_pointer_cast<RewardedAdUnitNativeBase>(unit)) {
        m_rewardedAdsMediator->addAdUnit(unit);
    } else if (std::dynamic_pointer_cast<AppOpenAdUnitNativeBase>(unit)) {
        m_appOpenAdsMediator->addAdUnit(unit);
    }
}

void AdsManager::addFallbackProvider(AdUnitFactoryNative& factory,
                                     const std::shared_ptr<AdUnitParametersNative>& parameters) {
    // A fallback exists for app-open ads alone, so a unit of another kind is discarded here.
    auto unit = std::dynamic_pointer_cast<AppOpenAdUnitNativeBase>(factory.createWithParameters(parameters));
    if (!unit)
        return;
    m_appOpenAdsMediator->setFallbackAdUnit(unit);
    // The fallback does not pass through addAdUnit, so it is connected and loaded by hand. The
    // delegate is set before loading so that the mediator can hear the outcome; loading does not
    // wait for start().
    unit->setMediationDelegate(std::weak_ptr<AdUnitNativeDelegate>(m_appOpenAdsMediator));
    unit->loadAdsInternal();
}

void AdsManager::start() {
    // Set before the network check in startMediators(): a start made offline is remembered and
    // carried out when the connection comes up.
    m_wanted = true;
    m_appOpenAdsMediator->setShowsOnReturn(true);
    startMediators();
}

void AdsManager::stop() {
    m_wanted = false;
    // The app-open ad of a return to the app would be an ad the host has just stopped.
    m_appOpenAdsMediator->setShowsOnReturn(false);
    stopMediators();
}

void AdsManager::startMediators() {
    if (!m_networkStatus->isOnline()) {
        notStartedOffline();
        return;
    }
    m_bannerAdsMediator->start();
    m_interstitialAdsMediator->start();
    m_rewardedAdsMediator->start();
    m_appOpenAdsMediator->start();
}

void AdsManager::stopMediators() {
    m_bannerAdsMediator->stop();
    m_interstitialAdsMediator->stop();
    m_rewardedAdsMediator->stop();
    m_appOpenAdsMediator->stop();
}

void AdsManager::destroy() {
    m_bannerAdsMediator->destroy();
    m_interstitialAdsMediator->destroy();
    m_rewardedAdsMediator->destroy();
    m_appOpenAdsMediator->destroy();
    // Detaches the banner views once their mediator is destroyed; the background picture stays in
    // the container.
    if (m_bannerAdsViewManager)
        m_bannerAdsViewManager->removeAllMediatedViews();
}

void AdsManager::showInterstitial(QWidget* from, std::weak_ptr<InterstitialAdsDelegate> delegate,
                                  const QString& context) {
    m_interstitialAdsMediator->show(from, std::move(delegate), context);
}

void AdsManager::showRewarded(QWidget* from) {
    // With no loaded rewarded unit the request is dropped, and the caller gets no sign of it.
    // isRewardedLoaded() can be asked beforehand.
    if (auto unit = m_rewardedAdsMediator->loadedAdUnit())
        unit->showInternal(from);
}

void AdsManager::showAppOpen(QWidget* from) {
    m_appOpenAdsMediator->show(from);
}

bool AdsManager::isInterstitialLoaded() const {
    const auto& unit = m_interstitialAdsMediator->loadedAdUnit();
    // Having a unit is not enough here, it must also still report itself loaded. isAppOpenLoaded()
    // below checks only that there is a unit.
    return unit && unit->isLoaded();
}

bool AdsManager::isRewardedLoaded() const {
    const auto& unit = m_rewardedAdsMediator->loadedAdUnit();
    return unit && unit->isLoaded();
}

bool AdsManager::isAppOpenLoaded() const {
    return m_appOpenAdsMediator->loadedAdUnit() != nullptr;
}

void AdsManager::updatePersonalized(bool value) {
    const AdsMediatorBase* mediators[] = {m_bannerAdsMediator.get(), m_interstitialAdsMediator.get(),
                                          m_rewardedAdsMediator.get(), m_appOpenAdsMediator.get()};
    for (const auto* mediator : mediators) {
        for (const auto& unit : mediator->adUnits()) {
            // The parameters are changed before the unit is told, so a unit that reads them during
            // the update finds the new value.
            unit->parameters()->setIsPersonalized(value);
            unit->updatePersonalizedInternal(value);
        }
    }
}

void AdsManager::updateInterstitialWaitTime(double seconds) {
    m_interstitialAdsMediator->setWaitTime(seconds);
}

void AdsManager::updateAppOpenWaitTime(double seconds) {
    m_appOpenAdsMediator->setWaitTime(seconds);
}

void AdsManager::setBackgroundImage(const std::optional<QImage>& image) {
    if (m_bannerAdsViewManager)
        m_bannerAdsViewManager->setBackgroundImage(image);
}

void AdsManager::updateAppOpenDelegate(std::weak_ptr<AppOpenAdsDelegate> delegate) {
    m_appOpenAdsMediator->setDelegate(std::move(delegate));
}

void AdsManager::applicationWillResignActive(QWidget*) {
    // m_wanted stays as it is, so that the return to the app knows whether to resume. Mediators
    // without units are left alone, and the app-open mediator is not stopped here, unlike in
    // stop().
    if (!m_bannerAdsMediator->adUnits().empty())
        m_bannerAdsMediator->stop();
    if (!m_interstitialAdsMediator->adUnits().empty())
        m_interstitialAdsMediator->stop();
    if (!m_rewardedAdsMediator->adUnits().empty())
        m_rewardedAdsMediator->stop();
}

void AdsManager::applicationDidBecomeActive(QWidget*) {
    // After stop(), or before the first start(), coming back to the app must not begin loading
    // ads.
    if (!m_wanted)
        return;
    // Being offline only postpones the start: m_wanted is still set, so the availability callback
    // starts the mediators later.
    if (!m_networkStatus->isOnline()) {
        notStartedOffline();
        return;
    }
    if (!m_bannerAdsMediator->adUnits().empty())
        m_bannerAdsMediator->start();
    if (!m_interstitialAdsMediator->adUnits().empty())
        m_interstitialAdsMediator->start();
    if (!m_rewardedAdsMediator->adUnits().empty())
        m_rewardedAdsMediator->start();
}

} // namespace adskit

#include "moc_ads_manager.cpp"
