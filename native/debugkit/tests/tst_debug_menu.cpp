// A host-like harness: the debug menu with AdsKit's sections, in develop and in production.
#include "SectionModels/section_model.h"
#include "adapters/scripted_ad_adapter.h"
#include "debug/ads_debug_menu_actions.h"
#include "debug/debug_menu_sections_builder.h"
#include "debug_menu_preferences.h"
#include "device/run_config.h"
#include "foundation/clock.h"
#include "loggers/file_event_trail.h"
#include "manager/ads_manager.h"
#include "mediation/app_open_ads_mediator.h"
#include "mediation/interstitial_ads_mediator.h"
#include "menu/debug_menu_access.h"
#include "menu/debug_menu_manager.h"
#include "network/network_monitor.h"
#include "settings/ads_mediator_debug_menu_settings.h"
#include "settings/application_settings_access.h"
#include "settings/settings_provider.h"
#include "settings_navigation_controller.h"
#include "settings_table_cell.h"
#include "settings_table_view.h"
#include "settings_view_controller.h"
#include "time/clock.h"
#include "units/ad_unit_parameters_native.h"
#include "usage_logger_event.h"
#include "views/event_list_view_controller.h"
#include "views/ui_padding_label.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QTest>

using namespace settingskit;

namespace {

// The fallback applies only when the variable is unset. The directory is created on the way,
// because saving an image does not create missing folders.
QString outputDir() {
    const QString dir = qEnvironmentVariable("DIARY_TEST_OUTPUT", QDir::tempPath());
    QDir().mkpath(dir);
    return dir;
}

// The host: its window, its ads manager with a scripted interstitial and app-open unit.
struct Host {
    // Declared first and so destroyed last: the banner area and the menu dialog are children of
    // this window.
    QWidget window;
    QWidget* bannerArea;
    // Manual timers and a test clock make time move only when a test advances it, so waits can be
    // checked to the second without sleeping.
    std::shared_ptr<platform::ManualTimerSource> timers = std::make_shared<platform::ManualTimerSource>();
    std::shared_ptr<corekit::TestClock> clock = std::make_shared<corekit::TestClock>(1e9);
    std::shared_ptr<adskit::AdsManager> ads;
    adskit::ScriptedAdUnitFactory interstitials{adskit::AdFormat::interstitial};
    adskit::ScriptedAdUnitFactory appOpens{adskit::AdFormat::appOpen};
    // Held by a shared pointer so that a test can release the builder while sections it made are
    // still in use.
    std::shared_ptr<adskit::DebugMenuSectionsBuilder> builder = adskit::DebugMenuSectionsBuilder::create();

    // The time sources and the run configuration are process-wide and go in before the ads manager
    // is built, so that it starts under them. The stored debug settings are cleared because a
    // former test may have left values that would change the defaults expected here.
    explicit Host(corekit::RunConfig config) {
        platform::TimerSource::install(timers);
        corekit::Clock::install(clock);
        corekit::UIApplication::setRunConfig(config);
        auto settings = corekit::SettingsProvider::getAppSettings();
        for (const char* key : {"debugMenu.interstitialAdsFrequency", "debugMenu.appOpenAdsFrequency",
                                "debugMenu.shouldUseTestIdAds", "debugMenu.shouldShowFrequencyCapToasts"})
            settings->clearValue(key);
        window.resize(390, 844);
        bannerArea = new QWidget(&window);
        ads = std::make_shared<adskit::AdsManager>(bannerArea, new corekit::TestNetworkMonitor());
        ads->addProvider(interstitials, adskit::AdUnitParametersNative::parameters("I", 0, true));
        ads->addProvider(appOpens, adskit::AdUnitParametersNative::parameters("O", 0, true));
        ads->start();
        timers->advance(std::chrono::milliseconds(0));
        // Toasts and clicks need a shown window. The result of the wait is discarded on purpose,
        // so a platform that does not activate windows does not fail every test at this point.
        window.show();
        window.activateWindow();
        (void)QTest::qWaitForWindowActive(&window);
    }
    // An open menu is deleted by hand, since its parent window would otherwise destroy it only
    // after the ads manager and the builder are gone. The process-wide hooks are then reset, so
    // the next test does not inherit this host's clock, timers or run configuration.
    ~Host() {
        if (auto* menu = debugkit::DebugMenuManager::presentedMenu())
            delete menu;
        platform::TimerSource::install(nullptr);
        corekit::Clock::install(nullptr);
        corekit::UIApplication::setRunConfig(corekit::RunConfig::production);
    }

