/*
 * Skips a load while the unit says it is loaded, and presents through the adapter's override.
 */
#include "units/interstitial_ad_unit_native_base.h"

namespace adskit {

bool InterstitialAdUnitNativeBase::isLoaded() const {
    mustOverride("isLoaded");
}

void InterstitialAdUnitNativeBase::loadAd() {
    if (isLoaded())
        return;
    loadAdsInternal();
}

void InterstitialAdUnitNativeBase::show(QWidget* from, std::weak_ptr<InterstitialAdsDelegate> delegate,
                                        const QString& context) {
    // Set before presenting, so an adapter that reports from inside showInternal() finds this
    // show's delegate.
    setDelegate(std::move(delegate));
    showInternal(from, context);
}

void InterstitialAdUnitNativeBase::showInternal(QWidget*, const QString&) {
    mustOverride("showInternal(from:context:)");
}

} // namespace adskit
