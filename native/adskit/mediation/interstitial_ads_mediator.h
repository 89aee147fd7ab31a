#pragma once
#include "mediation/ads_mediator_base.h"

#include <QString>

class QWidget;

namespace adskit {

class InterstitialAdUnitNativeBase;

// Keeps one interstitial ready; the next is loaded only once the shown one was closed, and no
// interstitial is shown until `waitTime` seconds after the last close.
class ADSKIT_EXPORT InterstitialAdsMediator : public AdsMediatorBase {
    Q_OBJECT
public:
    static std::shared_ptr<InterstitialAdsMediator> create(double waitTime);

    void show(QWidget* from, std::weak_ptr<InterstitialAdsDelegate> delegate, const QString& context);

    const std::shared_ptr<InterstitialAdUnitNativeBase>& loadedAdUnit() const { return m_loadedAdUnit; }
    double lastShownTimeInterval() const { return m_lastShownTimeInterval; }
    double waitTime() const { return m_waitTime; }
    void setWaitTime(double seconds) { m_waitTime = seconds; }

protected:
    explicit InterstitialAdsMediator(double waitTime)
        : m_waitTime(waitTime) {}
    void adUnitLoadedInternal(const std::shared_ptr<AdUnitNativeBase>& unit) override;
    void adUnitClickedInternal(const std::shared_ptr<AdUnitNativeBase>&) override {}
    void adUnitExpandedInternal(const std::shared_ptr<AdUnitNativeBase>&) override {}
    void adUnitCollapsedInternal(const std::shared_ptr<AdUnitNativeBase>& unit) override;

private:
    std::shared_ptr<InterstitialAdUnitNativeBase> m_loadedAdUnit;
    double m_lastShownTimeInterval = 0;
    double m_waitTime;
};

} // namespace adskit