    // The sections are built anew at each call, so a reopened menu shows the settings as they are
    // now. Their order here is the order expected by the header checks.
    void openMenu() {
        debugkit::DebugMenuManager::showDebugMenu(&window, {builder->buildAdsSection(),
                                                            builder->buildInterstitialSection(ads, nullptr),
                                                            builder->buildAppOpenSection(ads)});
    }
    // Null while no menu is open, which includes the time the password alert is still waiting.
    SettingsNavigationController* navigation() const {
        auto* menu = debugkit::DebugMenuManager::presentedMenu();
        return menu ? menu->findChild<SettingsNavigationController*>() : nullptr;
    }
    // Needs an open menu. The cast gives null when the screen on top is of another type, so the
    // event list screens are reached through navigation() instead.
    SettingsViewController* top() const {
        return qobject_cast<SettingsViewController*>(navigation()->topViewController());
    }
    QStringList headers() const {
        QStringList titles;
        auto configuration = top()->configuration();
        for (int section = 0; section < configuration->numberOfSections(); ++section)
            titles.append(configuration->headerTitle(section).value_or(QString()));
        return titles;
    }
    // The row of that title in the top screen.
    IndexPath find(const QString& title) const {
        // Searches section by section and returns the first match, so of two rows with the same
        // title only the earlier can be found. A missing title gives {-1, -1}.
        auto configuration = top()->configuration();
        for (int section = 0; section < configuration->numberOfSections(); ++section)
            for (int row = 0; row < configuration->numberOfRows(section); ++row)
                if (configuration->getCellModel({section, row})->title() == title)
                    return {section, row};
        return {-1, -1};
    }
    void tap(const QString& title) {
        // A failed QVERIFY2 returns from this helper only: the test is marked as failed, but the
        // calling slot goes on with its next line.
        const IndexPath path = find(title);
        QVERIFY2(path.section >= 0, qPrintable(title));
        // The click goes through the real cell widget at a fixed point near its left edge, so the
        // row's own mouse handling is exercised. Pending events are then processed before the
        // caller checks the outcome.
        QTest::mouseClick(top()->tableView()->cellForRow(path), Qt::LeftButton, {}, QPoint(40, 20));
        QCoreApplication::processEvents();
    }
    // For rows whose accessory is a switch; other accessories give null. The title must exist in
    // the top screen, as the result of find() is used unchecked.
    SettingsSwitch* toggle(const QString& title) {
        return qobject_cast<SettingsSwitch*>(top()->tableView()->cellForRow(find(title))->accessoryView());
    }
    // Pending events are handled first so that the picture shows the finished layout. It covers
    // the menu dialog alone, without the host's window behind it.
    void save(const QString& name) {
        QCoreApplication::processEvents();
        QVERIFY(debugkit::DebugMenuManager::presentedMenu()->grab().save(outputDir() + "/" + name));
    }
};

} // namespace

// Each slot builds its own Host for the run configuration it examines, and the checks go through
// the same dialogs, rows and switches a user would operate.
class TestDebugMenu : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void developMenuWithAdsSections() {
        Host host(corekit::RunConfig::develop);
        debugkit::FileEventTrail logger; // the host's file logger of a develop build
        // Both events are logged before the menu opens, because the current session screen takes
        // its items when the menu is built. The store is shared by the process, so anything logged
        // by an earlier slot would also raise the count of 2 expected below.
        logger.logEvent(eventtrail::UsageLoggerEvent::event("NoteSaveClick", {{"from", "new"}}));
        logger.logEvent(eventtrail::UsageLoggerEvent::event("AdShown", {{"place", "save_note"}}));
        host.openMenu();
        // Outside production the opener runs inside the call, so the menu can be checked without
        // waiting.
        QVERIFY(debugkit::DebugMenuManager::presentedMenu()); // no code asked outside production
        QVERIFY(host.navigation());
        host.navigation()->resize(390, 844);
        host.top()->loadViewIfNeeded();
        QCOMPARE(host.navigation()->titleLabel()->text(), QStringLiteral("Debug mode"));
        QCOMPARE(host.navigation()->rightButton()->text(), QStringLiteral("Готово"));
        // "General" is missing in develop; "Analytics" comes from DebugKit and the other three
        // sections from the host.
        QCOMPARE(host.headers(), (QStringList{"Analytics", "ADS", "Interstitial ads", "AppOpen ads"}));
        QCOMPARE(host.top()->configuration()->tableViewStyle(), TableViewStyle::insetGrouped);
        host.save("debug_menu_develop.png");

        // The toast switch needs no restart: the next capped request reads it.
        host.toggle("Show frequency cap toast")->click();
        QVERIFY(adskit::AdsMediatorDebugMenuSettings::shouldShowFrequencyCapToast());

