/*
 * Derives whether a rewarded unit is loaded from its state, and passes a show on to the adapter
 * without checking that state.
 */
#include "units/rewarded_ad_unit_native_base.h"

namespace adskit {

bool RewardedAdUnitNativeBase::isLoaded() const {
    const auto current = state();
    return current == RewardedAdsState::loaded || current == RewardedAdsState::presented ||
           current == RewardedAdsState::rewarded;
}

void RewardedAdUnitNativeBase::show(QWidget* from) {
    showInternal(from);
}

void RewardedAdUnitNativeBase::showInternal(QWidget*) {
    mustOverride("showInternal(from:)");
}

} // namespace adskit
