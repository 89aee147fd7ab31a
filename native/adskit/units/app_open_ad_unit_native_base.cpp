/*
 * Lets the delegate veto an app open ad before the adapter presents it; with no live delegate,
 * nothing vetoes.
 */
#include "units/app_open_ad_unit_native_base.h"

namespace adskit {

bool AppOpenAdUnitNativeBase::isLoaded() const {
    mustOverride("isLoaded");
}

bool AppOpenAdUnitNativeBase::show(QWidget* from) {
    if (auto vetoing = delegate(); vetoing && !vetoing->shouldShow())
        return false;
    return showInternal(from);
}

bool AppOpenAdUnitNativeBase::showInternal(QWidget*) {
    mustOverride("showInternal(from:)");
}

} // namespace adskit