        // The wait-time picker: "1m" selected, "1.5m" chosen, applied at once.
        host.tap("Next Interstitial wait time");
        QCOMPARE(host.navigation()->depth(), 2);
        QCOMPARE(host.navigation()->titleLabel()->text(), QStringLiteral("Next Interstitial wait time"));
        auto picker = host.top()->configuration();
        QCOMPARE(picker->headerTitle(0), std::optional<QString>("Periods"));
        QCOMPARE(picker->numberOfRows(0), 11);
        // The host cleared the stored frequency, so the row marked here is the default and not a
        // leftover choice.
        QCOMPARE(picker->getFirstSelectedObject()->title(), QStringLiteral("1m"));
        host.save("debug_menu_wait_time.png");
        host.tap("1.5m");
        // 1.5 minutes are 90 seconds. The setting and the running mediator are checked separately,
        // because storing the value alone would not prove that the wait in force has changed.
        QCOMPARE(adskit::AdsMediatorDebugMenuSettings::interstitialAdsFrequency(), 90.0);
        QCOMPARE(host.ads->interstitialAdsMediator().waitTime(), 90.0);
        host.navigation()->popViewController();

        // "Show Interstitial": the first request shows; after a close, the cap holds and says so.
        auto unit = std::static_pointer_cast<adskit::ScriptedInterstitialAdUnit>(
            host.interstitials.createdUnits()[0]);
        host.tap("Show Interstitial");
        QCOMPARE(unit->shownContexts(), QStringList{""});
        unit->close();
        host.timers->advance(std::chrono::milliseconds(0));
        // The clock stands still between showing and closing, so exactly 30 of the 90 seconds have
        // passed at the next request. That is too early: the list of showings keeps its single
        // entry and a toast reports the wait.
        host.clock->advance(30);
        host.tap("Show Interstitial");
        QCOMPARE(unit->shownContexts().size(), 1);
        auto* toast = host.top()->findChild<corekit::UIPaddingLabel*>();
        QVERIFY(toast);
        QCOMPARE(toast->text(), QStringLiteral("Next interstitial wait time:\n30 of 90 seconds passed"));
        host.save("debug_menu_cap_toast.png");

        // The event screens open from "Analytics".
        host.tap("Current session events");
        // Cast from the navigation's top controller directly, as top() looks only for settings
        // screens.
        QVERIFY(qobject_cast<debugkit::EventListViewController*>(host.navigation()->topViewController()));
        QCOMPARE(host.navigation()->titleLabel()->text(), QStringLiteral("Current"));
        auto* events =
            qobject_cast<debugkit::EventListViewController*>(host.navigation()->topViewController());
        QCOMPARE(events->dataSource().size(), 2); // this run's items when the menu was built
        host.save("debug_menu_current_events.png");
        host.navigation()->popViewController();

