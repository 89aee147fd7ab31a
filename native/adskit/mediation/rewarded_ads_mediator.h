/*
 * Declares the mediator for rewarded ads, which leaves the loading to the base class and reacts
 * only to loads and closings.
 */
#pragma once
#include "mediation/ads_mediator_base.h"

namespace adskit {

class RewardedAdUnitNativeBase;

// Keeps one rewarded ad ready; no frequency cap. Showing is the manager's, on loadedAdUnit.
class ADSKIT_EXPORT RewardedAdsMediator : public AdsMediatorBase {
    Q_OBJECT
public:
    static std::shared_ptr<RewardedAdsMediator> create();

    // Null before the first load and from a closing until the next load.
    const std::shared_ptr<RewardedAdUnitNativeBase>& loadedAdUnit() const { return m_loadedAdUnit; }

protected:
    // Not public, so outside code goes through create(): addAdUnit needs a shared owner for
    // shared_from_this().
    RewardedAdsMediator() = default;
    void adUnitLoadedInternal(const std::shared_ptr<AdUnitNativeBase>& unit) override;
    void adUnitClickedInternal(const std::shared_ptr<AdUnitNativeBase>&) override {}
    void adUnitExpandedInternal(const std::shared_ptr<AdUnitNativeBase>&) override {}
    void adUnitCollapsedInternal(const std::shared_ptr<AdUnitNativeBase>& unit) override;

private:
    std::shared_ptr<RewardedAdUnitNativeBase> m_loadedAdUnit;
};

} // namespace adskit
