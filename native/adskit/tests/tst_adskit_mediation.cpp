// The waterfall, retry, rotation, frequency caps and the app-open fallback, on the test clock.
#include "adskit_test_support.h"
#include "lifecycle/application_notification_center.h"
#include "mediation/app_open_ads_mediator.h"
#include "mediation/banner_ads_mediator.h"
#include "mediation/interstitial_ads_mediator.h"
#include "mediation/rewarded_ads_mediator.h"
#include "settings/ads_mediator_debug_menu_settings.h"
#include "views/ui_padding_label.h"

#include <QTest>

using namespace adskit;
using namespace adskit::testing;

namespace {

using Interstitial = ScriptedInterstitialAdUnit;
ScriptedLoad ok() {
    return ScriptedLoad::success();
}
// The error text is what the mediator logs after "Ad unit loading failed: ", so tests can tell
// from the log which unit failed and why.
ScriptedLoad fail(const QString& error) {
    return ScriptedLoad::failure(0, error);
}

// Collects the text of each toast below the view. An empty list means that no toast was shown.
QStringList toastTexts(const QWidget& view) {
    QStringList texts;
    for (auto* label : view.findChildren<corekit::UIPaddingLabel*>())
        texts.append(label->text());
    return texts;
}

struct VetoingDelegate : AppOpenAdsDelegate {
    bool allow = true;
    // Counts each question, the refused ones too, so a test can see how many units were offered to
    // the host.
    int asked = 0;
    bool shouldShow() override {
        ++asked;
        return allow;
    }
    bool isDarkMode() override { return false; }
};

struct CompletionRecorder : InterstitialAdsDelegate {
    int completed = 0;
    void interstitialAdUnitDidComplete(InterstitialAdUnitNativeBase&) override { ++completed; }
};

} // namespace

// Load reports, retries and rotations run on the rig's clock, so the tests step through exact
// times without waiting. takeLines() returns the log and empties it, and each check then sees what
// happened since the one before. A script holds one result for each load, and its last entry is
// used again when the script runs out.
class TestAdsMediation : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void waterfallRetryAndCountFromSuccess() {
        // Units A, B, C with the position at B: B, C, A fail -> retry; B fails, C succeeds.
        AdsTestRig rig;
        auto mediator = InterstitialAdsMediator::create(60);
        auto a = scripted<Interstitial>("A", {ok(), fail("A: no fill"), fail("A: no fill")});
        auto b =
            scripted<Interstitial>("B", {fail("B: timeout"), fail("B: timeout"), ScriptedLoad::manual()});
        // C uses its failure in the first round and its success after the retry.
        auto c = scripted<Interstitial>("C", {fail("C: no fill"), ok(), fail("C: no fill")});
        for (const auto& unit : {a, b, c})
            mediator->addAdUnit(unit);

        mediator->start();
        rig.settle();
        QVERIFY(mediator->loadedAdUnit() == a);
        // Closing the loaded unit makes the mediator ask the next one. B, C and A then fail in
        // turn, and after three failures for three units it gives up and sets the retry.
        a->close(); // the position moves to B
        rig.settle();
        QCOMPARE(rig.takeLines(),
                 (QStringList{"Start ads", "Next selected provider: A", "Ad unit loaded: A",
                              "Next selected provider: B", "Ad unit loading failed: B: timeout",
                              "Next selected provider: C", "Ad unit loading failed: C: no fill",
                              "Next selected provider: A", "Ad unit loading failed: A: no fill",
                              "No ad unit to show", "Stop ads", "Retry to load ads after 10.0 seconds"}));
        QVERIFY(!mediator->isMediating());
        QVERIFY(mediator->isRetryPending());

