// Ad units, their parameters and protocols, the mediators' abstract hooks and the debug settings.
#include "adskit_test_support.h"
#include "device/run_config.h"
#include "mediation/ads_mediator_base.h"
#include "settings/ads_mediator_debug_menu_settings.h"

#include <QTest>
#include <functional>

using namespace adskit;
using namespace adskit::testing;

namespace {

// Adapter units that fill in nothing: every override point is the base's.
struct BareInterstitial : InterstitialAdUnitNativeBase {
    using InterstitialAdUnitNativeBase::InterstitialAdUnitNativeBase;
};
struct BareRewarded : RewardedAdUnitNativeBase {
    using RewardedAdUnitNativeBase::RewardedAdUnitNativeBase;
};
struct BareAppOpen : AppOpenAdUnitNativeBase {
    using AppOpenAdUnitNativeBase::AppOpenAdUnitNativeBase;
};
// A format that forgot its hooks.
struct BareMediator : AdsMediatorBase {
    // Hands the instance out already owned by a shared_ptr, so the rows below can copy that
    // pointer into their closures.
    static std::shared_ptr<BareMediator> create() {
        return std::shared_ptr<BareMediator>(new BareMediator());
    }
};

// Writes callbacks down in arrival order. A failed load stores the error text itself instead of a
// fixed word, so one list comparison checks both the order and the message passed through.
struct Recorder : AdUnitNativeDelegate {
    QStringList calls;
    void adUnitLoaded(const std::shared_ptr<AdUnitNativeBase>&) override { calls << "loaded"; }
    void adUnitLoadFailed(const std::shared_ptr<AdUnitNativeBase>&, const QString& e) override { calls << e; }
    void adUnitClicked(const std::shared_ptr<AdUnitNativeBase>&) override { calls << "clicked"; }
    void adUnitExpanded(const std::shared_ptr<AdUnitNativeBase>&) override { calls << "expanded"; }
    void adUnitCollapsed(const std::shared_ptr<AdUnitNativeBase>&) override { calls << "collapsed"; }
};

struct Veto : AppOpenAdsDelegate {
    bool shouldShow() override { return false; }
    bool isDarkMode() override { return true; }
};

// The callback body is empty because the test compares only which object the unit holds.
struct Completion : InterstitialAdsDelegate {
    void interstitialAdUnitDidComplete(InterstitialAdUnitNativeBase&) override {}
};

struct PersonalizationSpy : ScriptedInterstitialAdUnit {
    using ScriptedInterstitialAdUnit::ScriptedInterstitialAdUnit;
    QList<bool> seenInParameters;
    // Samples the parameters before forwarding, so the list shows what the record held at the
    // moment the hook ran. Forwarding to the scripted unit keeps its own personalizedCalls() list
    // filled.
    void updatePersonalizedInternal(bool value) override {
        seenInParameters.append(parameters()->isPersonalized());
        ScriptedInterstitialAdUnit::updatePersonalizedInternal(value);
    }
};

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data supplies rows to its
// namesake, which then runs once per row.
class TestAdUnits : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row pairs a call with the exact text of the error it must raise. Most rows enter
    // through an outer method, so the expected text also shows which hook that method reaches
    // first.
    void abstractOperationsStopWithTheirReason_data() {
        QTest::addColumn<std::function<void()>>("call");
        QTest::addColumn<QString>("reason");
        auto interstitial = std::make_shared<BareInterstitial>(params("I"));
        auto rewarded = std::make_shared<BareRewarded>(params("R"));
        auto appOpen = std::make_shared<BareAppOpen>(params("O"));
        auto mediator = BareMediator::create();
        // The closures capture by value, so each holds its own shared_ptr copy. The units and the
        // mediator therefore outlive this function and still exist when the row is run.
        QTest::newRow("load") << std::function<void()>([=] { interstitial->loadAdsInternal(); })
                              << "loadAdsInternal() method should be implemented in child class";
        QTest::newRow("unload") << std::function<void()>([=] { rewarded->unloadAd(); })
                                << "unloadAdsInternal() method should be implemented in child class";
        QTest::newRow("personalized")
            << std::function<void()>([=] { appOpen->updatePersonalized(false); })
            << "updatePersonalizedInternal(_:) method should be implemented in child class";
        // Loading is expected to stop at isLoaded, not at loadAdsInternal(), which pins that the
        // unit asks whether it is loaded before it starts a load.
        QTest::newRow("interstitial isLoaded") << std::function<void()>([=] { interstitial->loadAd(); })
                                               << "isLoaded method should be implemented in child class";
        QTest::newRow("app-open isLoaded") << std::function<void()>([=] { (void)appOpen->isLoaded(); })
                                           << "isLoaded method should be implemented in child class";
        QTest::newRow("interstitial show")
            << std::function<void()>([=] { interstitial->show(nullptr, {}, "c"); })
            << "showInternal(from:context:) method should be implemented in child class";
        // Rewarded units have no isLoaded row, because their base class answers that from the
        // stored state, as rewardedStates() checks.
        QTest::newRow("rewarded show") << std::function<void()>([=] { rewarded->show(nullptr); })
                                       << "showInternal(from:) method should be implemented in child class";
        // With no delegate set, the call must get as far as showInternal. A check of isLoaded on
        // the way would raise the other text and fail the row.
        QTest::newRow("app-open show") << std::function<void()>([=] { appOpen->show(nullptr); })
                                       << "showInternal(from:) method should be implemented in child class";
        // Converted once to the base pointer type that the listener callbacks take, so the four
        // mediator rows share it.
        const auto unit = std::shared_ptr<AdUnitNativeBase>(interstitial);
        QTest::newRow("loaded hook") << std::function<void()>([=] {
            mediator->adUnitLoaded(unit);
        }) << "adUnitLoadedInternal(_:) method should be implemented in child class";
        QTest::newRow("clicked hook")
            << std::function<void()>([=] { mediator->adUnitClicked(unit); })
            << "adUnitClickedInternal(_:) method should be implemented in child class";
        QTest::newRow("expanded hook")
            << std::function<void()>([=] { mediator->adUnitExpanded(unit); })
            << "adUnitExpandedInternal(_:) method should be implemented in child class";
        QTest::newRow("collapsed hook")
            << std::function<void()>([=] { mediator->adUnitCollapsed(unit); })
            << "adUnitCollapsedInternal(_:) method should be implemented in child class";
    }
    void abstractOperationsStopWithTheirReason() {
        QFETCH(std::function<void()>, call);
        QFETCH(QString, reason);
        AdsTestRig rig;
        try {
            call();
            // Reached only if the call returns normally, so an operation that silently does
            // nothing fails the row too.
            QFAIL("no programming error raised");
        } catch (const std::logic_error& error) {
            QCOMPARE(QString::fromUtf8(error.what()), reason);
        }
    }

