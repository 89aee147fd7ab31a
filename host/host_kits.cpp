#include "host_kits.h"

#include "ad_area.h"
#include "host_log.h"

#include "SectionModels/section_model.h"
#include "adapters/house_ad_adapter.h"
#include "banner/ads_kit_bundle.h"
#include "alert_rating_controller.h"
#include "debug/debug_menu_sections_builder.h"
#include "device/run_config.h"
#include "firebase_remote_config.h"
#include "launch/launch_url_handler.h"
#include "lifecycle/application_notification_center.h"
#include "manager/ads_manager.h"
#include "menu/debug_menu_access.h"
#include "menu/debug_menu_manager.h"
#include "promotion_iap_link_handler.h"
#include "settings/settings_provider.h"
#include "settings/user_experience_settings.h"
#include "units/ad_unit_parameters_native.h"
#include "units/ad_unit_protocols.h"
#include "user_feedback_manager.h"

#include <utility>

namespace host {
namespace {

// The strip the app keeps free for the banner, in logical pixels.
constexpr int bannerHeight = 50;

// The app this host runs, as the maker's house ads name their apps.
constexpr const char* runningApp = "diary";

// The app does not wait for the interstitial to close.
class QuietInterstitialDelegate : public adskit::InterstitialAdsDelegate {
public:
    void interstitialAdUnitDidComplete(adskit::InterstitialAdUnitNativeBase&) override {}
};

// The first handler of the launch-link chain: the widget's links.
class WidgetLinkHandler : public corekit::LaunchURLHandler {
public:
    explicit WidgetLinkHandler(const std::function<bool(const QUrl&)>& target)
        : m_target(target) {}
    bool handle(const corekit::LaunchLink& link) override {
        return (m_target && m_target(link.url())) || passOn(link);
    }

private:
    const std::function<bool(const QUrl&)>& m_target;
};

} // namespace

// The rating and feedback screens' listener: they follow the app's theme, and their outcome
// goes to the host's log.
class HostKitsDelegate : public QObject,
                         public ratingkit::VelmoraAlertRatingControllerDelegate,
                         public feedbackkit::UserFeedbackManagerDelegate {
public:
    HostKitsDelegate(const HostKits& kits, std::weak_ptr<HostLog> log)
        : m_kits(kits)
        , m_log(std::move(log)) {}

    void alertRatingControllerDidDismiss(ratingkit::VelmoraAlertRatingController&) override {
        write(QStringLiteral("[rating] the alert closed"));
    }
    void userFeedbackManagerDidCancel(feedbackkit::UserFeedbackManager&) override {
        write(QStringLiteral("[feedback] cancelled"));
    }
    void userFeedbackManagerDidComplete(feedbackkit::UserFeedbackManager&) override {
        write(QStringLiteral("[feedback] completed"));
    }
    std::optional<bool> isDarkMode() const override { return m_kits.darkMode(); }

private:
    void write(const QString& line) const {
        if (const auto log = m_log.lock())
            log->write(line);
    }

    const HostKits& m_kits;
    std::weak_ptr<HostLog> m_log;
};

HostKits::HostKits(const HostKitsSettings& settings, std::weak_ptr<HostLog> log)
    : m_log(std::move(log)) {
    corekit::UIApplication::setRunConfig(
        corekit::UIApplication::runConfigForFlavor(settings.flavor).value_or(corekit::RunConfig::production));
    corekit::SettingsProvider::getUserExperienceSettings()->increaseLaunchCount();
    debugkit::DebugMenuAccess::setAccessCode(settings.debugAccessCode);
    m_personalized = settings.adsPersonalized;
    m_delegate = std::make_unique<HostKitsDelegate>(*this, m_log);
    m_feedback = std::make_unique<feedbackkit::UserFeedbackManager>();
    m_feedback->setDelegate(m_delegate.get());
    m_adsSections = adskit::DebugMenuSectionsBuilder::create();
    m_interstitialDelegate = std::make_shared<QuietInterstitialDelegate>();

    // Widget links first; the icon handler takes every link with a host, so it goes last. No
    // alternate icons exist on the desktop, so it only ever asks for the primary one.
    m_linkChain = std::make_shared<WidgetLinkHandler>(m_widgetLinks);
    m_linkChain->setNext(std::make_shared<eventtrail::PromotionIAPLinkHandler>())
        ->setNext(std::make_shared<corekit::ExtraIconsUrlHandler>(QStringList{}));

    // One remote configuration; without an address the defaults serve and nothing is fetched.
    m_remoteConfig = std::make_unique<configkit::FirebaseRemoteConfig>();
    m_remoteConfig->service()->setAddress(settings.remoteConfigAddress);
    if (settings.remoteConfigAddress)
        m_remoteConfig->loadConfig([log = m_log](auto, std::optional<configkit::RemoteConfigError> error) {
            if (const auto l = log.lock())
                l->write(error ? QStringLiteral("[remote config] the fetch failed; the last values serve")
                               : QStringLiteral("[remote config] loaded"));
        });
}

HostKits::~HostKits() {
    if (m_ads)
        m_ads->destroy();
}

void HostKits::setWidgetLinkTarget(std::function<bool(const QUrl&)> widgetLinks) {
    m_widgetLinks = std::move(widgetLinks);
}

bool HostKits::openLaunchLink(const QString& link) {
    return corekit::LaunchUrlProcessor::processUrl(link, *m_linkChain);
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
    // The ads' pictures decode on a worker while the app starts: the manager made on the app's
    // first ask finds them ready instead of rendering them before the main screen's first frame.
    QStringList pictures{QStringLiteral("ad_background")};
    for (const adskit::HouseAd& ad : adskit::houseAdsFor(QLatin1String(runningApp)))
        pictures << ad.picture;
    adskit::AdsKitBundle::startDecoding(pictures);
}

// The manager watches the network and loads its pictures from the moment it exists: it is made
// when the app first asks for ads, not while the app is still starting.
adskit::AdsManager* HostKits::ensureAds() {
    if (m_ads || !m_bannerContainer)
        return m_ads.get();
    m_ads = std::make_shared<adskit::AdsManager>(m_bannerContainer);
    // No ad network here: the house ads are the providers.
    adskit::HouseAdUnitFactory banners(adskit::AdFormat::banner);
    adskit::HouseAdUnitFactory fullScreen(adskit::AdFormat::interstitial);
    adskit::HouseAdUnitFactory appOpen(adskit::AdFormat::appOpen);
    using Parameters = adskit::AdUnitParametersNative;
    const bool personalized = m_personalized;
    bool fallbackAdded = false;
    for (const adskit::HouseAd& ad : adskit::houseAdsFor(QLatin1String(runningApp))) {
        if (ad.format == adskit::AdFormat::banner) {
            m_ads->addProvider(banners, Parameters::parameters(ad.picture, 30, personalized));
        } else if (ad.format == adskit::AdFormat::interstitial) {
            m_ads->addProvider(fullScreen, Parameters::parameters(ad.picture, 0, personalized));
            // The first full-screen picture also stands in for an app-open ad.
            if (!std::exchange(fallbackAdded, true))
                m_ads->addFallbackProvider(appOpen, Parameters::parameters(ad.picture, 0, personalized));
        }
    }
    return m_ads.get();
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
        m_rating->setDelegate(m_delegate.get());
    }
    if (m_dark)
        m_rating->setDialogAppearance(std::make_shared<ratingkit::VelmoraAlertRatingControllerDarkAppearance>());
    else
        m_rating->setDialogAppearance(std::make_shared<ratingkit::VelmoraAlertRatingControllerLightAppearance>());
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
    ensureAds();
    const std::vector<std::shared_ptr<settingskit::SettingsSectionProtocol>> sections{
        m_adsSections->buildAdsSection(), m_adsSections->buildInterstitialSection(m_ads, nullptr),
        m_adsSections->buildAppOpenSection(m_ads)};
    debugkit::DebugMenuManager::showDebugMenu(m_window, sections);
}

void HostKits::startAds() {
    if (m_adsRunning || !ensureAds())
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

void HostKits::requestConsent() {
    if (m_ads)
        m_ads->updatePersonalized(m_personalized);
}

void HostKits::setDarkMode(bool dark) {
    m_dark = dark;
}

void HostKits::showInterstitial(const QString& context) {
    if (m_ads && m_adsRunning)
        m_ads->showInterstitial(m_window, m_interstitialDelegate, context);
}

} // namespace host