        // The two steps pin the retry to exactly 10 seconds: nothing happens at 9.999, and the
        // last millisecond brings it.
        rig.advance(9.999);
        QVERIFY(rig.takeLines().isEmpty());
        rig.advance(0.001);
        // The round after the retry begins at B because A was the last unit asked. The position is
        // kept and does not go back to the top.
        QCOMPARE(rig.takeLines(),
                 (QStringList{"Start ads", "Next selected provider: B", "Ad unit loading failed: B: timeout",
                              "Next selected provider: C", "Ad unit loaded: C"}));
        // B's failure in this round had made the count 1, and C's success set it back to 0.
        QCOMPARE(mediator->skippedProviders(), 0);
        QVERIFY(mediator->loadedAdUnit() == c);

        c->close(); // A's turn: it fails, and the count starts again from one
        rig.settle();
        // Without that reset A's failure would make 2 here. B's third load is manual and stays
        // open, so the log ends with B being asked.
        QCOMPARE(mediator->skippedProviders(), 1);
        QCOMPARE(rig.takeLines(),
                 (QStringList{"Next selected provider: A", "Ad unit loading failed: A: no fill",
                              "Next selected provider: B"}));
    }

    void noUnits() {
        AdsTestRig rig;
        auto mediator = BannerAdsMediator::create();
        mediator->start();
        QCOMPARE(rig.takeLines(), (QStringList{"Start ads", "No ad units configured"}));
        // With no units there is nothing to try again, so start() leaves the mediator stopped and
        // sets no timer.
        QVERIFY(!mediator->isMediating());
        QVERIFY(!mediator->isRetryPending());
        QCOMPARE(rig.timers->pending(), 0);
    }

    void oneFailingUnitRetriesEveryTenSeconds() {
        AdsTestRig rig;
        auto mediator = InterstitialAdsMediator::create(60);
        // The one entry serves all four loads, since the last entry of a script repeats.
        auto unit = scripted<Interstitial>("A", {fail("down")});
        mediator->addAdUnit(unit);
        mediator->start();
        rig.settle();
        // The first load came with start(). Round 2 falls due at 10 seconds, round 3 at 20 and
        // round 4 at 30, each checked a tenth of a second before and then on time.
        for (int round = 2; round <= 4; ++round) {
            rig.advance(9.9);
            QCOMPARE(unit->loadCount(), round - 1);
            rig.advance(0.1);
            QCOMPARE(unit->loadCount(), round);
        }
        // One such line for each of the four loads: a single unit that fails is already a whole
        // failed round.
        QVERIFY(rig.lines.count("No ad unit to show") == 4);
    }

    void startTwiceAndResumeAfterStop() {
        AdsTestRig rig;
        auto mediator = InterstitialAdsMediator::create(60);
        // A manual load stays open until completeLoad() is called, which lets the test stop the
        // mediator while B is being asked.
        auto a = scripted<Interstitial>("A", {ScriptedLoad::manual()});
        auto b = scripted<Interstitial>("B", {ScriptedLoad::manual()});
        auto c = scripted<Interstitial>("C", {ScriptedLoad::manual()});
        for (const auto& unit : {a, b, c})
            mediator->addAdUnit(unit);
        mediator->start();
        rig.takeLines();
        mediator->start(); // already running: nothing, not even a line
        QVERIFY(rig.takeLines().isEmpty());
        QCOMPARE(a->loadCount(), 1);

        a->completeLoad(false);
        // B is asked inside A's failure report, with no pass of the clock between them.
        QCOMPARE(b->loadCount(), 1);
        mediator->stop();
        mediator->start(); // continues after the last unit asked (B), not from the top
        QCOMPARE(rig.takeLines().last(), QStringLiteral("Next selected provider: C"));
        QCOMPARE(a->loadCount(), 1);
    }

    void unitsDisplayNumberCountsWraps() {
        AdsTestRig rig;
        auto mediator = InterstitialAdsMediator::create(0);
        auto a = scripted<Interstitial>("A", {ok()});
        auto b = scripted<Interstitial>("B", {ok()});
        mediator->addAdUnit(a);
        mediator->addAdUnit(b);
        mediator->start();
        rig.settle();
        QCOMPARE(mediator->unitsDisplayNumber(), 0);
        a->close();
        rig.settle();
        // The count goes up as B, the last unit, is asked, because the position then returns to A.
        // Asking A, B, A, B therefore gives 0, 1, 1, 2.
        QCOMPARE(mediator->unitsDisplayNumber(), 1); // wrapped from B to A
        b->close();
        rig.settle();
        QCOMPARE(mediator->unitsDisplayNumber(), 1);
        a->close();
        rig.settle();
        QCOMPARE(mediator->unitsDisplayNumber(), 2);
    }

    void stopCancelsPendingRetry() {
        // Regression: once the host stopped ads (consent refused, welcome screen), nothing restarts.
        AdsTestRig rig;
        auto mediator = BannerAdsMediator::create();
        auto unit = scripted<ScriptedBannerAdUnit>("A", {fail("down")});
        mediator->addAdUnit(unit);
        mediator->start();
        rig.settle();
        QVERIFY(mediator->isRetryPending());
        mediator->stop();
        QVERIFY(!mediator->isRetryPending());
        rig.takeLines();
        // Six retry periods. A timer that was still running would ask the unit again and write to
        // the log.
        rig.advance(60);
        QVERIFY(rig.takeLines().isEmpty());
        QCOMPARE(unit->loadCount(), 1);
        QVERIFY(!mediator->isMediating());
    }

    void resultAfterStopMovesNothingOn() {
        AdsTestRig rig;
        auto mediator = BannerAdsMediator::create();
        auto a = scripted<ScriptedBannerAdUnit>("A", {ScriptedLoad::manual()}, 5);
        auto b = scripted<ScriptedBannerAdUnit>("B", {ScriptedLoad::manual()}, 5);
        mediator->addAdUnit(a);
        mediator->addAdUnit(b);
        mediator->start();
        mediator->stop();
        // The stopped mediator still gets the report but must neither go on to B nor set a retry,
        // as either would start ads again.
        a->completeLoad(false); // a late failure asks no one else
        QCOMPARE(b->loadCount(), 0);
        QVERIFY(!mediator->isRetryPending());

        // A was already asked, so the position stands at B although A's result came after the
        // stop.
        mediator->start(); // B's turn
        mediator->stop();
        b->completeLoad(true); // a late success shows its banner but does not rotate
        QVERIFY(b->isViewVisible());
        // Six display times of 5 seconds. A late success can leave a display timer set on a
        // stopped mediator, and when it runs out no unit may be asked.
        rig.advance(30);
        QCOMPARE(a->loadCount(), 1);
    }

    void destroyUnloadsAndResetsPosition() {
        AdsTestRig rig;
        auto mediator = InterstitialAdsMediator::create(60);
        auto a = scripted<Interstitial>("A", {fail("x")});
        auto b = scripted<Interstitial>("B", {ScriptedLoad::manual()});
        auto c = scripted<Interstitial>("C", {ScriptedLoad::manual()});
        for (const auto& unit : {a, b, c})
            mediator->addAdUnit(unit);
        mediator->start();
        rig.settle();
        // The position is that of the next unit: A at 0 failed, B at 1 is being asked, so it is 2.
        QCOMPARE(mediator->nextUnitIndex(), 2); // B was asked
        // destroy() has to reset the position along with the list. A position of 2 would point
        // outside the one-unit list built below.
        mediator->destroy();
        // Three unloads for three units, although C was never asked.
        QCOMPARE(a->unloadCount() + b->unloadCount() + c->unloadCount(), 3);
        QVERIFY(mediator->adUnits().empty());
        QVERIFY(!mediator->isMediating());

        // Refilled with fewer units than the old position: the new unit is reached.
        auto only = scripted<Interstitial>("Only", {ScriptedLoad::manual()});
        mediator->addAdUnit(only);
        rig.takeLines();
        mediator->start();
        QCOMPARE(rig.takeLines(), (QStringList{"Start ads", "Next selected provider: Only"}));
    }

    void bannerRotation() {
        AdsTestRig rig;
        auto mediator = BannerAdsMediator::create();
        auto a = scripted<ScriptedBannerAdUnit>("A", {ok()}, 30);
        // B reports its success 500 ms after it is asked, which leaves a gap in which A must stay
        // on screen.
        auto b = scripted<ScriptedBannerAdUnit>("B", {ScriptedLoad::success(500)}, 20);
        mediator->addAdUnit(a);
        mediator->addAdUnit(b);
        // No banner area manages these views, so the test hides them itself to begin as the app
        // does.
        a->adUnitView()->hide();
        b->adUnitView()->hide();

        mediator->start();
        rig.settle();
        QVERIFY(a->isViewVisible());
        QVERIFY(!b->isViewVisible());
        rig.advance(29.999);
        QCOMPARE(b->loadCount(), 0);
        rig.advance(0.001);
        QCOMPARE(b->loadCount(), 1);
        QVERIFY(a->isViewVisible()); // A stays while B loads
        rig.advance(0.5);
        QVERIFY(b->isViewVisible());
        QVERIFY(!a->isViewVisible());
        // Display time runs from the load and not from the request. B was asked at 30 and loaded
        // at 30.5, so A's turn comes at 50.5.
        rig.advance(20); // B's display time: A again
        QCOMPARE(a->loadCount(), 2);
        QVERIFY(a->isViewVisible());
        QCOMPARE(rig.takeLines(), (QStringList{"Start ads", "Next selected provider: A", "Ad unit loaded: A",
                                               "Next selected provider: B", "Ad unit loaded: B",
                                               "Next selected provider: A", "Ad unit loaded: A"}));
    }

    void bannerDisplayTimeZeroLoadsOnNextPass() {
        AdsTestRig rig;
        auto mediator = BannerAdsMediator::create();
        auto a = scripted<ScriptedBannerAdUnit>("A", {ScriptedLoad::manual()}, 0);
        mediator->addAdUnit(a);
        mediator->start();
        a->completeLoad(true);
        // Even a display time of 0 goes through the timer. Loading inside the report would nest
        // without end for a unit that reports at once.
        QCOMPARE(a->loadCount(), 1); // not inside the load report
        rig.settle();
        QCOMPARE(a->loadCount(), 2); // the one unit again
    }

    // Each successful load starts the display time afresh. A loaded at 0 and would rotate at 30,
    // but the refresh at 10 moves the rotation to 40.
    void bannerSecondLoadReplacesPendingRotation() {
        AdsTestRig rig;
        auto mediator = BannerAdsMediator::create();
        auto a = scripted<ScriptedBannerAdUnit>("A", {ok()}, 30);
        auto b = scripted<ScriptedBannerAdUnit>("B", {ScriptedLoad::manual()}, 30);
        mediator->addAdUnit(a);
        mediator->addAdUnit(b);
        mediator->start();
        rig.settle();
        rig.advance(10);
        a->adLoaded(); // the network refreshed A by itself
        rig.advance(20);
        // The clock stands at 30, when the first rotation was due.
        QCOMPARE(b->loadCount(), 0); // the first rotation was cancelled
        rig.advance(10);
        // The clock stands at 40. Had the first timer been kept beside the new one, B would have
        // been asked before this.
        QCOMPARE(b->loadCount(), 1); // exactly one rotation, 30 s after the refresh
    }

    void bannerAllFailedHidesEveryView() {
        AdsTestRig rig;
        auto mediator = BannerAdsMediator::create();
        auto a = scripted<ScriptedBannerAdUnit>("A", {ok(), fail("x")}, 5);
        auto b = scripted<ScriptedBannerAdUnit>("B", {fail("x")}, 5);
        mediator->addAdUnit(a);
        mediator->addAdUnit(b);
        mediator->start();
        rig.settle();
        QVERIFY(a->isViewVisible());
        // A's script now gives its failure. With both units failed in one round, the banner that
        // was still showing is hidden too, and the background is what remains.
        rig.advance(5); // B fails, A fails
        QVERIFY(!a->isViewVisible());
        QVERIFY(!b->isViewVisible());
        QVERIFY(mediator->isRetryPending());
        // After a failed round the retry is the one timer left. A rotation beside it would ask
        // units out of turn.
        QVERIFY(!mediator->isDisplayTimerPending());
    }

    void bannerStopWhileNotMediatingCancelsRotation() {
        AdsTestRig rig;
        auto mediator = BannerAdsMediator::create();
        auto a = scripted<ScriptedBannerAdUnit>("A", {ScriptedLoad::manual()}, 5);
        mediator->addAdUnit(a);
        mediator->start();
        mediator->stop();
        // The late success shows the banner and sets its 5 second timer although the mediator is
        // stopped.
        a->completeLoad(true);
        QVERIFY(mediator->isDisplayTimerPending());
        // The mediator is not running at this point, so stop() must cancel the timer before it
        // decides that there is nothing to stop.
        mediator->stop();
        QVERIFY(!mediator->isDisplayTimerPending());
    }

    void interstitialCap_data() {
        QTest::addColumn<double>("showAt");
        QTest::addColumn<bool>("shown");
        QTest::newRow("30 s after the close") << 1030.0 << false;
        // The wait has to be exceeded and not just reached: 1060 - 1000 = 60 is still refused, and
        // 61 is let through.
        QTest::newRow("60 s: not less than 60") << 1060.0 << false;
        QTest::newRow("61 s") << 1061.0 << true;
    }
    void interstitialCap() {
        // waitTime 60 and a close at second 1000.
        QFETCH(double, showAt);
        QFETCH(bool, shown);
        AdsTestRig rig;
        QWidget screen;
        auto mediator = InterstitialAdsMediator::create(60);
        auto a = scripted<Interstitial>("A", {ok()});
        mediator->addAdUnit(a);
        mediator->start();
        rig.settle();
        auto completion = std::make_shared<CompletionRecorder>();
        mediator->show(&screen, completion, "first"); // lastShown is 0: never capped
        rig.setUnixTime(1000);
        // The cap counts from the close, so the time is set just before it. The close also reports
        // to the delegate that was passed to show().
        a->close();
        QCOMPARE(mediator->lastShownTimeInterval(), 1000.0);
        QCOMPARE(completion->completed, 1);
        rig.settle(); // A loads again

        rig.setUnixTime(showAt);
        mediator->show(&screen, {}, "save_note");
        // The list of contexts grows by one for each ad shown, so a refused request leaves "first"
        // alone in it.
        QCOMPARE(a->shownContexts(), shown ? (QStringList{"first", "save_note"}) : QStringList{"first"});
        QVERIFY(toastTexts(screen).isEmpty()); // the toast switch is off
    }

    void interstitialCapToast() {
        AdsTestRig rig;
        AdsMediatorDebugMenuSettings::setShouldShowFrequencyCapToast(true);
        QWidget screen;
        screen.resize(390, 844);
        auto mediator = InterstitialAdsMediator::create(60);
        auto a = scripted<Interstitial>("A", {ok()});
        mediator->addAdUnit(a);
        mediator->start();
        rig.settle();
        mediator->show(&screen, {}, {});
        rig.setUnixTime(1000);
        a->close();
        // A loads again, so that at 1030 the cap is the one reason not to show it.
        rig.settle();
        rig.setUnixTime(1030);
        mediator->show(&screen, {}, {});
        QCOMPARE(toastTexts(screen), QStringList{"Next interstitial wait time:\n30 of 60 seconds passed"});
        QCOMPARE(a->shownContexts().size(), 1);
    }

    void interstitialEdges() {
        AdsTestRig rig;
        AdsMediatorDebugMenuSettings::setShouldShowFrequencyCapToast(true);
        QWidget screen;
        auto mediator = InterstitialAdsMediator::create(0);
        auto a = scripted<Interstitial>("A", {ScriptedLoad::manual()});
        mediator->addAdUnit(a);
        rig.setUnixTime(5000);
        mediator->show(&screen, {}, {}); // nothing loaded, cap passed: silent, even with the toast on
        QVERIFY(toastTexts(screen).isEmpty());

        mediator->start();
        a->completeLoad(true);
        a->loadAd(); // already loaded: no load, no report
        QCOMPARE(a->loadCount(), 1);
        mediator->show(&screen, {}, "x");
        a->close();
        // The close has already asked A again, and this completes that second load.
        a->completeLoad(true);
        // Even a wait time of 0 must be exceeded, and 0 seconds passed is not more than 0. One
        // millisecond after the close is enough.
        rig.advance(0.001);
        mediator->show(&screen, {}, "y"); // waitTime 0 lets the next request through
        QCOMPARE(a->shownContexts(), (QStringList{"x", "y"}));
    }

    void rewardedCloseLoadsNext() {
        AdsTestRig rig;
        auto mediator = RewardedAdsMediator::create();
        auto a = scripted<ScriptedRewardedAdUnit>("A", {ok()});
        auto b = scripted<ScriptedRewardedAdUnit>("B", {ScriptedLoad::manual()});
        mediator->addAdUnit(a);
        mediator->addAdUnit(b);
        mediator->start();
        rig.settle();
        QVERIFY(mediator->loadedAdUnit() == a);
        // The unit is shown directly and not through the mediator. Its close still reaches the
        // mediator, which holds it as the loaded unit.
        a->show(nullptr);
        a->close();
        QVERIFY(!mediator->loadedAdUnit());
        // B is asked within the close itself, so the check needs no settle().
        QVERIFY(b->isLoadPending());
        b->completeLoad(true);
        QVERIFY(mediator->loadedAdUnit() == b);
    }

    // --- App-open ---

    void appOpenFirstActivationWithNothingLoaded() {
        AdsTestRig rig;
        QWidget window;
        auto mediator = AppOpenAdsMediator::create(60, {});
        // A new mediator behaves as if the app came from the background, so the first activation
        // after the launch counts as a return.
        QVERIFY(mediator->wasMovedToBackground());
        ApplicationNotificationCenter::defaultCenter().postDidBecomeActive(&window);
        // The return is used up even when there was nothing to show, so a regular ad that loads
        // later does not appear until the next one.
        QVERIFY(!mediator->wasMovedToBackground());
        QCOMPARE(rig.timers->pending(), 0);
    }

    void appOpenFallbackCounter() {
        AdsTestRig rig;
        auto settings = corekit::SettingsProvider::getAppSettings();
        auto& center = ApplicationNotificationCenter::defaultCenter();
        QWidget window;
        auto mediator = AppOpenAdsMediator::create(60, {});
        auto regular = scripted<ScriptedAppOpenAdUnit>("R", {ScriptedLoad::manual()});
        mediator->addAdUnit(regular);
        auto fallback = scripted<ScriptedAppOpenAdUnit>("F", {ok()});
        mediator->setFallbackAdUnit(fallback);
        // setFallbackAdUnit() does not load the unit, so the test connects and loads it. The
        // delegate comes before the load so that the load's report reaches the mediator, and being
        // weak it does not keep the mediator alive.
        fallback->setMediationDelegate(std::weak_ptr<AdUnitNativeDelegate>(mediator));
        fallback->loadAdsInternal();
        rig.settle();
        QVERIFY(!mediator->loadedAdUnit()); // the fallback is never the regular unit
        mediator->start();

        // The time is set first because the cap reads it on activation. Both notifications are
        // needed, since becoming active counts as a return when the app was in the background
        // before.
        auto comeBack = [&](double at) {
            rig.setUnixTime(at);
            center.postDidEnterBackground(&window);
            center.postDidBecomeActive(&window);
        };
        auto closeShown = [&](const std::shared_ptr<ScriptedAppOpenAdUnit>& unit) {
            unit->close();
            rig.settle();
        };

        // No counter stored, nothing regular: the fallback shows and 0 is stored.
        QVERIFY(!settings->containsKey("app_open_numner_shown"));
        comeBack(1000);
        QCOMPARE(fallback->showCount(), 1);
        // The default of -1 tells a stored 0 from a missing key. The two differ in effect: a
        // missing counter lets the fallback show, while a stored 0 holds it back.
        QCOMPARE(settings->integerValue("app_open_numner_shown", -1), 0);
        QCOMPARE(fallback->loadCount(), 2); // the next fallback loads while this one shows
        closeShown(fallback);

        comeBack(2000); // counter 0: nothing
        QCOMPARE(fallback->showCount(), 1);

        for (int regularShown = 1; regularShown <= 2; ++regularShown) {
            // Completes the pending load so that the return finds a regular ad, which is preferred
            // to the fallback and raises the counter.
            regular->completeLoad(true);
            // The returns are at 3100 and 3200, and 100 seconds is more than the cap of 60.
            comeBack(3000 + regularShown * 100);
            QCOMPARE(regular->showCount(), regularShown);
            QCOMPARE(settings->integerValue("app_open_numner_shown", -1), regularShown);
            closeShown(regular); // asks R again, pending
        }
        comeBack(4000); // counter 2, no regular ad: the fallback
        QCOMPARE(fallback->showCount(), 2);
        // Showing the fallback sets the counter back to 0, so two more regular ads are needed
        // before its next turn.
        QCOMPARE(settings->integerValue("app_open_numner_shown", -1), 0);
    }

    void appOpenDelegateVetoes() {
        AdsTestRig rig;
        auto settings = corekit::SettingsProvider::getAppSettings();
        QWidget window;
        auto host = std::make_shared<VetoingDelegate>();
        host->allow = false;
        auto mediator = AppOpenAdsMediator::create(60, host);
        auto regular = scripted<ScriptedAppOpenAdUnit>("R", {ok()});
        mediator->addAdUnit(regular);
        auto fallback = scripted<ScriptedAppOpenAdUnit>("F", {ok()});
        mediator->setFallbackAdUnit(fallback);
        fallback->setMediationDelegate(std::weak_ptr<AdUnitNativeDelegate>(mediator));
        fallback->loadAdsInternal();
        mediator->start();
        rig.settle();
        QVERIFY(regular->delegate() == host); // handed over at load
        QVERIFY(fallback->delegate() == host);

        rig.setUnixTime(1000);
        mediator->show(&window);
        QCOMPARE(regular->showCount() + fallback->showCount(), 0);
        // A veto of the regular unit does not end the request: the fallback is offered too and
        // refused as well, which makes two questions.
        QCOMPARE(host->asked, 2);
        // Nothing was shown, so the counter is left as it was. Storing a 0 here would hold the
        // fallback back on later returns.
        QVERIFY(!settings->containsKey("app_open_numner_shown"));

        // A delegate given later reaches units only when they load again.
        auto later = std::make_shared<VetoingDelegate>();
        mediator->setDelegate(later);
        QVERIFY(regular->delegate() == host);
    }

    void appOpenFallbackClickSuppressesOneReturn() {
        AdsTestRig rig;
        auto& center = ApplicationNotificationCenter::defaultCenter();
        QWidget window;
        // A wait time of 0 keeps the cap out of this test.
        auto mediator = AppOpenAdsMediator::create(0, {});
        auto fallback = scripted<ScriptedAppOpenAdUnit>("F", {ok()});
        mediator->setFallbackAdUnit(fallback);
        fallback->setMediationDelegate(std::weak_ptr<AdUnitNativeDelegate>(mediator));
        fallback->loadAdsInternal();
        rig.settle();
        rig.setUnixTime(1000);
        center.postDidBecomeActive(&window); // the launch: fallback shown
        QCOMPARE(fallback->showCount(), 1);
        // Showing the fallback at launch stored 0, which would hold it back by itself. With 2
        // stored, the click is the one thing left to stop it.
        corekit::SettingsProvider::getAppSettings()->setIntegerValue(2, "app_open_numner_shown");
        fallback->click();
        center.postDidEnterBackground(&window);
        fallback->close();
        rig.settle();
        rig.setUnixTime(2000);
        center.postDidBecomeActive(&window); // the user comes back from the clicked ad
        QCOMPARE(fallback->showCount(), 1);
        // The click holds back one return. This second trip to the background and back is an
        // ordinary one, so the fallback shows.
        center.postDidEnterBackground(&window);
        center.postDidBecomeActive(&window);
        QCOMPARE(fallback->showCount(), 2);
    }

    void desktopActivityIsMinimiseOrHide() {
        // Minimised or hidden resigns active (and enters the background); a focus change does not.
        AdsTestRig rig;
        QStringList posted;
        auto& center = ApplicationNotificationCenter::defaultCenter();
        QObject listener;
        // The listener is the context of the three connections and is declared after the list, so
        // they end before the list they write to.
        connect(&center, &ApplicationNotificationCenter::willResignActive, &listener,
                [&] { posted << "resign"; });
        connect(&center, &ApplicationNotificationCenter::didEnterBackground, &listener,
                [&] { posted << "background"; });
        connect(&center, &ApplicationNotificationCenter::didBecomeActive, &listener,
                [&] { posted << "active"; });
        QWidget window;
        QWidget other;
        new WindowActivityObserver(&window);
        window.show(); // the launch
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        other.show();
        // Moves the focus to another window while the first stays visible. This must add nothing
        // to the list.
        other.activateWindow();
        QApplication::processEvents();
        window.showMinimized();
        QApplication::processEvents();
        window.showNormal();
        QApplication::processEvents();
        window.hide();
        window.show();
        QApplication::processEvents();
        // The launch gives "active", minimising gives "resign" and "background", and restoring
        // gives "active". Hiding and showing repeat those three.
        QCOMPARE(posted,
                 (QStringList{"active", "resign", "background", "active", "resign", "background", "active"}));
    }

    void appOpenCapToast() {
        AdsTestRig rig;
        AdsMediatorDebugMenuSettings::setShouldShowFrequencyCapToast(true);
        auto& center = ApplicationNotificationCenter::defaultCenter();
        QWidget window;
        window.resize(390, 844);
        auto mediator = AppOpenAdsMediator::create(60, {});
        auto regular = scripted<ScriptedAppOpenAdUnit>("R", {ok()});
        mediator->addAdUnit(regular);
        mediator->start();
        rig.settle();
        rig.setUnixTime(1000);
        mediator->show(&window);
        regular->close();
        // The regular unit loads again, so at 1030 the cap alone keeps it from showing.
        rig.settle();
        rig.setUnixTime(1030);
        // Unlike the first show, this request comes from a return to the app, and the toast
        // appears on the window that became active.
        center.postDidEnterBackground(&window);
        center.postDidBecomeActive(&window);
        QCOMPARE(regular->showCount(), 1);
        QCOMPARE(toastTexts(window), QStringList{"Next AppOpen wait time:\n30 of 60 seconds passed"});
    }
};

QTEST_MAIN(TestAdsMediation)
#include "tst_adskit_mediation.moc"
