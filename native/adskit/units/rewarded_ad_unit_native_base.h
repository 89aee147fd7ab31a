/*
 * Keeps a rewarded unit's state and its weakly held delegate, and declares the operations built on
 * them.
 */
#pragma once
#include "units/ad_unit_native_base.h"

namespace adskit {

class ADSKIT_EXPORT RewardedAdUnitNativeBase : public AdUnitNativeBase {
public:
    using AdUnitNativeBase::AdUnitNativeBase;

    std::shared_ptr<RewardedAdsDelegate> delegate() const { return m_delegate.lock(); }
    virtual void setDelegate(std::weak_ptr<RewardedAdsDelegate> delegate) {
        m_delegate = std::move(delegate);
    }

    // Kept by the adapter; AdsKit only reads it.
    virtual RewardedAdsState state() const { return m_state; }
    // Only stores the value: the delegate is not told from here.
    virtual void setState(RewardedAdsState state) { m_state = state; }

    // Reads the virtual state(), so an adapter that overrides state() changes this answer too.
    virtual bool isLoaded() const;
    virtual void show(QWidget* from);
    virtual void showInternal(QWidget* from);

private:
    std::weak_ptr<RewardedAdsDelegate> m_delegate;
    RewardedAdsState m_state = RewardedAdsState::idle;
};

} // namespace adskit
