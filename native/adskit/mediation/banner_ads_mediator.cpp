#include "mediation/banner_ads_mediator.h"

#include "units/ad_unit_parameters_native.h"
#include "units/banner_ad_unit_native_base.h"

namespace adskit {

std::shared_ptr<BannerAdsMediator> BannerAdsMediator::create() {
    return std::shared_ptr<BannerAdsMediator>(new BannerAdsMediator());
}

void BannerAdsMediator::stop() {
    AdsMediatorBase::stop();
    m_displayTimer.invalidate();
}

void BannerAdsMediator::adUnitLoadedInternal(const std::shared_ptr<AdUnitNativeBase>& unit) {
    for (const auto& candidate : adUnits()) {
        auto banner = std::dynamic_pointer_cast<BannerAdUnitNativeBase>(candidate);
        auto view = banner ? banner->nativeView() : nullptr;
        if (!view)
            continue;
        if (candidate == unit)
            view->show();
        else
            view->hide();
    }
    // Scheduling replaces a pending rotation, so two never overlap. A stopped mediator keeps its
    // banner but does not rotate.
    m_displayTimer.schedule(unit->parameters()->displayTime(), [this] {
        if (isMediating())
            loadNextUnit();
    });
}

} // namespace adskit

#include "moc_banner_ads_mediator.cpp"
