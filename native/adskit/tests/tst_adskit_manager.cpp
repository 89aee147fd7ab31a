// The ads manager: providers, start and stop with the network and the app's activity, destroy.
#include "adskit_test_support.h"
#include "banner/banner_ads_view_manager.h"
#include "lifecycle/application_notification_center.h"
#include "manager/ads_manager.h"
#include "mediation/app_open_ads_mediator.h"
#include "mediation/banner_ads_mediator.h"
#include "mediation/interstitial_ads_mediator.h"
#include "mediation/rewarded_ads_mediator.h"
#include "network/network_monitor.h"
#include "settings/ads_mediator_debug_menu_settings.h"

#include <QTest>

using namespace adskit;
using namespace adskit::testing;

namespace {

// The index is the order of creation in that factory, counting units the manager has dropped
// since. The cast is unchecked, so Unit must be the scripted type of the factory's format.
template <typename Unit> std::shared_ptr<Unit> unitAt(const ScriptedAdUnitFactory& factory, int index) {
    return std::static_pointer_cast<Unit>(factory.createdUnits().at(index));
}

// A manager over a test network, with scripted factories of every format.
struct ManagerRig {
    // The order of the members matters: the rig and the container are built before the manager and
    // destroyed after it.
    AdsTestRig rig;
    QWidget container;
    // The manager is given this monitor. The pointer is kept so that a test can change the network
    // while the manager runs.
    corekit::TestNetworkMonitor* network;
    std::unique_ptr<AdsManager> manager;
    ScriptedAdUnitFactory banners{AdFormat::banner};
    ScriptedAdUnitFactory interstitials{AdFormat::interstitial};
    ScriptedAdUnitFactory rewarded{AdFormat::rewarded};
    ScriptedAdUnitFactory appOpens{AdFormat::appOpen};

    // Both wait times are 60 seconds and the app-open delegate is an empty weak_ptr.
    explicit ManagerRig(corekit::NetworkMonitor::Status status = corekit::NetworkMonitor::reachableViaWiFi) {
        container.resize(390, 61);
        network = new corekit::TestNetworkMonitor(status);
        manager =
            std::make_unique<AdsManager>(&container, 60, 60, std::weak_ptr<AppOpenAdsDelegate>(), network);
    }
};

} // namespace

