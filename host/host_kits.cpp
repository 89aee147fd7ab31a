#include "host_kits.h"

#include "ad_area.h"

#include "SectionModels/section_model.h"
#include "adapters/house_ad_adapter.h"
#include "alert_rating_controller.h"
#include "debug/debug_menu_sections_builder.h"
#include "device/run_config.h"
#include "lifecycle/application_notification_center.h"
#include "manager/ads_manager.h"
#include "menu/debug_menu_access.h"
#include "menu/debug_menu_manager.h"
#include "settings/settings_provider.h"
#include "settings/user_experience_settings.h"
#include "units/ad_unit_parameters_native.h"
#include "units/ad_unit_protocols.h"
#include "user_feedback_manager.h"

namespace host {
namespace {

// The strip the app keeps free for the banner, in logical pixels.
constexpr int bannerHeight = 50;

// The app does not wait for the interstitial to close.
class QuietInterstitialDelegate : public adskit::InterstitialAdsDelegate {
public:
    void interstitialAdUnitDidComplete(adskit::InterstitialAdUnitNativeBase&) override {}
};

} // namespace

HostKits::HostKits(const QString& flavor, std::optional<QString> debugAccessCode) {
    corekit::UIApplication::setRunConfig(
        corekit::UIApplication::runConfigForFlavor(flavor).value_or(corekit::RunConfig::production));
    corekit::SettingsProvider::getUserExperienceSettings()->increaseLaunchCount();
    debugkit::DebugMenuAccess::setAccessCode(std::move(debugAccessCode));
    m_feedback = std::make_unique<feedbackkit::UserFeedbackManager>();
    m_adsSections = adskit::DebugMenuSectionsBuilder::create();
    m_interstitialDelegate = std::make_shared<QuietInterstitialDelegate>();
}

HostKits::~HostKits() {
    if (m_ads)
        m_ads->destroy();
}

void HostKits::attachWindow(QWidget* window, AdArea* adArea) {
    if (m_window)
        return;
    m_window = window;
    m_adArea = adArea;
    new adskit::WindowActivityObserver(window);

    m_bannerContainer = new QWidget;
    m_bannerContainer->setObjectName(QStringLiteral("adsBannerContainer"));
    adArea->setBanner(m_bannerContainer, 0);
    m_ads = std::make_shared<adskit::AdsManager>(m_bannerContainer);
    // No ad network here: the house ads are the providers.
    adskit::HouseAdUnitFactory banners(adskit::AdFormat::banner);
    adskit::HouseAdUnitFactory fullScreen(adskit::AdFormat::interstitial);
    adskit::HouseAdUnitFactory appOpen(adskit::AdFormat::appOpen);
    using Parameters = adskit::AdUnitParametersNative;
    m_ads->addProvider(banners, Parameters::parameters(QStringLiteral("house_banner_1"), 30, true));
    m_ads->addProvider(banners, Parameters::parameters(QStringLiteral("house_banner_2"), 30, true));
    m_ads->addProvider(fullScreen, Parameters::parameters(QStringLiteral("house_interstitial"), 0, true));
    m_ads->addFallbackProvider(appOpen, Parameters::parameters(QStringLiteral("house_interstitial"), 0, true));
}

bool HostKits::showRating(bool force) {
    if (!m_window)
        return false;
    // Made once, after the launch was counted (its rule reads the count), over the active window.
    if (!m_rating) {
        m_rating = ratingkit::VelmoraAlertRatingController::create();
        if (!m_rating)
            return false;
        m_rating->setPresenterViewController(m_window);
    }
    if (!force && !m_rating->shouldShow())
        return false;
    m_rating->show();
    return true;
}

void HostKits::showFeedback() {
    if (m_window)
        m_feedback->showFeedback(m_window);
}

void HostKits::showDebugMenu() {
    if (!m_window)
        return;
    const std::vector<std::shared_ptr<settingskit::SettingsSectionProtocol>> sections{
        m_adsSections->buildAdsSection(), m_adsSections->buildInterstitialSection(m_ads, nullptr),
        m_adsSections->buildAppOpenSection(m_ads)};
    debugkit::DebugMenuManager::showDebugMenu(m_window, sections);
}

void HostKits::startAds() {
    if (!m_ads || m_adsRunning)
        return;
    m_adsRunning = true;
    m_ads->start();
    m_adArea->setBanner(m_bannerContainer, bannerHeight);
}

void HostKits::stopAds() {
    if (!m_ads || !m_adsRunning)
        return;
    m_adsRunning = false;
    m_ads->stop();
    m_adArea->setBanner(m_bannerContainer, 0);
}

void HostKits::showInterstitial(const QString& context) {
    if (m_ads && m_adsRunning)
        m_ads->showInterstitial(m_window, m_interstitialDelegate, context);
}

} // namespace host
