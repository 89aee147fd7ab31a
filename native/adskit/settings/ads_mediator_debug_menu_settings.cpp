/*
 * Reads and writes the debug menu's ad switches, each under its own settings key, with the getters
 * supplying the value used when nothing is stored.
 */
#include "settings/ads_mediator_debug_menu_settings.h"

#include "device/run_config.h"
#include "settings/application_settings_access.h"
#include "settings/settings_provider.h"

namespace adskit {
namespace {
// The returned shared pointer lives to the end of the caller's statement and so keeps the settings
// object alive through the access.
std::shared_ptr<corekit::IApplicationSettingsAccess> settings() {
    return corekit::SettingsProvider::getAppSettings();
}
} // namespace

double AdsMediatorDebugMenuSettings::interstitialAdsFrequency() {
    return settings()->doubleValue(interstitialAdsFrequencyKey, defaultFrequency);
}

void AdsMediatorDebugMenuSettings::setInterstitialAdsFrequency(double seconds) {
    settings()->setDoubleValue(seconds, interstitialAdsFrequencyKey);
}

double AdsMediatorDebugMenuSettings::appOpenAdsFrequency() {
    return settings()->doubleValue(appOpenAdsFrequencyKey, defaultFrequency);
}

void AdsMediatorDebugMenuSettings::setAppOpenAdsFrequency(double seconds) {
    settings()->setDoubleValue(seconds, appOpenAdsFrequencyKey);
}

bool AdsMediatorDebugMenuSettings::shouldUseTestIdAds() {
    // Checked before the stored value, so a switch left on has no effect in production.
    if (corekit::UIApplication::runConfig() == corekit::RunConfig::production)
        return false;
    return settings()->boolValue(shouldUseTestIdAdsKey, false);
}

void AdsMediatorDebugMenuSettings::setShouldUseTestIdAds(bool value) {
    // Stored in production too, although the getter keeps answering false there.
    settings()->setBoolValue(value, shouldUseTestIdAdsKey);
}

bool AdsMediatorDebugMenuSettings::shouldShowFrequencyCapToast() {
    // Off until it is turned on; unlike the test-id switch, it does not depend on the run
    // configuration.
    return settings()->boolValue(shouldShowFrequencyCapToastKey, false);
}

void AdsMediatorDebugMenuSettings::setShouldShowFrequencyCapToast(bool value) {
    settings()->setBoolValue(value, shouldShowFrequencyCapToastKey);
}

} // namespace adskit
