/*
 * Fills the slot for a rewarded ad on each load, and on closing empties it and asks the next unit.
 */
#include "mediation/rewarded_ads_mediator.h"

#include "units/rewarded_ad_unit_native_base.h"

namespace adskit {

std::shared_ptr<RewardedAdsMediator> RewardedAdsMediator::create() {
    return std::shared_ptr<RewardedAdsMediator>(new RewardedAdsMediator());
}

void RewardedAdsMediator::adUnitLoadedInternal(const std::shared_ptr<AdUnitNativeBase>& unit) {
    m_loadedAdUnit = std::dynamic_pointer_cast<RewardedAdUnitNativeBase>(unit);
}

void RewardedAdsMediator::adUnitCollapsedInternal(const std::shared_ptr<AdUnitNativeBase>&) {
    // Cleared first, so a load reported from inside loadNextUnit is not wiped out.
    m_loadedAdUnit.reset();
    loadNextUnit();
}

} // namespace adskit

#include "moc_rewarded_ads_mediator.cpp"