    void listenerWithoutMediatorDoesNothing() {
        AdsTestRig rig;
        auto unit = scripted<ScriptedInterstitialAdUnit>("A", {ScriptedLoad::success()});
        unit->adLoaded();
        unit->adClicked();
        unit->adCollapsed(); // no mediator: nothing to reach, nothing breaks

        auto recorder = std::make_shared<Recorder>();
        unit->setMediationDelegate(recorder);
        unit->adLoadFailed("no fill");
        unit->adExpanded();
        // The three callbacks made before the recorder was attached must not be replayed: the list
        // holds two entries, not five.
        QCOMPARE(recorder->calls, (QStringList{"no fill", "expanded"}));
        recorder.reset(); // held weakly: gone is gone
        // The reset dropped the test's only strong reference, so this callback runs against an
        // expired delegate and must pass quietly.
        unit->adLoaded();
        QVERIFY(!unit->mediationDelegate());
    }

    // Covers raw values 0 to 4 and the neighbours just outside, -1 and 5. Loaded is not a simple
    // threshold: 1, 3 and 4 count as loaded while 2 does not.
    void rewardedStates_data() {
        QTest::addColumn<int>("raw");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("loaded");
        QTest::newRow("0") << 0 << true << false;
        QTest::newRow("1") << 1 << true << true;
        QTest::newRow("2") << 2 << true << false;
        QTest::newRow("3") << 3 << true << true;
        QTest::newRow("4") << 4 << true << true;
        QTest::newRow("5") << 5 << false << false;
        QTest::newRow("-1") << -1 << false << false;
    }
    void rewardedStates() {
        QFETCH(int, raw);
        QFETCH(bool, valid);
        QFETCH(bool, loaded);
        const auto state = rewardedAdsStateFromRawValue(raw);
        QCOMPARE(state.has_value(), valid);
        // Invalid values end here, since an empty optional must not be dereferenced; the loaded
        // column is not compared for those rows.
        if (!state)
            return;
        auto unit = std::make_shared<BareRewarded>(params("R"));
        unit->setState(*state);
        QCOMPARE(unit->isLoaded(), loaded);
    }