class TestAdsManager : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A start() made offline is not lost: the manager remembers that ads are wanted and starts
    // them when the network appears.
    void offlineStartWaitsForTheNetwork() {
        ManagerRig m(corekit::NetworkMonitor::notReachable);
        m.manager->addProvider(m.banners, params("B1"));
        m.manager->addProvider(m.interstitials, params("I1"));
        m.manager->start();
        // The manager says this once for all formats and does not pass the start on to its
        // mediators, so no unit has been asked.
        QCOMPARE(m.rig.takeLines(), QStringList{"Ads are not started because we are offline"});
        QCOMPARE(unitAt<ScriptedBannerAdUnit>(m.banners, 0)->loadCount(), 0);

        // Mobile data counts as online just as WiFi does. All four mediators are started, and the
        // two without units each log that they have none.
        m.network->setStatus(corekit::NetworkMonitor::reachableViaWWAN);
        QCOMPARE(
            m.rig.takeLines(),
            (QStringList{"Start ads", "Next selected provider: B1", "Start ads", "Next selected provider: I1",
                         "Start ads", "No ad units configured", "Start ads", "No ad units configured"}));
        m.manager->start(); // running mediators are not touched; empty ones say so again
        QCOMPARE(m.rig.takeLines(),
                 (QStringList{"Start ads", "No ad units configured", "Start ads", "No ad units configured"}));

        m.network->setStatus(corekit::NetworkMonitor::notReachable); // the network goes: everything stops
        QVERIFY(!m.manager->bannerAdsMediator().isMediating());
        QVERIFY(!m.manager->interstitialAdsMediator().isMediating());
    }

    void providersGoToTheirFormat() {
        ManagerRig m;
        m.manager->addProvider(m.banners, params("B1"));
        m.manager->addProvider(m.interstitials, params("I1"));
        m.manager->addProvider(m.rewarded, params("R1"));
        m.manager->addProvider(m.appOpens, params("O1"));
        QCOMPARE(m.manager->bannerAdsMediator().adUnits().size(), size_t(1));
        QCOMPARE(m.manager->interstitialAdsMediator().adUnits().size(), size_t(1));
        QCOMPARE(m.manager->rewardedAdsMediator().adUnits().size(), size_t(1));
        QCOMPARE(m.manager->appOpenAdsMediator().adUnits().size(), size_t(1));
        auto banner = unitAt<ScriptedBannerAdUnit>(m.banners, 0);
        // Adding the provider already places the banner's view inside the banner area, but the
        // view stays hidden until a load succeeds.
        QCOMPARE(banner->adUnitView()->parentWidget(), m.manager->bannerAdsViewManager()->adMediatorView());
        QVERIFY(!banner->isViewVisible());
        QCOMPARE(banner->loadCount(), 0); // adding loads nothing

        QVERIFY(!m.manager->isInterstitialLoaded());
        QVERIFY(!m.manager->isRewardedLoaded());
        m.manager->showRewarded(nullptr); // nothing loaded: no effect
        m.manager->start();
        m.rig.settle();
        QVERIFY(banner->isViewVisible());
        QVERIFY(m.manager->isInterstitialLoaded());
        QVERIFY(m.manager->isRewardedLoaded());
        QVERIFY(m.manager->isAppOpenLoaded());
        auto rewardedUnit = unitAt<ScriptedRewardedAdUnit>(m.rewarded, 0);
        m.manager->showRewarded(nullptr);
        QCOMPARE(rewardedUnit->showCount(), 1);

        // Held as long as the mediator holds it, even when the network's ad has expired.
        unitAt<ScriptedAppOpenAdUnit>(m.appOpens, 0)->setLoaded(false);
        // The question goes to the mediator, which still holds the unit, and not to the unit's own
        // loaded flag.
        QVERIFY(m.manager->isAppOpenLoaded());
    }

    void fallbackProvider() {
        // Offline and not started, so a load seen in this test can come from addFallbackProvider()
        // alone.
        ManagerRig m(corekit::NetworkMonitor::notReachable);
        m.manager->addFallbackProvider(m.banners, params("B")); // not an app-open unit: dropped
        QVERIFY(!m.manager->appOpenAdsMediator().fallbackAdUnit());
        // The factory did create the banner unit, but the manager let it go without a load.
        QCOMPARE(unitAt<ScriptedBannerAdUnit>(m.banners, 0)->loadCount(), 0);

        m.manager->addFallbackProvider(m.appOpens, params("F"));
        auto fallback = unitAt<ScriptedAppOpenAdUnit>(m.appOpens, 0);
        QVERIFY(m.manager->appOpenAdsMediator().fallbackAdUnit() == fallback);
        QCOMPARE(fallback->loadCount(), 1); // at once, offline and not started
        m.rig.settle();
        QVERIFY(!m.manager->isAppOpenLoaded()); // the fallback does not count

        // The fallback was unit 0 of this factory, so the regular unit is found at index 1.
        m.manager->addProvider(m.appOpens, params("O"));
        m.manager->updatePersonalized(false);
        QCOMPARE(unitAt<ScriptedAppOpenAdUnit>(m.appOpens, 1)->personalizedCalls(), QList<bool>{false});
        QVERIFY(!unitAt<ScriptedAppOpenAdUnit>(m.appOpens, 1)->parameters()->isPersonalized());
        QVERIFY(fallback->personalizedCalls().isEmpty()); // in no list: keeps its setting
        QVERIFY(fallback->parameters()->isPersonalized());

        // destroy() empties the mediators' lists, and the fallback is kept outside them.
        m.manager->destroy();
        QVERIFY(m.manager->appOpenAdsMediator().fallbackAdUnit() == fallback); // stays
    }

    void inactiveAppPausesAndResumesWithTheNextUnit() {
        ManagerRig m;
        auto& center = ApplicationNotificationCenter::defaultCenter();
        m.banners.setScript("B1", {ScriptedLoad::success()});
        m.manager->addProvider(m.banners, params("B1", 30));
        m.manager->addProvider(m.banners, params("B2", 30));
        m.manager->addProvider(m.banners, params("B3", 30));
        m.manager->addProvider(m.appOpens, params("O1"));
        m.manager->start();
        m.rig.settle();
        QVERIFY(unitAt<ScriptedBannerAdUnit>(m.banners, 0)->isViewVisible());
        m.rig.takeLines();

        // Resigning active stops the banner mediator and its rotation timer. The app-open mediator
        // has to keep running, because coming back to the app is when its ad is shown.
        center.postWillResignActive();
        QVERIFY(!m.manager->bannerAdsMediator().isMediating());
        QVERIFY(!m.manager->bannerAdsMediator().isDisplayTimerPending());
        QVERIFY(m.manager->appOpenAdsMediator().isMediating()); // left alone
        // Twice the display time of 30 seconds. A rotation that survived the pause would log a
        // provider between "Stop ads" and "Start ads".
        m.rig.advance(60);
        center.postDidBecomeActive();
        m.rig.settle();
        // B2, the next in turn, not B1 which was showing; the empty formats stay quiet.
        QCOMPARE(m.rig.takeLines(),
                 (QStringList{"Stop ads", "Start ads", "Next selected provider: B2", "Ad unit loaded: B2"}));

        m.network->setStatus(corekit::NetworkMonitor::notReachable);
        m.rig.takeLines();
        // A return to the app goes through the same network check as start(), so offline it logs
        // one line and starts nothing.
        center.postDidBecomeActive();
        QCOMPARE(m.rig.takeLines(), QStringList{"Ads are not started because we are offline"});
    }

    // After the host's stop() only its own start() brings ads back: not a return to the app,
    // not the network coming back. After start() again both resume ads as before.
    void hostStopHoldsUntilTheHostStarts_data() {
        QTest::addColumn<QString>("event");
        QTest::addColumn<bool>("startedAgain");
        // Makes four rows, each event with and without a second start(). The rows with it show
        // that the ads stay off because of the stop and not because the event does nothing.
        for (const char* event : {"return", "network"}) {
            QTest::addRow("%s after stop", event) << QString::fromLatin1(event) << false;
            QTest::addRow("%s after stop and start", event) << QString::fromLatin1(event) << true;
        }
    }
    void hostStopHoldsUntilTheHostStarts() {
        QFETCH(QString, event);
        QFETCH(bool, startedAgain);
        ManagerRig m;
        auto& center = ApplicationNotificationCenter::defaultCenter();
        QWidget window;
        m.manager->addProvider(m.banners, params("B1"));
        m.manager->addProvider(m.interstitials, params("I1"));
        m.manager->addFallbackProvider(m.appOpens, params("F"));
        auto fallback = unitAt<ScriptedAppOpenAdUnit>(m.appOpens, 0);
        m.manager->start();
        m.rig.settle();
        center.postDidBecomeActive(&window); // the launch's activation shows the fallback once
        fallback->close();
        m.rig.settle();
        // The launch has already shown the fallback, so the check at the end counts from here.
        const int shownBefore = fallback->showCount();
        // The app-open wait time is 60 seconds, so after 120 the cap cannot be what keeps the
        // fallback from showing.
        m.rig.advance(120); // past the app-open wait time

        m.manager->stop();
        if (startedAgain)
            m.manager->start();
        if (event == u"return") {
            center.postWillResignActive(&window);
            center.postDidEnterBackground(&window);
            // The house fallback is shown only after two regular ads: this is the return to count.
            corekit::SettingsProvider::getAppSettings()->setIntegerValue(2, AppOpenAdsMediator::shownCounterKey);
            center.postDidBecomeActive(&window);
        } else {
            // The status is already WiFi, so it has to go away first for the network to come back.
            m.network->setStatus(corekit::NetworkMonitor::notReachable);
            m.network->setStatus(corekit::NetworkMonitor::reachableViaWiFi);
        }
        m.rig.settle();
        QCOMPARE(m.manager->bannerAdsMediator().isMediating(), startedAgain);
        QCOMPARE(m.manager->interstitialAdsMediator().isMediating(), startedAgain);
        // The fallback is counted for the return alone, since the network coming back is no
        // activation of the app.
        if (event == u"return")
            QCOMPARE(fallback->showCount(), shownBefore + (startedAgain ? 1 : 0));
        // isWanted() holds what the host last asked for: false after stop() and true after
        // start(). The two events read this wish and must not change it.
        QCOMPARE(m.manager->isWanted(), startedAgain);
    }

    void stopIsNotUndoneByARetry() {
        ManagerRig m;
        m.interstitials.setScript("I1", {ScriptedLoad::failure()});
        m.manager->addProvider(m.interstitials, params("I1"));
        m.manager->start();
        m.rig.settle();
        // The failed load leaves a retry waiting, which stop() has to cancel.
        QVERIFY(m.manager->interstitialAdsMediator().isRetryPending());
        m.manager->stop(); // consent refused
        // Long enough for twelve retries ten seconds apart, yet the load count stays at the first
        // one.
        m.rig.advance(120);
        QCOMPARE(unitAt<ScriptedInterstitialAdUnit>(m.interstitials, 0)->loadCount(), 1);
    }

    void destroyEmptiesTheBannerArea() {
        ManagerRig m;
        m.manager->addProvider(m.banners, params("B1"));
        m.manager->addProvider(m.banners, params("B2"));
        m.manager->start();
        m.rig.settle();
        // The reference is used again after destroy(), so destroy() must empty the view manager
        // but keep the object itself.
        auto& area = *m.manager->bannerAdsViewManager();
        QVERIFY(!area.backgroundImageView()->image().isNull());
        m.manager->destroy();
        QVERIFY(area.adMediatorView()->findChildren<QWidget*>().isEmpty());
        QVERIFY(!area.backgroundImageView()->image().isNull());
        QCOMPARE(unitAt<ScriptedBannerAdUnit>(m.banners, 0)->unloadCount(), 1);
        QVERIFY(m.manager->bannerAdsMediator().adUnits().empty());

        // A refilled manager reaches its one new unit.
        m.manager->addProvider(m.banners, params("B3"));
        m.manager->start();
        m.rig.settle();
        // The factory still lists B1 and B2 at 0 and 1 although the manager has dropped them, so
        // B3 is unit 2.
        QVERIFY(unitAt<ScriptedBannerAdUnit>(m.banners, 2)->isViewVisible());
    }

    void containerDeletedFirst() {
        AdsTestRig rig;
        // ManagerRig holds its container by value, so this test builds its own on the heap to
        // delete it before the manager.
        auto* container = new QWidget;
        ScriptedAdUnitFactory banners(AdFormat::banner);
        AdsManager manager(container, new corekit::TestNetworkMonitor());
        manager.addProvider(banners, params("B1"));
        manager.start();
        rig.settle();
        delete container; // the host's window went first
        // The accessor gives null once the container is gone, so code that uses the banner area
        // has to check it.
        QVERIFY(!manager.bannerAdsViewManager());
        rig.advance(60); // rotations go on without views
        manager.setBackgroundImage(std::nullopt);
        // Nothing is compared from here on. The test passes when destroying and refilling the
        // manager without its views does not crash.
        manager.destroy();
        manager.addProvider(banners, params("B2"));
    }

    void waitTimesFromTheDebugMenu() {
        AdsTestRig rig;
        // This has to come before the manager is made, because its constructor reads the stored
        // wait times.
        AdsMediatorDebugMenuSettings::setInterstitialAdsFrequency(15);
        QWidget container;
        AdsManager manager(&container, new corekit::TestNetworkMonitor());
        QCOMPARE(manager.interstitialAdsMediator().waitTime(), 15.0);
        // No app-open value was stored, so the default of 60 seconds applies.
        QCOMPARE(manager.appOpenAdsMediator().waitTime(), 60.0);
        QVERIFY(!manager.appOpenAdsMediator().delegate());
        manager.updateInterstitialWaitTime(5);
        // 0 is a real wait time here and does not bring back the default.
        manager.updateAppOpenWaitTime(0);
        QCOMPARE(manager.interstitialAdsMediator().waitTime(), 5.0);
        QCOMPARE(manager.appOpenAdsMediator().waitTime(), 0.0);
        QCOMPARE(AdsMediatorDebugMenuSettings::interstitialAdsFrequency(), 15.0); // not stored
    }
};

QTEST_MAIN(TestAdsManager)
#include "tst_adskit_manager.moc"
