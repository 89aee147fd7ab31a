#pragma once
#include "mediation/ads_mediator_base.h"

namespace adskit {

// Banner waterfall with rotation: the unit that loaded last is the one visible; after its display
// time the next unit in turn is asked, and the views switch when it succeeds.
class ADSKIT_EXPORT BannerAdsMediator : public AdsMediatorBase {
    Q_OBJECT
public:
    static std::shared_ptr<BannerAdsMediator> create();

    // Cancels a pending rotation, mediating or not.
    void stop() override;
    bool isDisplayTimerPending() const { return m_displayTimer.isValid(); }

protected:
    BannerAdsMediator() = default;
    void adUnitLoadedInternal(const std::shared_ptr<AdUnitNativeBase>& unit) override;
    void adUnitClickedInternal(const std::shared_ptr<AdUnitNativeBase>&) override {}
    void adUnitExpandedInternal(const std::shared_ptr<AdUnitNativeBase>&) override {}
    void adUnitCollapsedInternal(const std::shared_ptr<AdUnitNativeBase>&) override {}

private:
    OneShotTimer m_displayTimer;
};

} // namespace adskit
