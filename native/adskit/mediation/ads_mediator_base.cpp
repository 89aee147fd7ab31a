/*
 * Runs the load loop that the ad formats share. start() asks one unit for an ad, and the unit
 * answers through adUnitLoaded or adUnitLoadFailed. A failure asks the next unit until there have
 * been as many failures in a row as there are units; then the retry timer calls start() again
 * later. A success does not move the loop on by itself: the subclass decides in its internal hooks
 * when loadNextUnit runs again.
 */
#include "mediation/ads_mediator_base.h"

#include "console.h"
#include "foundation/clock.h"
#include "units/banner_ad_unit_native_base.h"

namespace adskit {

AdsMediatorBase::~AdsMediatorBase() = default;

void AdsMediatorBase::addAdUnit(const std::shared_ptr<AdUnitNativeBase>& unit) {
    // Units hold their mediator weakly; mediators are always owned by a shared pointer.
    unit->setMediationDelegate(std::weak_ptr<AdUnitNativeDelegate>(shared_from_this()));
    m_adUnits.push_back(unit);
}

double AdsMediatorBase::now() {
    return corekit::Clock::current()->absoluteTime() + corekit::Clock::kReferenceDateUnixSeconds;
}

// Hands out the units in turn and moves the index before the load begins, so a failed unit is not
// asked again until the others have had their turn. With three units the index goes 0, 1, 2 and
// back to 0; m_unitsDisplayNumber grows at each wrap, whether or not anything loaded.
std::shared_ptr<AdUnitNativeBase> AdsMediatorBase::nextUnit() {
    const int count = static_cast<int>(m_adUnits.size());
    if (m_nextUnitIndex >= count)
        return nullptr;
    auto unit = m_adUnits[static_cast<size_t>(m_nextUnitIndex)];
    ++m_nextUnitIndex;
    if (m_nextUnitIndex == count) {
        m_nextUnitIndex = 0;
        ++m_unitsDisplayNumber;
    }
    return unit;
}

void AdsMediatorBase::start() {
    if (m_isMediating)
        return;
    consoleLine(QStringLiteral("Start ads"));
    if (m_adUnits.empty()) {
        consoleLine(QStringLiteral("No ad units configured"));
        return;
    }
    // Set before loadNextUnit: a failure reported from inside loadAd() would otherwise count as a
    // late result and end the round.
    m_isMediating = true;
    // After three units have failed the count stands at 3; left there, the first failure of the
    // new round would already end it.
    m_skippedProviders = 0;
    loadNextUnit();
}

void AdsMediatorBase::stop() {
    if (m_isMediating) {
        consoleLine(QStringLiteral("Stop ads"));
        m_isMediating = false;
    }
    // Outside the check because a pending retry exists exactly when noUnitLoaded has already
    // cleared m_isMediating.
    m_retryTimer.invalidate();
}

void AdsMediatorBase::destroy() {
    consoleLine(QStringLiteral("Destroy ads"));
    stop();
    // The loop runs over a copy, so it stays valid if unloading a unit leads to a change of
    // m_adUnits.
    const auto units = m_adUnits;
    for (const auto& unit : units)
        unit->unloadAdsInternal();
    m_adUnits.clear();
    // A mediator refilled with fewer units must reach them again.
    m_nextUnitIndex = 0;
}

void AdsMediatorBase::loadNextUnit() {
    if (m_adUnits.empty()) {
        consoleLine(QStringLiteral("No ad units configured"));
        return;
    }
    auto unit = nextUnit();
    if (!unit) {
        noUnitLoaded();
        return;
    }
    consoleLine(QStringLiteral("Next selected provider: ") + unit->description());
    unit->loadAd();
}

void AdsMediatorBase::adUnitLoaded(const std::shared_ptr<AdUnitNativeBase>& unit) {
    consoleLine(QStringLiteral("Ad unit loaded: ") + unit->description());
    adUnitLoadedInternal(unit);
    m_skippedProviders = 0;
}

void AdsMediatorBase::adUnitLoadFailed(const std::shared_ptr<AdUnitNativeBase>& unit, const QString& error) {
    unitLoadingFailed(unit, error);
}

void AdsMediatorBase::unitLoadingFailed(const std::shared_ptr<AdUnitNativeBase>&, const QString& error) {
    consoleLine(QStringLiteral("Ad unit loading failed: ") + error);
    ++m_skippedProviders;
    // A result that arrives after stop() moves nothing on: stopped ads stay stopped.
    if (!m_isMediating)
        return;
    // The count is independent of the index: with three units, a round that begins at the second
    // unit ends when the first one fails.
    if (m_skippedProviders >= static_cast<int>(m_adUnits.size()))
        noUnitLoaded();
    else
        loadNextUnit();
}

void AdsMediatorBase::noUnitLoaded() {
    consoleLine(QStringLiteral("No ad unit to show"));
    // Must come before the scheduling below, since stop() cancels the retry timer. It also clears
    // m_isMediating, without which the retry's start() would return at once.
    stop();
    for (const auto& unit : m_adUnits) {
        // For units of the other formats the cast gives null and nothing is hidden.
        if (auto banner = std::dynamic_pointer_cast<BannerAdUnitNativeBase>(unit))
            if (auto view = banner->nativeView())
                view->hide();
    }
    // The bare `this` holds because the timer is a member: its destructor cancels the shot along
    // with the mediator.
    m_retryTimer.schedule(retryInterval, [this] { start(); });
    consoleLine(
        QStringLiteral("Retry to load ads after %1 seconds").arg(QString::number(retryInterval, 'f', 1)));
}

void AdsMediatorBase::adUnitClicked(const std::shared_ptr<AdUnitNativeBase>& unit) {
    adUnitClickedInternal(unit);
}

void AdsMediatorBase::adUnitExpanded(const std::shared_ptr<AdUnitNativeBase>& unit) {
    adUnitExpandedInternal(unit);
}

void AdsMediatorBase::adUnitCollapsed(const std::shared_ptr<AdUnitNativeBase>& unit) {
    adUnitCollapsedInternal(unit);
}

void AdsMediatorBase::adUnitLoadedInternal(const std::shared_ptr<AdUnitNativeBase>&) {
    mustOverride("adUnitLoadedInternal(_:)");
}

void AdsMediatorBase::adUnitClickedInternal(const std::shared_ptr<AdUnitNativeBase>&) {
    mustOverride("adUnitClickedInternal(_:)");
}

void AdsMediatorBase::adUnitExpandedInternal(const std::shared_ptr<AdUnitNativeBase>&) {
    mustOverride("adUnitExpandedInternal(_:)");
}

void AdsMediatorBase::adUnitCollapsedInternal(const std::shared_ptr<AdUnitNativeBase>&) {
    mustOverride("adUnitCollapsedInternal(_:)");
}

} // namespace adskit

#include "moc_ads_mediator_base.cpp"
