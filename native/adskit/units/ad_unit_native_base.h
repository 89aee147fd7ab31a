#pragma once
#include "adskit_export.h"
#include "units/ad_unit_protocols.h"

#include <QString>
#include <memory>

namespace adskit {

// One ad placement of one network. The adapter subclasses a format's base, fills in the
// override points and reports back through the listener operations.
class ADSKIT_EXPORT AdUnitNativeBase : public std::enable_shared_from_this<AdUnitNativeBase> {
public:
    explicit AdUnitNativeBase(std::shared_ptr<AdUnitParametersNative> parameters);
    virtual ~AdUnitNativeBase();
    AdUnitNativeBase(const AdUnitNativeBase&) = delete;
    AdUnitNativeBase& operator=(const AdUnitNativeBase&) = delete;

    const std::shared_ptr<AdUnitParametersNative>& parameters() const { return m_parameters; }

    std::shared_ptr<AdUnitNativeDelegate> mediationDelegate() const { return m_mediationDelegate.lock(); }
    virtual void setMediationDelegate(std::weak_ptr<AdUnitNativeDelegate> delegate);

    virtual void loadAd();
    virtual void unloadAd();
    virtual void updatePersonalized(bool value);

    // Override points of the adapter.
    virtual void loadAdsInternal();
    virtual void unloadAdsInternal();
    virtual void updatePersonalizedInternal(bool value);

    // Written after "Next selected provider: " and "Ad unit loaded: ".
    virtual QString description() const;

    // The listener operations, called by the adapter on the main thread.
    void adLoaded();
    void adLoadFailed(const QString& error);
    void adClicked();
    void adExpanded();
    void adCollapsed();

private:
    std::shared_ptr<AdUnitParametersNative> m_parameters;
    std::weak_ptr<AdUnitNativeDelegate> m_mediationDelegate;
};

// A programming error of an adapter or a format: a base version that must be overridden.
[[noreturn]] ADSKIT_EXPORT void mustOverride(const char* operation);

} // namespace adskit
