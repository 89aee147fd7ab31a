/*
 * Passes load, unload and personalization requests on to the override points of a subclass, and
 * carries the subclass's reports back to the mediation delegate. The base versions of the override
 * points throw, so a subclass supplies the ones its callers reach. The delegate is held weakly,
 * and a report made after it is gone is dropped. Reports hand over shared_from_this(), so a unit
 * has to be owned by a shared_ptr before it reports.
 */
#include "units/ad_unit_native_base.h"

#include "units/ad_unit_parameters_native.h"

#include <stdexcept>
#include <string>

namespace adskit {

AdUnitParametersNative::AdUnitParametersNative(QString adUnitId, double displayTime, bool isPersonalized)
    : m_adUnitId(std::move(adUnitId))
    , m_displayTime(displayTime)
    , m_isPersonalized(isPersonalized) {}

std::shared_ptr<AdUnitParametersNative>
AdUnitParametersNative::parameters(const QString& adUnitId, double displayTime, bool personalized) {
    return std::make_shared<AdUnitParametersNative>(adUnitId, displayTime, personalized);
}

std::optional<RewardedAdsState> rewardedAdsStateFromRawValue(int rawValue) {
    // The bounds are the first and last enumerators, so they have to move with the enum: 3 gives
    // presented, while -1 and 5 give none.
    if (rawValue < 0 || rawValue > 4)
        return std::nullopt;
    return static_cast<RewardedAdsState>(rawValue);
}

void mustOverride(const char* operation) {
    throw std::logic_error(std::string(operation) + " method should be implemented in child class");
}

AdUnitNativeBase::AdUnitNativeBase(std::shared_ptr<AdUnitParametersNative> parameters)
    : m_parameters(std::move(parameters)) {}

AdUnitNativeBase::~AdUnitNativeBase() = default;

void AdUnitNativeBase::setMediationDelegate(std::weak_ptr<AdUnitNativeDelegate> delegate) {
    m_mediationDelegate = std::move(delegate);
}

void AdUnitNativeBase::loadAd() {
    loadAdsInternal();
}

void AdUnitNativeBase::unloadAd() {
    unloadAdsInternal();
}

void AdUnitNativeBase::updatePersonalized(bool value) {
    // Stored first, so an override that reads parameters() already sees the new value. The
    // parameters must not be null here.
    m_parameters->setIsPersonalized(value);
    updatePersonalizedInternal(value);
}

void AdUnitNativeBase::loadAdsInternal() {
    mustOverride("loadAdsInternal()");
}

void AdUnitNativeBase::unloadAdsInternal() {
    mustOverride("unloadAdsInternal()");
}

void AdUnitNativeBase::updatePersonalizedInternal(bool) {
    mustOverride("updatePersonalizedInternal(_:)");
}

QString AdUnitNativeBase::description() const {
    return QStringLiteral("AdUnit(%1)").arg(m_parameters->adUnitId());
}

void AdUnitNativeBase::adLoaded() {
    // The locked pointer keeps the delegate alive until its call returns, even if its owner
    // releases it meanwhile.
    if (auto delegate = mediationDelegate())
        delegate->adUnitLoaded(shared_from_this());
}

void AdUnitNativeBase::adLoadFailed(const QString& error) {
    if (auto delegate = mediationDelegate())
        delegate->adUnitLoadFailed(shared_from_this(), error);
}

void AdUnitNativeBase::adClicked() {
    if (auto delegate = mediationDelegate())
        delegate->adUnitClicked(shared_from_this());
}

void AdUnitNativeBase::adExpanded() {
    if (auto delegate = mediationDelegate())
        delegate->adUnitExpanded(shared_from_this());
}

void AdUnitNativeBase::adCollapsed() {
    if (auto delegate = mediationDelegate())
        delegate->adUnitCollapsed(shared_from_this());
}

} // namespace adskit
