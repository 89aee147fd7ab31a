// The ads rows of the debug menu: wait-time choices, show requests and the test-id confirmation.
#include "adskit_test_support.h"
#include "debug/ads_debug_menu_actions.h"
#include "debug/ads_frequency.h"
#include "device/run_config.h"
#include "manager/ads_manager.h"
#include "mediation/interstitial_ads_mediator.h"
#include "network/network_monitor.h"
#include "settings/ads_mediator_debug_menu_settings.h"
#include "views/ui_padding_label.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTest>

using namespace adskit;
using namespace adskit::testing;

class TestAdsDebugActions : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The second column is the position in the title list checked below: 60 is "1m" at 6, 90 is
    // "1.5m" at 7 and 300 is "5m" at 10.
    void frequencyChoices_data() {
        QTest::addColumn<double>("stored");
        QTest::addColumn<int>("selected");
        QTest::newRow("never stored: 60") << 60.0 << 6;
        QTest::newRow("1.5m") << 90.0 << 7;
        QTest::newRow("0") << 0.0 << 0;
        QTest::newRow("5m") << 300.0 << 10;
        // A stored value that is not in the list is not rounded to 15 or 30. It selects index 0,
        // the same as a stored 0.
        QTest::newRow("20 is no choice") << 20.0 << 0;
    }
    void frequencyChoices() {
        QFETCH(double, stored);
        QFETCH(int, selected);
        QCOMPARE(AdsFrequency::selectedIndex(stored), selected);
        QStringList titles;
        for (const auto& choice : AdsFrequency::all())
            titles.append(choice.title);
        // The order counts as much as the titles, because selectedIndex() gives a position in this
        // list and the next test picks "1.5m" as all()[7].
        QCOMPARE(titles,
                 (QStringList{"0s", "5s", "10s", "15s", "30s", "45s", "1m", "1.5m", "2m", "3m", "5m"}));
    }

    void chosenWaitTimeCapsAtOnce() {
        // Choosing "1.5m" stores 90 and caps the next request at 90 s, without a relaunch.
        AdsTestRig rig;
        // With the switch on, a refused request leaves a label on the screen whose text can be
        // read.
        AdsMediatorDebugMenuSettings::setShouldShowFrequencyCapToast(true);
        QWidget screen;
        screen.resize(390, 844);
        AdsManager manager(&screen, new corekit::TestNetworkMonitor());
        ScriptedAdUnitFactory interstitials(AdFormat::interstitial);
        manager.addProvider(interstitials, params("I"));
        manager.start();
        rig.settle();
        auto unit =
            std::static_pointer_cast<ScriptedInterstitialAdUnit>(interstitials.createdUnits().first());

        AdsDebugMenuActions::chooseInterstitialFrequency(manager, AdsFrequency::all()[7].seconds);
        QCOMPARE(AdsMediatorDebugMenuSettings::interstitialAdsFrequency(), 90.0);
        AdsDebugMenuActions::chooseAppOpenFrequency(manager, 5);
        QCOMPARE(AdsMediatorDebugMenuSettings::appOpenAdsFrequency(), 5.0);

        // Nothing has been closed yet, so the new 90 second cap does not hold back this first
        // request.
        AdsDebugMenuActions::showInterstitial(manager, &screen, {});
        QCOMPARE(unit->shownContexts(), QStringList{""}); // the debug row's empty context
        rig.setUnixTime(1000);
        unit->close();
        // The unit loads again here. Without that the request at 1085 would have nothing to show,
        // and the count of 1 would say nothing about the cap.
        rig.settle();
        // The close was at 1000, so 85 of 90 seconds have passed and the request is refused. At
        // 1091 it is 91 seconds and the ad shows.
        rig.setUnixTime(1085);
        AdsDebugMenuActions::showInterstitial(manager, &screen, {});
        QCOMPARE(unit->shownContexts().size(), 1);
        QCOMPARE(screen.findChild<corekit::UIPaddingLabel*>()->text(),
                 QStringLiteral("Next interstitial wait time:\n85 of 90 seconds passed"));
        rig.setUnixTime(1091);
        AdsDebugMenuActions::showInterstitial(manager, &screen, {});
        QCOMPARE(unit->shownContexts().size(), 2);
    }

    void testIdConfirmation_data() {
        QTest::addColumn<bool>("isOn");
        QTest::addColumn<bool>("confirm");
        QTest::newRow("on, OK") << true << true;
        QTest::newRow("on, Cancel") << true << false;
        QTest::newRow("off, OK") << false << true;
    }
    void testIdConfirmation() {
        QFETCH(bool, isOn);
        QFETCH(bool, confirm);
        AdsTestRig rig;
        // The run config is static state shared by the whole process, so the last line of the test
        // puts production back.
        corekit::UIApplication::setRunConfig(corekit::RunConfig::qa);
        // The stored value starts as the opposite of the requested one. For "on, OK" it goes from
        // false to true, and for "on, Cancel" it stays false.
        AdsMediatorDebugMenuSettings::setShouldUseTestIdAds(!isOn);
        QList<int> exits;
        // Stands in for the real exit, which would end the test process. The lambda refers to the
        // local list, so the terminator is reset before the list goes out of scope.
        AdsDebugMenuActions::setTerminator([&](int status) { exits.append(status); });
        QWidget menu;
        menu.resize(390, 844);
        menu.show();
        menu.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&menu));

        // The optional tells a callback that did not run from one that answered false.
        std::optional<bool> answered;
        QMessageBox* alert =
            AdsDebugMenuActions::showTestIdAlertController(isOn, [&](bool ok) { answered = ok; });
        QVERIFY(alert);
        const QString word = isOn ? "on" : "off";
        QCOMPARE(alert->windowTitle(), "Turning " + word + " test ids");
        QCOMPARE(alert->text(), "You are about to turn " + word +
                                    " test ads id? The app will be closed immediately if you select 'OK'. To "
                                    "apply changes relaunch the app after that.");
        // The call is given no parent, so the alert has to find the active window by itself. That
        // is why the menu is activated first.
        QCOMPARE(alert->parentWidget(), &menu);
        alert->findChild<QPushButton*>(confirm ? "testIdAlertOk" : "testIdAlertCancel")->click();

        QCOMPARE(answered, std::optional<bool>(confirm));
        QCOMPARE(AdsMediatorDebugMenuSettings::shouldUseTestIdAds(), confirm ? isOn : !isOn);
        // OK asks for one exit with status 0, and Cancel asks for none.
        QCOMPARE(exits, confirm ? QList<int>{0} : QList<int>{});
        AdsDebugMenuActions::setTerminator(nullptr);
        corekit::UIApplication::setRunConfig(corekit::RunConfig::production);
    }

    void testIdAlertNeedsAScreen() {
        AdsTestRig rig;
        QVERIFY(!AdsDebugMenuActions::showTestIdAlertController(true));
        // The check is for the key and not for a false value, which shows that nothing was written
        // at all.
        QVERIFY(!corekit::SettingsProvider::getAppSettings()->containsKey("debugMenu.shouldUseTestIdAds"));
    }
};

QTEST_MAIN(TestAdsDebugActions)
#include "tst_adskit_debug_actions.moc"
