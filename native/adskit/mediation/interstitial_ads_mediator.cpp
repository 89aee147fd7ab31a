/*
 * Holds the loaded interstitial from its load to its closing, which empties the slot, asks for the
 * next unit and starts a new wait.
 */
#include "mediation/interstitial_ads_mediator.h"

#include "presentation.h"
#include "units/interstitial_ad_unit_native_base.h"

namespace adskit {

std::shared_ptr<InterstitialAdsMediator> InterstitialAdsMediator::create(double waitTime) {
    return std::shared_ptr<InterstitialAdsMediator>(new InterstitialAdsMediator(waitTime));
}

void InterstitialAdsMediator::show(QWidget* from, std::weak_ptr<InterstitialAdsDelegate> delegate,
                                   const QString& context) {
    const double elapsed = now() - m_lastShownTimeInterval;
    // The wait must be exceeded: with 60, a try at 60 s only leads to the toast. The last-shown
    // time starts at 0, so the first try passes. With nothing loaded the call ends silently.
    if (m_waitTime < elapsed) {
        if (m_loadedAdUnit)
            m_loadedAdUnit->show(from, std::move(delegate), context);
        return;
    }
    showFrequencyCapToast(from, QStringLiteral("Next interstitial wait time:\n"), elapsed, m_waitTime);
}

void InterstitialAdsMediator::adUnitLoadedInternal(const std::shared_ptr<AdUnitNativeBase>& unit) {
    m_loadedAdUnit = std::dynamic_pointer_cast<InterstitialAdUnitNativeBase>(unit);
}

void InterstitialAdsMediator::adUnitCollapsedInternal(const std::shared_ptr<AdUnitNativeBase>&) {
    m_loadedAdUnit.reset();
    loadNextUnit();
    m_lastShownTimeInterval = now();
}

} // namespace adskit

#include "moc_interstitial_ads_mediator.cpp"
