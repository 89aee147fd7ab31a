#pragma once
#include "adskit_export.h"

#include <QString>
#include <memory>
#include <optional>

class QWidget;

namespace adskit {

class AdUnitNativeBase;
class AdUnitParametersNative;
class InterstitialAdUnitNativeBase;
class RewardedAdUnitNativeBase;

// A banner unit's view: shown while its unit's banner is the current one.
class ADSKIT_EXPORT AdUnitNativeView {
public:
    virtual ~AdUnitNativeView() = default;
    virtual void show() = 0;
    virtual void hide() = 0;
};

// How a unit reports to the mediator that owns it.
class ADSKIT_EXPORT AdUnitNativeDelegate {
public:
    virtual ~AdUnitNativeDelegate() = default;
    virtual void adUnitLoaded(const std::shared_ptr<AdUnitNativeBase>& unit) = 0;
    virtual void adUnitLoadFailed(const std::shared_ptr<AdUnitNativeBase>& unit, const QString& error) = 0;
    virtual void adUnitClicked(const std::shared_ptr<AdUnitNativeBase>& unit) = 0;
    virtual void adUnitExpanded(const std::shared_ptr<AdUnitNativeBase>& unit) = 0;
    virtual void adUnitCollapsed(const std::shared_ptr<AdUnitNativeBase>& unit) = 0;
};

// An ad network's adapter makes its units through this.
class ADSKIT_EXPORT AdUnitFactoryNative {
public:
    virtual ~AdUnitFactoryNative() = default;
    virtual std::shared_ptr<AdUnitNativeBase>
    createWithParameters(const std::shared_ptr<AdUnitParametersNative>& parameters) = 0;
};

// The host's delegates; AdsKit and the adapters hold them weakly.
class ADSKIT_EXPORT InterstitialAdsDelegate {
public:
    virtual ~InterstitialAdsDelegate() = default;
    virtual void interstitialAdUnitDidComplete(InterstitialAdUnitNativeBase& unit) = 0;
};

class ADSKIT_EXPORT RewardedAdsDelegate {
public:
    virtual ~RewardedAdsDelegate() = default;
    virtual void rewardedAdUnitDidChangeState(RewardedAdUnitNativeBase& unit, int state) = 0;
    virtual void rewardedAdUnitDidCompleteWithState(RewardedAdUnitNativeBase& unit, int state) = 0;
};

class ADSKIT_EXPORT AppOpenAdsDelegate {
public:
    virtual ~AppOpenAdsDelegate() = default;
    virtual bool shouldShow() = 0;
    virtual bool isDarkMode() = 0;
};

// The adapter keeps a rewarded unit's state; 1, 3 and 4 count as loaded.
enum class RewardedAdsState : int { idle = 0, loaded = 1, failed = 2, presented = 3, rewarded = 4 };

ADSKIT_EXPORT std::optional<RewardedAdsState> rewardedAdsStateFromRawValue(int rawValue);

} // namespace adskit
