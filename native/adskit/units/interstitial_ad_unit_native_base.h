#pragma once
#include "units/ad_unit_native_base.h"

namespace adskit {

class ADSKIT_EXPORT InterstitialAdUnitNativeBase : public AdUnitNativeBase {
public:
    using AdUnitNativeBase::AdUnitNativeBase;

    std::shared_ptr<InterstitialAdsDelegate> delegate() const { return m_delegate.lock(); }
    virtual void setDelegate(std::weak_ptr<InterstitialAdsDelegate> delegate) {
        m_delegate = std::move(delegate);
    }

    virtual bool isLoaded() const;
    // A loaded unit is not asked again: no load and no report.
    void loadAd() override;
    // Stores the delegate (none clears it), then presents.
    virtual void show(QWidget* from, std::weak_ptr<InterstitialAdsDelegate> delegate, const QString& context);
    virtual void showInternal(QWidget* from, const QString& context);

private:
    std::weak_ptr<InterstitialAdsDelegate> m_delegate;
};

} // namespace adskit
