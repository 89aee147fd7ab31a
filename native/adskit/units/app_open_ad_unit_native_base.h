#pragma once
#include "units/ad_unit_native_base.h"

namespace adskit {

class ADSKIT_EXPORT AppOpenAdUnitNativeBase : public AdUnitNativeBase {
public:
    using AdUnitNativeBase::AdUnitNativeBase;

    std::shared_ptr<AppOpenAdsDelegate> delegate() const { return m_delegate.lock(); }
    virtual void setDelegate(std::weak_ptr<AppOpenAdsDelegate> delegate) { m_delegate = std::move(delegate); }

    virtual bool isLoaded() const;
    // False without asking the adapter when the delegate vetoes.
    virtual bool show(QWidget* from);
    // Whether an ad was actually presented.
    virtual bool showInternal(QWidget* from);

private:
    std::weak_ptr<AppOpenAdsDelegate> m_delegate;
};

} // namespace adskit
