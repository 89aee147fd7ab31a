/*
 * Plays ad units from a script: each load takes a step, whose outcome comes from a timer or from
 * completeLoad(). beginLoad() stores the report until answer() uses it, and ScriptedUnit turns it
 * into adLoadFailed(), or into didLoad() followed by adLoaded(). Showing a full-screen unit only
 * records the call or changes state, and close() plays the ad's end.
 */
#include "adapters/scripted_ad_adapter.h"

#include "units/ad_unit_parameters_native.h"

namespace adskit {

// An empty script becomes one success, so there is always a step to take.
ScriptedUnitScript::ScriptedUnitScript(QList<ScriptedLoad> steps)
    : m_steps(std::move(steps)) {
    if (m_steps.isEmpty())
        m_steps.append(ScriptedLoad::success());
}

void ScriptedUnitScript::beginLoad(std::function<void(bool, const QString&)> report) {
    ++m_loadCount;
    // The last step is read without being removed: with a failure and then a success, the first
    // load fails and all later ones succeed.
    const ScriptedLoad step = m_steps.size() > 1 ? m_steps.takeFirst() : m_steps.first();
    m_pending = true;
    m_report = std::move(report);
    if (step.kind == ScriptedLoad::onDemand)
        return;
    // The timer takes seconds: 250 ms becomes 0.25, where an integer division would give 0.
    m_timer.schedule(step.afterMs / 1000.0,
                     [this, step] { answer(step.kind == ScriptedLoad::succeed, step.error); });
}

// The pending flag and the stored report are cleared before the call, so a report that starts
// another load does not have its new state wiped. A second answer to the same load returns false.
bool ScriptedUnitScript::answer(bool success, const QString& error) {
    if (!m_pending)
        return false;
    m_pending = false;
    m_timer.invalidate();
    auto report = std::move(m_report);
    m_report = nullptr;
    report(success, error);
    return true;
}

ScriptedBannerView::ScriptedBannerView(const QString& adUnitId) {
    setObjectName(QStringLiteral("scriptedBanner_") + adUnitId);
    setText(adUnitId);
    setAlignment(Qt::AlignCenter);
    setAutoFillBackground(true);
}

ScriptedBannerAdUnit::ScriptedBannerAdUnit(std::shared_ptr<AdUnitParametersNative> parameters,
                                           QList<ScriptedLoad> steps)
    : ScriptedUnit(std::move(steps), new ScriptedBannerView(parameters->adUnitId()), parameters) {}

// isHidden() asks for the view's own flag, so a shown view counts even if its window is not on
// screen.
bool ScriptedBannerAdUnit::isViewVisible() const {
    return adUnitView() && !adUnitView()->isHidden();
}

ScriptedInterstitialAdUnit::ScriptedInterstitialAdUnit(std::shared_ptr<AdUnitParametersNative> parameters,
                                                       QList<ScriptedLoad> steps)
    : ScriptedUnit(std::move(steps), std::move(parameters)) {}

void ScriptedInterstitialAdUnit::showInternal(QWidget*, const QString& context) {
    m_shownContexts.append(context);
}

// The flag falls first, so the delegate and the mediator already see the unit as not loaded.
void ScriptedInterstitialAdUnit::close() {
    m_loaded = false;
    if (auto host = delegate())
        host->interstitialAdUnitDidComplete(*this);
    adCollapsed();
}

ScriptedRewardedAdUnit::ScriptedRewardedAdUnit(std::shared_ptr<AdUnitParametersNative> parameters,
                                               QList<ScriptedLoad> steps)
    : ScriptedUnit(std::move(steps), std::move(parameters)) {}

void ScriptedRewardedAdUnit::didLoad() {
    setState(RewardedAdsState::loaded);
    if (auto host = delegate())
        host->rewardedAdUnitDidChangeState(*this, static_cast<int>(state()));
}

void ScriptedRewardedAdUnit::showInternal(QWidget*) {
    ++m_showCount;
    setState(RewardedAdsState::presented);
    if (auto host = delegate())
        host->rewardedAdUnitDidChangeState(*this, static_cast<int>(state()));
}

// A close always counts as a reward earned. The delegate hears of that state, but not of the
// return to idle.
void ScriptedRewardedAdUnit::close() {
    setState(RewardedAdsState::rewarded);
    if (auto host = delegate())
        host->rewardedAdUnitDidCompleteWithState(*this, static_cast<int>(state()));
    setState(RewardedAdsState::idle);
    adCollapsed();
}

ScriptedAppOpenAdUnit::ScriptedAppOpenAdUnit(std::shared_ptr<AdUnitParametersNative> parameters,
                                             QList<ScriptedLoad> steps)
    : ScriptedUnit(std::move(steps), std::move(parameters)) {}

// A refused show is not counted. After a successful one the ad stays loaded until close().
bool ScriptedAppOpenAdUnit::showInternal(QWidget*) {
    if (!m_loaded || m_refuses)
        return false;
    ++m_showCount;
    return true;
}

void ScriptedAppOpenAdUnit::close() {
    m_loaded = false;
    adCollapsed();
}

ScriptedAdUnitFactory::ScriptedAdUnitFactory(AdFormat format, QList<ScriptedLoad> defaultScript)
    : m_format(format)
    , m_defaultScript(std::move(defaultScript)) {}

std::shared_ptr<AdUnitNativeBase>
ScriptedAdUnitFactory::createWithParameters(const std::shared_ptr<AdUnitParametersNative>& parameters) {
    // The unit gets its own copy of the steps, so a later setScript() affects only units made
    // after it.
    const auto steps = m_scripts.value(parameters->adUnitId(), m_defaultScript);
    std::shared_ptr<AdUnitNativeBase> unit;
    switch (m_format) {
    case AdFormat::banner:
        unit = std::make_shared<ScriptedBannerAdUnit>(parameters, steps);
        break;
    case AdFormat::interstitial:
        unit = std::make_shared<ScriptedInterstitialAdUnit>(parameters, steps);
        break;
    case AdFormat::rewarded:
        unit = std::make_shared<ScriptedRewardedAdUnit>(parameters, steps);
        break;
    case AdFormat::appOpen:
        unit = std::make_shared<ScriptedAppOpenAdUnit>(parameters, steps);
        break;
    }
    // This shared pointer keeps the unit alive after its other owners let go.
    m_created.append(unit);
    return unit;
}

} // namespace adskit

#include "moc_scripted_ad_adapter.cpp"