        host.navigation()->rightButton()->click(); // "Готово"
        // The dialog is deleted on close through the event loop, so the pointer turns null a
        // little later and the check has to wait for it.
        QTRY_VERIFY(!debugkit::DebugMenuManager::presentedMenu());
    }

    void productionAsksForTheCode() {
        Host host(corekit::RunConfig::production);
        // The code is set here because none is built in, and without one no entry can match. The
        // asking flag is shared by the process, so it is set explicitly and not assumed.
        debugkit::DebugMenuAccess::setAccessCode(QStringLiteral("Q7x2"));
        debugkit::DebugMenuAccess::setAskForCode(true);
        host.openMenu();
        // Right after the call neither menu nor alert exists, as the alert is queued for the next
        // turn of the event loop; the following line waits for it.
        QVERIFY(!debugkit::DebugMenuManager::presentedMenu());
        QTRY_VERIFY(debugkit::DebugMenuAccess::currentAlert());
        QTest::keyClicks(debugkit::DebugMenuAccess::currentAlert()->findChild<QLineEdit*>("passwordField"),
                         "Q7x2");
        debugkit::DebugMenuAccess::currentAlert()->findChild<QPushButton*>("debugAccessOk")->click();
        // OK closes the alert and only queues the opener, so the menu too appears after a wait.
        QTRY_VERIFY(debugkit::DebugMenuManager::presentedMenu());
        host.navigation()->resize(390, 844);
        host.top()->loadViewIfNeeded();
        QCOMPARE(host.headers(),
                 (QStringList{"General", "Analytics", "ADS", "Interstitial ads", "AppOpen ads"}));
        host.save("debug_menu_production.png");

        // Test ids read off in production, whatever was stored.
        adskit::AdsMediatorDebugMenuSettings::setShouldUseTestIdAds(true);
        // A new section is built because the open menu's row was created before the value was
        // stored.
        auto fresh = host.builder->buildAdsSection();
        QVERIFY(!std::dynamic_pointer_cast<SettingsCellSwitchProtocol>(fresh->cells().front())->isOn());

        // "Should ask password next time" off: the next opening needs no code.
        host.toggle("Should ask password next time")->click();
        QVERIFY(!debugkit::DebugMenuAccess::askForCode());
        host.navigation()->rightButton()->click();
        QTRY_VERIFY(!debugkit::DebugMenuManager::presentedMenu());
        // With the asking turned off the opener runs inside the call even in production, so the
        // check after it needs no waiting.
        host.openMenu();
        QVERIFY(debugkit::DebugMenuManager::presentedMenu());
        // The flag outlives this host, so it is put back for whatever runs later in the process.
        debugkit::DebugMenuAccess::setAskForCode(true);
    }

    void testIdCancelLeavesTheSwitchOff() {
        Host host(corekit::RunConfig::qa);
        QList<int> exits;
        // Confirming the alert ends in a call to the terminator. The replacement records the
        // status, so the test process survives and the number of calls can be counted.
        adskit::AdsDebugMenuActions::setTerminator([&](int status) { exits.append(status); });
        host.openMenu();
        host.navigation()->resize(390, 844);
        host.top()->loadViewIfNeeded();
        host.toggle("Use test id")->click();
        QMessageBox* alert = nullptr;
        // The alert may be parented to the window or to the menu, so both are searched. Assigning
        // inside the condition keeps the pointer found by the last successful try.
        QTRY_VERIFY(
            (alert = host.window.findChild<QMessageBox*>("testIdAlert")) != nullptr ||
            (alert = debugkit::DebugMenuManager::presentedMenu()->findChild<QMessageBox*>("testIdAlert")));
        QCOMPARE(alert->windowTitle(), QStringLiteral("Turning on test ids"));
        alert->findChild<QPushButton*>("testIdAlertCancel")->click();
        QCoreApplication::processEvents();
        // Cancelling must undo the switch on screen and store nothing. The key has to be absent,
        // not merely false, which works because the host cleared it at the start.
        QVERIFY(!host.toggle("Use test id")->isChecked());
        QVERIFY(!corekit::SettingsProvider::getAppSettings()->containsKey("debugMenu.shouldUseTestIdAds"));
        QVERIFY(exits.isEmpty());

        host.toggle("Use test id")->click();
        QTRY_VERIFY(
            (alert = debugkit::DebugMenuManager::presentedMenu()->findChild<QMessageBox*>("testIdAlert")) ||
            (alert = host.window.findChild<QMessageBox*>("testIdAlert")));
        alert->findChild<QPushButton*>("testIdAlertOk")->click();
        // After OK the setting is stored and the terminator has run exactly once, with status 0;
        // an entry left by the cancelled round would make the list longer.
        QVERIFY(adskit::AdsMediatorDebugMenuSettings::shouldUseTestIdAds());
        QCOMPARE(exits, QList<int>{0});
        // The recorder refers to a local list, so it must be removed before this slot returns.
        adskit::AdsDebugMenuActions::setTerminator(nullptr);
    }

    void releasedBuilderTogglesNothing() {
        Host host(corekit::RunConfig::qa);
        auto section = host.builder->buildAdsSection();
        // The section outlives its builder here. Flipping the row's switch must then do nothing
        // visible: no modal widget and no message box under the host's window, the only one this
        // test opens.
        host.builder.reset();
        auto row = std::dynamic_pointer_cast<SettingsCellSwitchProtocol>(section->cells().front());
        row->setIsOn(true);
        QCoreApplication::processEvents();
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(!host.window.findChild<QMessageBox*>());
    }

    void storedWaitTimeNotAChoice() {
        Host host(corekit::RunConfig::develop);
        // Stored after the host is built, since its constructor clears the frequencies. 20 seconds
        // match none of the picker's rows, and the screen is expected to mark "0s" instead of
        // leaving nothing selected.
        adskit::AdsMediatorDebugMenuSettings::setAppOpenAdsFrequency(20);
        auto section = host.builder->buildAppOpenSection(host.ads);
        // The picker is the second row of the section, so adding a row above it breaks this index.
        auto picker = std::dynamic_pointer_cast<SettingsCellDisclosureDetailProtocol>(section->cells().at(1));
        auto screen = std::dynamic_pointer_cast<SettingsViewController>(picker->viewController());
        QVERIFY(screen);
        QCOMPARE(screen->configuration()->getFirstSelectedObject()->title(), QStringLiteral("0s"));
        QCOMPARE(screen->navigationTitle(), std::optional<QString>("Next AppOpen wait time"));
    }
};

// Supplies main(), which creates the application object and runs the slots in the order they are
// declared. The class lives in a source file, so its generated moc code has to be included after
// it.
QTEST_MAIN(TestDebugMenu)
#include "tst_debug_menu.moc"
