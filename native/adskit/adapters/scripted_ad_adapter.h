#pragma once
#include "adskit_export.h"
#include "one_shot_timer.h"
#include "units/ad_unit_protocols.h"
#include "units/app_open_ad_unit_native_base.h"
#include "units/banner_ad_unit_native_base.h"
#include "units/interstitial_ad_unit_native_base.h"
#include "units/rewarded_ad_unit_native_base.h"

#include <QHash>
#include <QLabel>
#include <QList>
#include <deque>
#include <functional>

namespace adskit {

enum class AdFormat { banner, interstitial, rewarded, appOpen };

// One load of a scripted unit: it succeeds or fails `afterMs` later (on the main loop's timers),
// or waits until the test answers it (onDemand).
struct ADSKIT_EXPORT ScriptedLoad {
    enum Kind { succeed, fail, onDemand };
    Kind kind = succeed;
    int afterMs = 0;
    QString error = QStringLiteral("scripted failure");

    static ScriptedLoad success(int afterMs = 0) { return {succeed, afterMs, {}}; }
    static ScriptedLoad failure(int afterMs = 0, QString error = QStringLiteral("scripted failure")) {
        return {fail, afterMs, std::move(error)};
    }
    static ScriptedLoad manual() { return {onDemand, 0, {}}; }
};

// What every scripted unit shares: its script (the last step repeats), what it was asked, and
// the load in flight.
class ADSKIT_EXPORT ScriptedUnitScript {
public:
    explicit ScriptedUnitScript(QList<ScriptedLoad> steps);

    int loadCount() const { return m_loadCount; }
    int unloadCount() const { return m_unloadCount; }
    QList<bool> personalizedCalls() const { return m_personalizedCalls; }
    bool isLoadPending() const { return m_pending; }

protected:
    // Runs the next step; `report(true|false, error)` is called when the load ends.
    void beginLoad(std::function<void(bool, const QString&)> report);
    // Answers an onDemand load; false when none is waiting.
    bool answer(bool success, const QString& error);
    void recordUnload() { ++m_unloadCount; }
    void recordPersonalized(bool value) { m_personalizedCalls.append(value); }

private:
    QList<ScriptedLoad> m_steps;
    int m_loadCount = 0;
    int m_unloadCount = 0;
    QList<bool> m_personalizedCalls;
    bool m_pending = false;
    std::function<void(bool, const QString&)> m_report;
    OneShotTimer m_timer;
};

// A banner view that names its unit; what the test and the demo look at.
class ADSKIT_EXPORT ScriptedBannerView : public QLabel, public AdUnitNativeView {
    Q_OBJECT
public:
    explicit ScriptedBannerView(const QString& adUnitId);
    void show() override { QLabel::show(); }
    void hide() override { QLabel::hide(); }
};

// A format's unit base driven by a script.
template <typename Base> class ScriptedUnit : public Base, public ScriptedUnitScript {
public:
    template <typename... BaseArgs>
    explicit ScriptedUnit(QList<ScriptedLoad> steps, BaseArgs&&... baseArgs)
        : Base(std::forward<BaseArgs>(baseArgs)...)
        , ScriptedUnitScript(std::move(steps)) {}

    void loadAdsInternal() override {
        beginLoad([this](bool success, const QString& error) {
            if (!success) {
                this->adLoadFailed(error);
                return;
            }
            didLoad();
            this->adLoaded();
        });
    }
    void unloadAdsInternal() override { recordUnload(); }
    void updatePersonalizedInternal(bool value) override { recordPersonalized(value); }
    QString description() const override { return this->parameters()->adUnitId(); }
    // Answers an onDemand load; false when none is waiting.
    bool completeLoad(bool success, const QString& error = QStringLiteral("scripted failure")) {
        return answer(success, error);
    }

protected:
    virtual void didLoad() {}
};

class ADSKIT_EXPORT ScriptedBannerAdUnit : public ScriptedUnit<BannerAdUnitNativeBase> {
public:
    ScriptedBannerAdUnit(std::shared_ptr<AdUnitParametersNative> parameters, QList<ScriptedLoad> steps);
    bool isViewVisible() const;
};

class ADSKIT_EXPORT ScriptedInterstitialAdUnit : public ScriptedUnit<InterstitialAdUnitNativeBase> {
public:
    ScriptedInterstitialAdUnit(std::shared_ptr<AdUnitParametersNative> parameters, QList<ScriptedLoad> steps);
    bool isLoaded() const override { return m_loaded; }
    void showInternal(QWidget* from, const QString& context) override;
    // The user closes the ad: the delegate hears of it, then the mediator.
    void close();
    QStringList shownContexts() const { return m_shownContexts; }
    void setLoaded(bool loaded) { m_loaded = loaded; }

protected:
    void didLoad() override { m_loaded = true; }

private:
    bool m_loaded = false;
    QStringList m_shownContexts;
};

class ADSKIT_EXPORT ScriptedRewardedAdUnit : public ScriptedUnit<RewardedAdUnitNativeBase> {
public:
    ScriptedRewardedAdUnit(std::shared_ptr<AdUnitParametersNative> parameters, QList<ScriptedLoad> steps);
    void showInternal(QWidget* from) override;
    void close();
    int showCount() const { return m_showCount; }

protected:
    void didLoad() override;

private:
    int m_showCount = 0;
};

class ADSKIT_EXPORT ScriptedAppOpenAdUnit : public ScriptedUnit<AppOpenAdUnitNativeBase> {
public:
    ScriptedAppOpenAdUnit(std::shared_ptr<AdUnitParametersNative> parameters, QList<ScriptedLoad> steps);
    bool isLoaded() const override { return m_loaded; }
    // Presents when loaded, unless the test made the adapter refuse.
    bool showInternal(QWidget* from) override;
    void close();
    void click() { adClicked(); }
    void setRefusesToShow(bool refuses) { m_refuses = refuses; }
    // The network's ad expired (or came back).
    void setLoaded(bool loaded) { m_loaded = loaded; }
    int showCount() const { return m_showCount; }

protected:
    void didLoad() override { m_loaded = true; }

private:
    bool m_loaded = false;
    bool m_refuses = false;
    int m_showCount = 0;
};

// The scripted network: units of one format whose loads follow a script per ad-unit id (the
// default script otherwise). Keeps every unit it made, for tests and demos.
class ADSKIT_EXPORT ScriptedAdUnitFactory : public AdUnitFactoryNative {
public:
    explicit ScriptedAdUnitFactory(AdFormat format,
                                   QList<ScriptedLoad> defaultScript = {ScriptedLoad::success()});

    void setScript(const QString& adUnitId, QList<ScriptedLoad> steps) {
        m_scripts.insert(adUnitId, std::move(steps));
    }
    std::shared_ptr<AdUnitNativeBase>
    createWithParameters(const std::shared_ptr<AdUnitParametersNative>& parameters) override;
    const QList<std::shared_ptr<AdUnitNativeBase>>& createdUnits() const { return m_created; }

private:
    AdFormat m_format;
    QList<ScriptedLoad> m_defaultScript;
    QHash<QString, QList<ScriptedLoad>> m_scripts;
    QList<std::shared_ptr<AdUnitNativeBase>> m_created;
};

} // namespace adskit
