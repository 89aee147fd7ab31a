/*
 * Decides when an app-open ad may be shown and which unit supplies it. Regular units come through
 * the base waterfall and wait in m_loadedAdUnit; show() checks the wait time, tries that unit and
 * otherwise turns to the fallback. Closing an ad starts a new wait and loads a replacement. The
 * background and active notifications together call show() when the app returns.
 */
#include "mediation/app_open_ads_mediator.h"

#include "lifecycle/application_notification_center.h"
#include "presentation.h"
#include "settings/application_settings_access.h"
#include "settings/settings_provider.h"
#include "units/app_open_ad_unit_native_base.h"

#include <QWidget>

namespace adskit {

std::shared_ptr<AppOpenAdsMediator> AppOpenAdsMediator::create(double waitTime,
                                                               std::weak_ptr<AppOpenAdsDelegate> delegate) {
    return std::shared_ptr<AppOpenAdsMediator>(new AppOpenAdsMediator(waitTime, std::move(delegate)));
}

AppOpenAdsMediator::AppOpenAdsMediator(double waitTime, std::weak_ptr<AppOpenAdsDelegate> delegate)
    : m_delegate(std::move(delegate))
    , m_waitTime(waitTime) {
    auto& center = ApplicationNotificationCenter::defaultCenter();
    connect(&center, &ApplicationNotificationCenter::didEnterBackground, this,
            &AppOpenAdsMediator::applicationDidEnterBackground);
    connect(&center, &ApplicationNotificationCenter::didBecomeActive, this,
            &AppOpenAdsMediator::applicationDidBecomeActive);
}

AppOpenAdsMediator::~AppOpenAdsMediator() = default; // QObject drops the connections

bool AppOpenAdsMediator::isFallback(const std::shared_ptr<AdUnitNativeBase>& unit) const {
    return m_fallbackAdUnit && unit == m_fallbackAdUnit;
}

qint64 AppOpenAdsMediator::shownCounter() {
    // With nothing stored the count reads as 2, which already satisfies showFallback, so the
    // fallback can appear before any regular ad has.
    return corekit::SettingsProvider::getAppSettings()->integerValue(shownCounterKey, 2);
}

void AppOpenAdsMediator::show(QWidget* from) {
    const double elapsed = now() - m_lastShownTimeInterval;
    // The wait must be exceeded: with 60, a try at exactly 60 s is refused. The last-shown time
    // starts at 0 and now() counts from 1970, so the first try passes.
    if (!(m_waitTime < elapsed)) {
        showFrequencyCapToast(from, QStringLiteral("Next AppOpen wait time:\n"), elapsed, m_waitTime);
        return;
    }
    if (m_loadedAdUnit) {
        // No delegate means no veto. Only a show that succeeded is counted; a veto or a failed
        // show goes on to the fallback, which asks its own delegate.
        auto vetoing = m_loadedAdUnit->delegate();
        if ((!vetoing || vetoing->shouldShow()) && m_loadedAdUnit->showInternal(from)) {
            corekit::SettingsProvider::getAppSettings()->setIntegerValue(shownCounter() + 1, shownCounterKey);
            return;
        }
    }
    showFallback(from);
}

void AppOpenAdsMediator::showFallback(QWidget* from) {
    if (shownCounter() < 2 || !m_fallbackAdUnit)
        return;
    // Held here: the show may run code that replaces the fallback.
    const auto fallback = m_fallbackAdUnit;
    if (auto vetoing = fallback->delegate(); vetoing && !vetoing->shouldShow())
        return;
    if (!fallback->showInternal(from))
        return;
    // Back to 0, so two more regular shows are needed before the fallback's next turn.
    corekit::SettingsProvider::getAppSettings()->setIntegerValue(0, shownCounterKey);
    fallback->loadAdsInternal();
}

void AppOpenAdsMediator::adUnitLoadedInternal(const std::shared_ptr<AdUnitNativeBase>& unit) {
    auto appOpen = std::dynamic_pointer_cast<AppOpenAdUnitNativeBase>(unit);
    // The fallback reports its loads here too, but must not take the regular unit's place.
    if (!isFallback(unit))
        m_loadedAdUnit = appOpen;
    // The delegate is handed over at load time; setDelegate alone does not reach a unit that is
    // already loaded.
    if (appOpen)
        appOpen->setDelegate(m_delegate);
}

void AppOpenAdsMediator::adUnitClickedInternal(const std::shared_ptr<AdUnitNativeBase>& unit) {
    if (isFallback(unit))
        m_wasFallbackProviderJustShownAndClicked = true;
}

void AppOpenAdsMediator::adUnitCollapsedInternal(const std::shared_ptr<AdUnitNativeBase>& unit) {
    if (isFallback(unit)) {
        m_fallbackAdUnit->loadAdsInternal();
    } else {
        m_loadedAdUnit.reset();
        loadNextUnit();
    }
    // The wait runs from the closing, not the showing, and a fallback ad restarts it as well.
    m_lastShownTimeInterval = now();
}

void AppOpenAdsMediator::applicationDidEnterBackground(QWidget*) {
    m_wasMovedToBackground = true;
}

void AppOpenAdsMediator::applicationDidBecomeActive(QWidget* window) {
    QWidget* root = keyWindowRootView(window);
    // m_wasMovedToBackground starts true, so the first activation counts as a return. A click on
    // the fallback suppresses the next show, so coming back from it does not bring up another ad.
    if (root && m_showsOnReturn && m_wasMovedToBackground && !m_wasFallbackProviderJustShownAndClicked)
        show(root);
    // Both flags are cleared even if nothing was shown, so each applies to one activation only.
    m_wasMovedToBackground = false;
    m_wasFallbackProviderJustShownAndClicked = false;
}

} // namespace adskit

#include "moc_app_open_ads_mediator.cpp"