    void interstitialShowReplacesDelegate() {
        AdsTestRig rig;
        auto unit = scripted<ScriptedInterstitialAdUnit>("A", {ScriptedLoad::success()});
        auto completion = std::make_shared<Completion>();
        unit->show(nullptr, completion, "first");
        // Compares pointers, so the unit must hold this very object.
        QVERIFY(unit->delegate() == completion);
        unit->show(nullptr, {}, "second"); // none clears the earlier one
        QVERIFY(!unit->delegate());
        QCOMPARE(unit->shownContexts(), (QStringList{"first", "second"}));
    }

    void appOpenUnitAsksItsDelegate() {
        AdsTestRig rig;
        auto unit = scripted<ScriptedAppOpenAdUnit>("O", {ScriptedLoad::success()});
        // Loading comes first so that the refusal below can be put down to the delegate; the same
        // unit shows once the delegate is removed.
        unit->loadAdsInternal();
        rig.settle();
        auto veto = std::make_shared<Veto>();
        unit->setDelegate(veto);
        QVERIFY(!unit->show(nullptr));
        QCOMPARE(unit->showCount(), 0); // not even asked
        unit->setDelegate({});
        QVERIFY(unit->show(nullptr));
        QCOMPARE(unit->showCount(), 1);
    }

    void personalizationChangesTheSharedRecordFirst() {
        auto parameters = AdUnitParametersNative::parameters("A", 12.5, true);
        QCOMPARE(parameters->adUnitId(), QStringLiteral("A"));
        QCOMPARE(parameters->displayTime(), 12.5);
        auto unit = std::make_shared<PersonalizationSpy>(parameters, QList<ScriptedLoad>{});
        unit->updatePersonalized(false);
        // The record starts as true. Had the hook run before the record changed, the spy would
        // have seen true here.
        QCOMPARE(unit->seenInParameters, QList<bool>{false});
        // Read through the test's own pointer, which shows that the unit changes the shared record
        // and not a private copy.
        QVERIFY(!parameters->isPersonalized());
        QCOMPARE(unit->personalizedCalls(), QList<bool>{false});
    }

    void debugSettings() {
        AdsTestRig rig;
        auto settings = corekit::SettingsProvider::getAppSettings();
        QCOMPARE(AdsMediatorDebugMenuSettings::interstitialAdsFrequency(), 60.0);
        QCOMPARE(AdsMediatorDebugMenuSettings::appOpenAdsFrequency(), 60.0);
        QVERIFY(!AdsMediatorDebugMenuSettings::shouldShowFrequencyCapToast());

        AdsMediatorDebugMenuSettings::setShouldShowFrequencyCapToast(true);
        // Reads the store directly with the opposite fallback, so true can only come from a value
        // saved under this key.
        QVERIFY(settings->boolValue("debugMenu.shouldShowFrequencyCapToasts", false));
        AdsMediatorDebugMenuSettings::setInterstitialAdsFrequency(15);
        AdsMediatorDebugMenuSettings::setAppOpenAdsFrequency(0);
        // The fallback of -1 differs from the expected 15, so a missing key cannot pass.
        QCOMPARE(settings->doubleValue("debugMenu.interstitialAdsFrequency", -1), 15.0);
        // Zero is a real setting and must come back as 0, not be mistaken for unset and replaced
        // by the default of 60.
        QCOMPARE(AdsMediatorDebugMenuSettings::appOpenAdsFrequency(), 0.0);
    }

    void testIdsNeverInProduction_data() {
        QTest::addColumn<corekit::RunConfig>("config");
        QTest::addColumn<bool>("reads");
        QTest::newRow("production") << corekit::RunConfig::production << false;
        QTest::newRow("qa") << corekit::RunConfig::qa << true;
        QTest::newRow("develop") << corekit::RunConfig::develop << true;
    }
    void testIdsNeverInProduction() {
        QFETCH(corekit::RunConfig, config);
        QFETCH(bool, reads);
        AdsTestRig rig;
        corekit::UIApplication::setRunConfig(config);
        AdsMediatorDebugMenuSettings::setShouldUseTestIdAds(true); // writing always stores
        QVERIFY(
            corekit::SettingsProvider::getAppSettings()->boolValue("debugMenu.shouldUseTestIdAds", false));
        // The stored value is true in all three rows, so the filter works on reading: production
        // gives false, while qa and develop give true.
        QCOMPARE(AdsMediatorDebugMenuSettings::shouldUseTestIdAds(), reads);
        // The run config is set through a static call and not through a local object, so the test
        // puts production back for whatever runs next.
        corekit::UIApplication::setRunConfig(corekit::RunConfig::production);
    }
};

// Generates main(). The moc include after it is needed because the Q_OBJECT class is defined in
// this source file and not in a header.
QTEST_MAIN(TestAdUnits)
#include "tst_adskit_units.moc"
