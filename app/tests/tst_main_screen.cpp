// The main screen, the PIN lock screen and the launch logic wrapper inside the running app
// root: tabs, the add button and what the note screen returns, back handling, the post-start
// action, the PIN keypad and biometrics, and the host's events.
#include "app_models.h"
#include "screen_test.h"
#include "screen_items.h"
#include "tst_notes_support.h"
#include "ads/ads_plugin.h"
#include "navigation/navigator.h"
#include "navigation/route_arguments.h"
#include "repository/notes_model.h"
#include "secure_access/biometric_authentication.h"
#include "secure_access/secure_access_model.h"
#include "common/toast_host.h"
#include "main/diary/diary_tab_state.h"
#include "navigation/launch_screen_logic_wrapper.h"
#include "main/main_screen_controller.h"
#include "main/main_screen_dialogs.h"
#include "pin/pin_screen_controller.h"
#include "themes/theme_manager.h"
#include "widgets/pin/pin_controller.h"

#include <backup/logic/base/backup_process_state.h>
#include <backup/ui/model/auto_backup_model.h>
#include <backup/logic/backup_model.h>
#include <backup/ui/model/backup_reminder_model.h>
#include <backup/ui/screens/backup_flows.h>
#include <async/spawn.h>
#include <QQuickItem>
#include <QScopeGuard>
#include <QTest>
#include <time/clock.h>

using namespace diary;
using notes_test::key;
using notes_test::note;
using platform::testing::FakeHost;
using platform::testing::runTask;
using platform::testing::waitUntil;

namespace {

// Asks the service at every call instead of keeping a reference, so the tests and helpers below
// can use it anywhere without passing a navigator around.
Navigator& navigator()
{
    return NavigationService::navigator();
}

// One channel used in both directions: the tests script and count the calls the app makes on it,
// such as openExitScreen and showRating, and callAppSync sends the app events over it, such as
// onApplicationStarted.
const QString native = QString::fromLatin1(NativeInteraction::channelName);

// Counts the "time to back up" dialogs the main screen asks for; the others are the app's.
class CountingDialogs : public MainScreenDialogs {
public:
    // Takes the app's own dialogs, to which every request other than the backup question is handed
    // on.
    explicit CountingDialogs(std::shared_ptr<MainScreenDialogs> app)
        : m_app(std::move(app))
    {
    }
    // Counts and opens nothing. A real dialog would lie over the main screen and stand in the way
    // of the taps that follow, and the test has only to know that the question was asked.
    void showTimeToBackup() override { ++timeToBackupShown; }
    QCoro::Task<bool> showTemplateWhatsNew() override { return m_app->showTemplateWhatsNew(); }
    // One object serves several tests, so initCase() sets this back to 0; a count left by an
    // earlier test would otherwise make a check for exactly 1 fail.
    int timeToBackupShown = 0;

private:
    // Shared ownership: started() registers the counting object in place of this one, and the
    // reference held here keeps the app's implementation alive for the forwarded call.
    std::shared_ptr<MainScreenDialogs> m_app;
};

} // namespace

// The tests run against one app root in m_root and share its database, settings, host scripts and
// the PIN set in started(). initCase() brings back the route, the recorded calls and the dialog
// count, but not the rest, so a test that changes entries, theme, window size or a scripted answer
// has to put them back itself.
class TestMainScreen : public ScreenTest {
    Q_OBJECT
private Q_SLOTS:

    void tabs_data();
    void tabs();
    void backAction();
    void addButtonOpensNoteThenPinThenResultHandling();
    void addButtonOnCalendarDatesTheEntryAndFollowsItsDay();
    void timeToBackupRule_data();
    void timeToBackupRule();
    void postStartActionAndPermissionAskedOnce();
    void hiddenWindowStillGetsTheWorkAfterTheFirstFrame();
    void pinScreen_data();
    void pinScreen();
    void biometricsCountAsTheRightPin();
    void pinAsFirstRouteOpensItsNextRoute();
    void hostEventsOpenAtMostOneScreen();
    void timeToBackupNotNowLeavesTheEntryAWidgetOpened();
    void aFailingHandlerIsReported();
    void diaryTabSearch();
    void emptyDiaryHasNoSearch();
    void emptyDiaryTextBelowThePicture_data();
    void emptyDiaryTextBelowThePicture();
    void syncIcon_data();
    void syncIcon();

private:
    void started() override;
    void initCase() override;
    QQuickItem* page() const { return currentPage(root()); }
    // Searched from the root, not from page(), so the main page is found while another route lies
    // above it. Null as long as no main page is in the tree.
    MainScreenController* main() const;
    PinScreenController* pin() const;
    void backToMainAlone();
    void tap(const QString& name);
    // Events sent since the last clear, as "Name" or "Name {key = value}".
    QStringList events() const;
    void typePin(const QString& digits);

    // Also registered in the service locator; kept here so that tests can read the count.
    std::shared_ptr<CountingDialogs> m_dialogs;
};

// Looks the page up afresh at each call, because pushNamedAndRemoveUntil() replaces it and a
// stored pointer would then point at the old one. After such a push, wait until this is non-null
// before using the controller.
MainScreenController* TestMainScreen::main() const
{
    QQuickItem* mainPage = findItem(root(), "route:/main");
    return mainPage ? mainPage->property("controller").value<MainScreenController*>() : nullptr;
}

// Null until the lock's page exists, so tests wait for settled() && pin() before they type.
PinScreenController* TestMainScreen::pin() const
{
    QQuickItem* pinPage = findItem(root(), "route:/pin");
    return pinPage ? pinPage->property("controller").value<PinScreenController*>() : nullptr;
}

void TestMainScreen::started()
{
    auto& locator = platform::ServiceLocator::instance();
    // The app's dialogs are fetched before the next line registers the counter under the same
    // type. In the other order the locator would hand out the counter itself.
    m_dialogs = std::make_shared<CountingDialogs>(locator.get<MainScreenDialogs>());
    locator.registerSingleton<MainScreenDialogs>(m_dialogs, "MainScreenDialogs");
    m_root.host.serve(QString::fromLatin1(BiometricAuthentication::channelName));
    // The PIN that the tests type as the right one. hostEventsOpenAtMostOneScreen() depends on it
    // too, since the lock comes up on the app's return because a PIN is set.
    runTask(appModels().get<SecureAccessModel>()->setPin("2468"));
    const QString ads = QString::fromLatin1(AdsPlugin::channelName);
    m_root.host.serve(ads);
    // The main screen asks for consent and starts the ads as part of its opening, so these calls
    // get a plain null answer in every test.
    for (const char* method : {"requestConsent", "startAds", "showInterstitial"})
        m_root.host.script(ads, method, FakeHost::Answer::with(QCborValue(nullptr)));
}

// The order matters: coming back to the main screen may itself open a page and make host calls.
// Clearing afterwards keeps those out of what the test counts.
void TestMainScreen::initCase()
{
    backToMainAlone();
    m_root.host.clearCalls();
    m_dialogs->timeToBackupShown = 0;
}

void TestMainScreen::backToMainAlone()
{
    // When the main screen is already alone it is kept as it is, with its selected tab and search
    // mode. A test that leaves another tab selected therefore passes it on to the next one.
    if (navigator().depth() == 1 && navigator().topRouteName() == "/main") {
        QVERIFY(waitUntil([&] { return settled(); }));
        return;
    }
    // The predicate accepts no route, so every route goes and a new main page is left at depth 1.
    // The wait includes main(), as the new page's controller is what the tests use next.
    navigator().pushNamedAndRemoveUntil("/main", [](const Route&) { return false; });
    QVERIFY(waitUntil([&] { return settled() && main(); }));
}

// Looks in the page on top only, so a button of the main screen cannot be hit by mistake while
// another route covers it. A missing item is reported by its name. The failed check returns from
// this helper, not from the test that called it.
void TestMainScreen::tap(const QString& name)
{
    QQuickItem* target = findItem(page(), name);
    QVERIFY2(target, qPrintable(name));
    tapItem(m_root.view.get(), target);
}

QStringList TestMainScreen::events() const
{
    return m_root.trackedEvents();
}

// Gives the digits to the controller directly, without going through the keypad's keys. The lock
// is looked up again for each digit, so it must be open before the first one and still be in the
// tree at the last, including the fifth digit of "24689".
void TestMainScreen::typePin(const QString& digits)
{
    for (const QChar d : digits)
        pin()->pinController()->addSymbol(QString(d));
}

// The index is the tab's place in tabIds(). The diary row has index 0, which is also where a new
// main page starts, so tabs() treats it separately.
void TestMainScreen::tabs_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("pageName");
    QTest::newRow("calendar") << "tab:calendar" << 1 << "CalendarTabClick" << "calendarTab";
    QTest::newRow("insights") << "tab:insights" << 2 << "InsightsTabClick" << "insightsTab";
    QTest::newRow("settings") << "tab:settings" << 3 << "SettingsTabClick" << "settingsTab";
    QTest::newRow("diary") << "tab:diary" << 0 << "DiaryTabClick" << "diaryTab";
}

void TestMainScreen::tabs()
{
    QFETCH(QString, tab);
    QFETCH(int, index);
    QFETCH(QString, event);
    QFETCH(QString, pageName);
    // A tap on the diary tab shows nothing if that tab is already selected, so this row first goes
    // to insights. That happens before clearCalls(), which keeps anything the move sends out of
    // the events checked below.
    if (index == 0)
        main()->tabTapped(2);
    m_root.host.clearCalls();
    tap(tab);
    QCOMPARE(main()->selectedTabIndex(), index);
    QVERIFY(waitUntil([&] { return events().contains(event); }));
    QQuickItem* tabPage = findItem(page(), pageName);
    QVERIFY2(tabPage && tabPage->isVisible(), qPrintable(pageName));
    // The diary tab stays underneath whatever is selected.
    QVERIFY(findItem(page(), "diaryTab"));
    // Fixes the order behind the indexes: calendar at 1, insights at 2, settings at 3, and diary
    // at 0 as the one that back returns to.
    QCOMPARE(main()->tabIds(), QStringList({"diary", "calendar", "insights", "settings"}));
}

// Back is used three times, each time with less left to undo: from the calendar to the diary tab,
// from search to the plain list, and then out of the app. The order is needed, as the exit is
// expected only once the first two have nothing left to do.
void TestMainScreen::backAction()
{
    main()->tabTapped(1);
    m_root.host.clearCalls();
    // True means that the press was taken, here by the main screen changing its tab and not by a
    // route being popped.
    QVERIFY(navigator().handleBack());
    QCOMPARE(main()->selectedTabIndex(), 0);
    QVERIFY(waitUntil([&] { return events().contains("CalendarScreenBack"); }));

    main()->setIsSearchMode(true);
    QVERIFY(navigator().handleBack());
    QCOMPARE(main()->isSearchMode(), false);
    QVERIFY(waitUntil([&] { return events().contains("DiarySearchBack"); }));
    // Neither of the first two presses may have asked for the exit screen; this has to be checked
    // before the third one does.
    QVERIFY(m_root.host.calls(native, "openExitScreen").isEmpty());

    // With the diary tab selected and search off, back goes to the host, which is asked once for
    // its exit screen. The main route stays, at depth 1.
    QVERIFY(navigator().handleBack());
    QVERIFY(waitUntil([&] { return m_root.host.calls(native, "openExitScreen").size() == 1; }));
    QCOMPARE(navigator().topRouteName(), QStringLiteral("/main"));
    QCOMPARE(navigator().depth(), 1);
}

void TestMainScreen::addButtonOpensNoteThenPinThenResultHandling()
{
    // Five entries in all: the time-to-backup dialog is due after the note screen.
    auto& notes = *appModels().get<NotesModel>();
    runTask(notes.clearDatabase());
    for (int i = 1; i <= 5; ++i)
        runTask(notes.addNote(note(-1, key(2024, 3, i))));

    tap("btn:addNote");
    QVERIFY(waitUntil([&] { return navigator().topRouteName() == "/note" && settled(); }));
    QVERIFY(waitUntil([&] { return events().contains("AddNoteButtonClick from=diary"); }));
    // From the diary tab the note screen gets no arguments at all, in contrast to the calendar
    // tab, where the day is passed along.
    QCOMPARE(navigator().routes().back().settings.arguments, QVariant());

    // Popping with this value plays the part of the note screen's own return. It asks for the lock
    // while the fifth entry makes the backup question due, so the two compete and their order can
    // be seen.
    MainScreenResults results;
    results.dateTime = QDateTime(QDate(2024, 3, 9), QTime(10, 0));
    results.shouldShowPinScreen = true;
    navigator().pop(QVariant::fromValue(results));
    // The lock comes first; nothing opens above it.
    QVERIFY(waitUntil([&] { return navigator().topRouteName() == "/pin" && settled() && pin(); }));
    QVERIFY(m_root.passTime(std::chrono::milliseconds(500))); // a while with nothing to wait for: nothing may open above the lock in it
    QCOMPARE(navigator().topRouteName(), QStringLiteral("/pin"));
    // Still 0 while the lock is up: the question waits for the PIN and is neither lost nor shown
    // over the lock. After typePin() below it must come, and just once.
    QCOMPARE(m_dialogs->timeToBackupShown, 0);

    typePin("2468");
    QVERIFY(waitUntil([&] { return navigator().topRouteName() == "/main"; }));
    QVERIFY(waitUntil([&] { return m_dialogs->timeToBackupShown == 1; }));
    runTask(notes.clearDatabase());
}

void TestMainScreen::addButtonOnCalendarDatesTheEntryAndFollowsItsDay()
{
    main()->tabTapped(1);
    // Midnight on purpose: if the new entry took over the selected date's time as well, it would
    // be 00:00 and not the time of day checked below.
    const QDateTime third(QDate(2024, 5, 3), QTime(0, 0));
    main()->setSelectedDate(third);
    QVERIFY(waitForStillPicture(m_root.view.get())); // the calendar tab is in
    m_root.host.clearCalls();
    tap("btn:addNote");
    QVERIFY2(waitUntil([&] { return navigator().topRouteName() == "/note" && settled(); }),
             qPrintable(navigator().topRouteName()));
    QVERIFY(waitUntil([&] { return events().contains("AddNoteButtonClick from=calendar"); }));
    const auto arguments = navigator().routes().back().settings.arguments.value<NoteScreenArguments>();
    QVERIFY(arguments.dateTime.has_value());
    // The day comes from the calendar and the time from the clock. With 3 May selected and the
    // test run at 14:20, the entry is dated 3 May 2024, 14:20; five seconds are allowed for
    // opening the screen.
    QCOMPARE(arguments.dateTime->date(), third.date());
    QVERIFY(qAbs(arguments.dateTime->time().secsTo(QTime::currentTime())) < 5);
    QVERIFY(arguments.isReadMode);

    MainScreenResults results;
    results.dateTime = QDateTime(QDate(2024, 5, 7), QTime(9, 30));
    navigator().pop(QVariant::fromValue(results));
    // The calendar moves to the returned moment with its time, from 3 May 00:00 to 7 May 09:30.
    // This value is also what the second half of the test expects to find unchanged.
    QVERIFY(waitUntil([&] { return main()->selectedDate() == results.dateTime && settled(); }));

    // Anything else than a result changes nothing.
    tap("btn:addNote");
    QVERIFY(waitUntil([&] { return navigator().topRouteName() == "/note" && settled(); }));
    navigator().pop(QStringLiteral("not a result"));
    QVERIFY(m_root.passTime(std::chrono::milliseconds(400))); // a while with nothing to wait for: nothing may change in it
    QCOMPARE(main()->selectedDate(), results.dateTime);
    QCOMPARE(navigator().topRouteName(), QStringLiteral("/main"));
    // Leaves the diary tab selected, because backToMainAlone() keeps a main page that is already
    // alone and the next test would otherwise begin on the calendar.
    main()->tabTapped(0);
}

// The rows sit on both sides of the first limit: four entries do not bring the question, five do,
// and so do ten. Automatic backup silences it even at five.
void TestMainScreen::timeToBackupRule_data()
{
    QTest::addColumn<int>("entries");
    QTest::addColumn<bool>("autoBackup");
    QTest::addColumn<bool>("shown");
    QTest::newRow("none") << 0 << false << false;
    QTest::newRow("four") << 4 << false << false;
    QTest::newRow("five") << 5 << false << true;
    QTest::newRow("ten") << 10 << false << true;
    QTest::newRow("five, automatic backup on") << 5 << true << false;
}

void TestMainScreen::timeToBackupRule()
{
    QFETCH(int, entries);
    QFETCH(bool, autoBackup);
    QFETCH(bool, shown);
    auto& notes = *appModels().get<NotesModel>();
    runTask(notes.clearDatabase());
    for (int i = 1; i <= entries; ++i)
        runTask(notes.addNote(note(-1, key(2024, 1, i))));
    QVERIFY2(appModels().has<backup::AutoBackupModel>(), "the app's start provides the backup models");
    runTask(appModels().get<backup::AutoBackupModel>()->setAutoBackupEnabled(autoBackup));
    // The rule is asked directly with the app's models, so no screen has to open and the counting
    // dialogs play no part.
    QCOMPARE(MainScreenController::shouldShowTimeToBackupDialog(appModels()), shown);
    // The setting and the entries outlive this row. Automatic backup left on would keep the
    // question from any later test that expects it.
    runTask(appModels().get<backup::AutoBackupModel>()->setAutoBackupEnabled(false));
    runTask(notes.clearDatabase());
}

void TestMainScreen::postStartActionAndPermissionAskedOnce()
{
    const QString notifications = QString::fromLatin1(NotificationsPlugin::channelName);
    // A denied status is what makes the main screen ask for the permission, and the request is
    // then refused. The status stays denied for the second opening too, so that only the app's own
    // memory of having asked can hold back another request.
    m_root.host.script(notifications, "getNotificationPermissionStatus", FakeHost::Answer::with(QString("denied")));
    m_root.host.script(notifications, "requestNotificationsPermission", FakeHost::Answer::with(false));
    for (int opening = 0; opening < 2; ++opening) {
        m_root.host.clearCalls();
        navigator().pushNamedAndRemoveUntil("/main", [](const Route&) { return false; });
        // Started after the push, so the measured time can come out a little short of the full
        // delay; the check below therefore accepts 190 ms for 200.
        QElapsedTimer clock;
        clock.start();
        QVERIFY(waitUntil([&] { return !m_root.host.calls(native, "getGrantedPermissions").isEmpty(); }));
        // The rating request is the post-start action of a plain opening, 200 ms after the frame.
        QVERIFY2(clock.elapsed() >= 190, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(waitUntil([&] { return !m_root.host.calls(native, "showRating").isEmpty(); }));
        if (opening == 0)
            QVERIFY(waitUntil([&] { return !m_root.host.calls(notifications, "requestNotificationsPermission").isEmpty(); }));
        else
            QVERIFY(m_root.passTime(std::chrono::milliseconds(1000))); // a while with nothing to wait for: no second request may go out in it
        // The calls are cleared at the top of each round, so the counts are per opening: 1 for the
        // first, 0 for the second.
        QCOMPARE(m_root.host.calls(notifications, "requestNotificationsPermission").size(), opening == 0 ? 1 : 0);
        QVERIFY(!m_root.host.calls(QString::fromLatin1(AdsPlugin::channelName), "startAds").isEmpty());
    }
    // Host scripts stay in force after the test, so the main screens opened by later tests are
    // told the permission is there.
    m_root.host.script(notifications, "getNotificationPermissionStatus", FakeHost::Answer::with(QString("authorized")));
}

// The work after the first frame waits for the window to draw the main screen; a window that
// draws nothing (hidden at start) gets it a second later, with the earlier days and the ads.
void TestMainScreen::hiddenWindowStillGetsTheWorkAfterTheFirstFrame()
{
    // Hidden before the push, so that the new main page gets no frame drawn and the work has to
    // start by the other way.
    m_root.view->hide();
    m_root.host.clearCalls();
    navigator().pushNamedAndRemoveUntil("/main", [](const Route&) { return false; });
    QElapsedTimer clock;
    clock.start();
    // The outcome is kept and checked only after show(). A failed QVERIFY here would return at
    // once and leave the window hidden for all the tests after this one.
    const bool ran = waitUntil([&] { return !m_root.host.calls(native, "getGrantedPermissions").isEmpty(); }, 5000);
    const qint64 after = clock.elapsed();
    m_root.view->show();
    QVERIFY(ran);
    // The lower limit shows that the work came by the delayed way and not by a frame; 900 ms
    // leaves some room under the one second, as the clock starts after the push.
    QVERIFY2(after >= 900, qPrintable(QString::number(after)));
    QVERIFY(!m_root.host.calls(QString::fromLatin1(AdsPlugin::channelName), "startAds").isEmpty());
    QVERIFY(NotesModel::instance().isComplete());
}

void TestMainScreen::pinScreen_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("unlocks");
    QTest::newRow("right") << "2468" << true;
    QTest::newRow("wrong") << "1357" << false;
    // The fourth digit completes the right PIN, so the 9 must neither be added nor turn the result
    // into a wrong one.
    QTest::newRow("a fifth digit is ignored") << "24689" << true;
}

void TestMainScreen::pinScreen()
{
    QFETCH(QString, typed);
    QFETCH(bool, unlocks);
    navigator().pushNamed("/pin");
    QVERIFY(waitUntil([&] { return settled() && pin(); }));
    // The back gesture does nothing on the lock.
    QVERIFY(navigator().handleBack());
    QCOMPARE(navigator().topRouteName(), QStringLiteral("/pin"));
    QVERIFY(!findItem(page(), "pinForgotLink")->isEnabled());

    typePin(typed);
    if (unlocks) {
        QVERIFY(waitUntil([&] { return navigator().topRouteName() == "/main"; }));
        // The lock was pushed over the main screen, so unlocking takes it away and leaves the main
        // screen that was there, not a second one.
        QCOMPARE(navigator().depth(), 1);
        return;
    }
    QVERIFY(waitUntil([&] { return findItem(root(), "toast:fail") != nullptr; }));
    // The four wrong digits are still there when the message appears; the keypad empties a moment
    // later by itself. The next lines delete a digit in that gap and still expect the length to
    // reach 0 within a second.
    QCOMPARE(pin()->pinController()->length(), 4);
    pin()->pinController()->deleteSymbol(); // does not stop the reset
    QVERIFY(waitUntil([&] { return pin()->pinController()->length() == 0; }, 1000));
    QCOMPARE(navigator().topRouteName(), QStringLiteral("/pin"));
    // Toasts live outside the route, so going back to the main screen would not remove this one,
    // and a later search for "toast:fail" could find it.
    ToastHost::instance().dismissAll();
}

void TestMainScreen::biometricsCountAsTheRightPin()
{
    auto* secure = appModels().get<SecureAccessModel>();
    // The preference and both host answers have to be in place before the push, since the lock
    // turns to biometrics by itself on opening. No digit is typed in this first half, so the
    // host's yes alone unlocks.
    runTask(secure->setBiometricLoginEnabled(true));
    m_root.host.script(native, "canAuthenticateWithBiometric", FakeHost::Answer::with(true));
    m_root.host.script(QString::fromLatin1(BiometricAuthentication::channelName), "authenticate",
                       FakeHost::Answer::with(true));
    navigator().pushNamed("/pin");
    QVERIFY(waitUntil([&] { return navigator().topRouteName() == "/main" && navigator().depth() == 1; }));

    // A device that cannot check hides the key and switches the preference off.
    m_root.host.script(native, "canAuthenticateWithBiometric", FakeHost::Answer::with(false));
    navigator().pushNamed("/pin");
    QVERIFY(waitUntil([&] { return settled() && pin(); }));
    // The controller learns that the device cannot check from a host answer, hence the wait. The
    // stored preference is off by then as well, and the PIN still opens the lock.
    QVERIFY(waitUntil([&] { return !pin()->useBiometricLogin(); }));
    QCOMPARE(secure->biometricLoginEnabled(), false);
    typePin("2468");
    QVERIFY(waitUntil([&] { return navigator().topRouteName() == "/main"; }));
}

void TestMainScreen::pinAsFirstRouteOpensItsNextRoute()
{
    // Here the lock is the whole stack, with nothing beneath it to return to, so it has to open a
    // screen itself. The first half names that screen in the arguments; the second gives none and
    // expects the main screen.
    navigator().pushNamedAndRemoveUntil("/pin", [](const Route&) { return false; },
                                        QVariant::fromValue(PinScreenArguments::thenRoute("/themes")));
    QVERIFY(waitUntil([&] { return settled() && pin(); }));
    typePin("2468");
    QVERIFY(waitUntil([&] { return navigator().topRouteName() == "/themes"; }));
    // Depth 1 shows that the next route took the lock's place. Had it been pushed on top, back
    // would lead to the lock again.
    QCOMPARE(navigator().depth(), 1);

    navigator().pushNamedAndRemoveUntil("/pin", [](const Route&) { return false; });
    QVERIFY(waitUntil([&] { return settled() && pin(); }));
    typePin("2468");
    QVERIFY(waitUntil([&] { return navigator().topRouteName() == "/main" && main(); }));
    QCOMPARE(navigator().depth(), 1);
}

void TestMainScreen::hostEventsOpenAtMostOneScreen()
{
    // The app comes back with a PIN set: one lock, however many wrappers hear it.
    navigator().pushNamed("/pin");
    QVERIFY(waitUntil([&] { return settled() && pin(); }));
    typePin("2468");
    QVERIFY(waitUntil([&] { return navigator().topRouteName() == "/main" && settled(); }));
    // Without a live wrapper no one would hear the host's events, and the checks that nothing
    // opens would pass without proving anything.
    QVERIFY(LaunchScreenLogicWrapper::liveCount() >= 1);
    m_root.host.callAppSync(native, "onApplicationStarted");
    QVERIFY(waitUntil([&] { return navigator().topRouteName() == "/pin" && settled(); }));
    // The main screen and one lock over it. The same depth is expected after the three further
    // events sent below while the lock is up.
    QCOMPARE(navigator().depth(), 2);
    m_root.host.callAppSync(native, "onApplicationStarted");
    m_root.host.callAppSync(native, "onNotificationClicked", QStringLiteral(R"({"nextScreen":"/themes"})"));
    m_root.host.callAppSync(native, "onMoodAppWidgetClicked", 4);
    QVERIFY(m_root.passTime(std::chrono::milliseconds(100))); // a while with nothing to wait for: nothing may open above the lock in it
    QCOMPARE(navigator().depth(), 2);
    typePin("2468");
    // The unlocked screen is the main one: the reminder and the mood that arrived during the lock
    // have not opened theirs.
    QVERIFY(waitUntil([&] { return navigator().topRouteName() == "/main" && settled(); }));

    // A reminder names a screen: pushed once; the same reminder again opens nothing.
    m_root.host.callAppSync(native, "onNotificationClicked", QStringLiteral(R"({"nextScreen":"/themes"})"));
    QVERIFY(waitUntil([&] { return navigator().topRouteName() == "/themes" && settled(); }));
    QCOMPARE(navigator().depth(), 2);
    // The themes screen is already on top, so the second reminder for it must leave the depth at 2
    // and not stack another copy.
    m_root.host.callAppSync(native, "onNotificationClicked", QStringLiteral(R"({"nextScreen":"/themes"})"));
    QVERIFY(m_root.passTime(std::chrono::milliseconds(100))); // a while with nothing to wait for: nothing may open in it
    QCOMPARE(navigator().depth(), 2);
    navigator().pop();
    QVERIFY(waitUntil([&] { return settled(); }));

    // The widget's mood opens one new entry with that mood; over the note screen, nothing.
    m_root.host.callAppSync(native, "onMoodAppWidgetClicked", 4);
    QVERIFY(waitUntil([&] { return navigator().topRouteName() == "/note" && settled(); }));
    const auto arguments = navigator().routes().back().settings.arguments.value<NoteScreenArguments>();
    // The number sent by the widget reaches the note screen as the entry's mood. The next event
    // carries null and comes while that entry is open, so it must leave the entry alone.
    QCOMPARE(arguments.mood, std::optional<int>(4));
    m_root.host.callAppSync(native, "onMoodAppWidgetClicked", QCborValue(nullptr));
    QVERIFY(m_root.passTime(std::chrono::milliseconds(100))); // a while with nothing to wait for: nothing may open in it
    QCOMPARE(navigator().depth(), 2);
}

// The widget opens an entry while "time to back up" is up: Not now closes the question, and the
// entry stays open.
void TestMainScreen::timeToBackupNotNowLeavesTheEntryAWidgetOpened()
{
    ModelScope& models = appModels();
    QVERIFY2(models.has<backup::BackupModel>(), "the app's start provides the backup models");
    bool answered = false;
    // Started as a separate coroutine so the test can go on while the question waits for its
    // answer. The lambda captures nothing and takes parameters instead: the lambda object is gone
    // after this statement, whereas parameters live in the coroutine's frame. They are references,
    // so `answered` must outlast the coroutine, which the wait further down sees to.
    platform::spawn([](ModelScope& models, bool& answered) -> QCoro::Task<void> {
        // Named, not a braced temporary in the co_await: GCC 12 destroys such a temporary twice.
        backup::BackupModels given{models.get<backup::BackupModel>(), models.get<backup::AutoBackupModel>(),
                                   models.get<backup::BackupReminderModel>()};
        co_await backup::showTimeToBackupDialog(std::move(given));
        answered = true;
    }(models, answered));
    QVERIFY(waitForDialog(root(), "backupData"));

    m_root.host.callAppSync(native, "onMoodAppWidgetClicked", 3);
    QVERIFY(waitUntil([&] { return navigator().topRouteName() == "/note" && settled(); }));
    // The id tells this entry from any other note route. Comparing names alone would not notice if
    // the entry had been closed and another one opened in its place.
    const int entry = navigator().topRouteId();
    // The question still shows over the entry.
    QQuickItem* dialog = topDialog(root());
    QVERIFY(dialog);
    QCOMPARE(dialog->objectName(), QStringLiteral("dialog:backupData"));
    tapItem(m_root.view.get(), findItem(dialog, "btn:notNow"));

    QVERIFY(waitUntil([&] { return answered; }));
    QVERIFY(waitUntil([&] { return !topDialog(root()) && settled(); }));
    // Not now is given while a route opened after the dialog is on top. Closing the question must
    // not pop that route, so the id, the page and the depth are all checked.
    QCOMPARE(navigator().topRouteId(), entry);
    QCOMPARE(page()->objectName(), QStringLiteral("route:/note"));
    QCOMPARE(navigator().depth(), 2);
}

void TestMainScreen::aFailingHandlerIsReported()
{
    // The payload is plain text where a JSON object is expected. The error must end up in the log
    // with its reason, and the screen must stay where it is.
    m_root.host.callAppSync(native, "onNotificationClicked", QStringLiteral("not an object"));
    QVERIFY(waitUntil([&] { return !m_root.host.calls(AppRootFixture::loggingChannel, "logException").isEmpty(); }));
    const QCborMap report = m_root.host.calls(AppRootFixture::loggingChannel, "logException").first().arguments.toMap();
    QVERIFY(report.value(QStringLiteral("message")).toString().contains("not a JSON object"));
    QCOMPARE(navigator().topRouteName(), QStringLiteral("/main"));
    ToastHost::instance().dismissAll();
}

void TestMainScreen::diaryTabSearch()
{
    auto& notes = *appModels().get<NotesModel>();
    runTask(notes.clearDatabase());
    // Two entries of which one matches, so that a count of 1 below shows the filter at work and
    // not simply the whole diary.
    runTask(notes.addNote(note(-1, key(2024, 6, 1), QStringLiteral("Morning walk"))));
    runTask(notes.addNote(note(-1, key(2024, 6, 2), QStringLiteral("Rainy day"))));
    auto* tab = findItem(page(), "diaryTab");
    auto* state = tab->property("state").value<DiaryTabState*>();
    // The list has to have taken in the new entries first, because a diary without entries has no
    // search button to tap.
    QVERIFY(waitUntil([&] { return findItem(page(), "dayPreviewList") != nullptr; }));
    m_root.host.clearCalls();

    tap("btn:search");
    QVERIFY(main()->isSearchMode());
    QVERIFY(waitUntil([&] { return events().contains("DiarySearchClick"); }));
    // The picture folds away and the keyboard's field has the focus: no bars meanwhile.
    QVERIFY(waitUntil([&] { auto* p = findItem(page(), "themePicture"); return !p || p->height() == 0; }));
    QVERIFY(waitUntil([&] { return !main()->areBarsVisible(); }));
    // Meanwhile the results' parts are made once out of sight, before the first key.
    auto* warmUp = tab->findChild<QQuickItem*>(QStringLiteral("searchPartsWarmUp"));
    QVERIFY(warmUp);
    QVERIFY(waitUntil([&] {
        auto* parts = warmUp->property("item").value<QQuickItem*>();
        return parts && parts->findChild<QQuickItem*>(QStringLiteral("searchWarmUpList"));
    }));

    // Written in capitals while the entry says "walk": the search does not mind the case.
    state->setQuery(QStringLiteral("WALK"));
    QVERIFY(waitUntil([&] { return findItem(page(), "searchResultsList") != nullptr; }));
    // The list is looked up again in each round, as it may be made anew while the results change,
    // and its count follows the query with a delay.
    QVERIFY(waitUntil([&] {
        auto* list = findItem(page(), "searchResultsList");
        return list && list->property("count").toInt() == 1;
    }));
    tap("btn:clearSearch");
    // Clearing empties the query but stays in search mode, unlike back further down, which leaves
    // search and empties the query in one press.
    QCOMPARE(state->query(), QString());
    QVERIFY(main()->isSearchMode());
    QVERIFY(waitUntil([&] { return events().contains("DiarySearchClear"); }));

    state->setQuery(QStringLiteral("nothing like this"));
    QVERIFY(navigator().handleBack());
    QVERIFY(!main()->isSearchMode());
    QCOMPARE(state->query(), QString());
    QVERIFY(waitUntil([&] { return findItem(page(), "dayPreviewList") != nullptr; }));
    // The picture had folded to a height of 0 for the search; more than 100 means that it has
    // opened again before the screenshot is taken.
    QVERIFY(waitUntil([&] { auto* p = findItem(page(), "themePicture"); return p && p->height() > 100; }));
    saveScreenshot(m_root.view.get(), "main_screen_diary_tab");
    runTask(notes.clearDatabase());
}

void TestMainScreen::emptyDiaryHasNoSearch()
{
    runTask(appModels().get<NotesModel>()->clearDatabase());
    // The button goes once the page has taken in the emptied database, so its absence is waited
    // for and not checked at once.
    QVERIFY(waitUntil([&] { auto* b = findItem(page(), "btn:search"); return !b; }));
    QVERIFY(waitUntil([&] { return findItem(page(), "emptyDataState") || !findItem(page(), "dayPreviewList"); }));
    saveScreenshot(m_root.view.get(), "main_screen_empty_diary");
}

// The two phone widths test the wrapping of the text, the wide window tests the limit on the
// picture's width, and the dark row repeats the phone's layout in another theme.
void TestMainScreen::emptyDiaryTextBelowThePicture_data()
{
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QString>("theme");
    QTest::newRow("phone") << QSize(390, 844) << "pink";
    QTest::newRow("phone dark") << QSize(390, 844) << "pink_dark";
    QTest::newRow("smallest") << QSize(360, 640) << "pink";
    QTest::newRow("wide") << QSize(1000, 640) << "pink";
}

void TestMainScreen::emptyDiaryTextBelowThePicture()
{
    QFETCH(QSize, window);
    QFETCH(QString, theme);
    // Kept for the end of the test, which puts back the window's size and the theme, both shared
    // with the other tests.
    const QSize before = m_root.view->size();
    runTask(ThemeManager::instance().setTheme(theme));
    runTask(appModels().get<NotesModel>()->clearDatabase());
    m_root.view->resize(window);
    QQuickItem* title = nullptr;
    QVERIFY(waitUntil([&] { return (title = findItem(page(), "emptyTitle")) != nullptr; }));
    QQuickItem* subtitle = findItem(page(), "emptySubtitle");
    QQuickItem* picture = findItem(page(), "themePicture");
    QQuickItem* content = findItem(page(), "diaryContent");
    QVERIFY(subtitle && picture && content);
    // The resize reaches the items with a later layout pass. Measured before the content has the
    // new width, the rectangles below would still belong to the old window.
    QVERIFY(waitUntil([&] { return picture->height() > 100 && content->width() == window.width(); }));
    saveScreenshot(m_root.view.get(), QStringLiteral("main_screen_empty_diary_%1x%2_%3")
                                          .arg(window.width())
                                          .arg(window.height())
                                          .arg(theme));

    // The three items may have different parents, so their rectangles are brought into the
    // window's coordinates before they are compared.
    const QRectF pictureRect = picture->mapRectToScene(picture->boundingRect());
    const QRectF titleRect = title->mapRectToScene(title->boundingRect());
    const QRectF subtitleRect = subtitle->mapRectToScene(subtitle->boundingRect());
    // Both texts whole, below the picture, in reading order, inside the window's width.
    QVERIFY2(titleRect.top() >= pictureRect.bottom(),
             qPrintable(QStringLiteral("title at %1, picture ends at %2").arg(titleRect.top()).arg(pictureRect.bottom())));
    QVERIFY(subtitleRect.top() >= titleRect.bottom());
    // A margin of 16 at each side: in the 390 wide window the title has to lie between 16 and 374.
    QVERIFY(titleRect.left() >= 16 && titleRect.right() <= window.width() - 16);
    // A wide window keeps a phone's picture: the text under it is in view, not below the fold.
    QQuickItem* image = picture->childItems().value(0);
    QVERIFY(image && image->width() <= 390);
    // Only the wide window must show the whole title without scrolling. On a phone the text may
    // begin lower, which is why the check of the scrollable height below applies to every row.
    if (window.width() > 390)
        QVERIFY2(titleRect.bottom() <= window.height(),
                 qPrintable(QStringLiteral("title ends at %1").arg(titleRect.bottom())));
    if (window.width() <= 390)
        QVERIFY(subtitle->property("lineCount").toInt() >= 2);
    QCOMPARE(title->property("truncated").toBool(), false);
    // The whole text can be scrolled to: the view's content reaches past the subtitle.
    auto* flick = content->property("item").value<QQuickItem*>();
    QVERIFY(flick);
    // The rectangle is as high as the whole content, not just the visible part, so its bottom is
    // how far one can scroll. A subtitle that ends beyond it could never be brought fully into
    // view.
    QVERIFY(flick->mapRectToScene(QRectF(0, 0, flick->width(), flick->property("contentHeight").toReal())).bottom() >=
            subtitleRect.bottom());
    m_root.view->resize(before);
    runTask(ThemeManager::instance().setTheme(QStringLiteral("pink")));
}

// Each row is a change from one state to another, since the same new state can act differently:
// success after progress shows for a second, success straight after an error hides the icon at
// once.
void TestMainScreen::syncIcon_data()
{
    using backup::BackupProcessState;
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<int>("hiddenAfterMs"); // -1: stays; 0: hidden at once
    QTest::newRow("running") << backup::indexOf(BackupProcessState::success)
                             << backup::indexOf(BackupProcessState::inProgress) << "progress" << -1;
    QTest::newRow("finished") << backup::indexOf(BackupProcessState::inProgress)
                              << backup::indexOf(BackupProcessState::success) << "success" << 1000;
    QTest::newRow("failed") << backup::indexOf(BackupProcessState::inProgress)
                            << backup::indexOf(BackupProcessState::errorNoInternet) << "error" << 3000;
    QTest::newRow("error straight to success") << backup::indexOf(BackupProcessState::errorUnknown)
                                               << backup::indexOf(BackupProcessState::success) << "success" << 0;
}

void TestMainScreen::syncIcon()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, symbol);
    QFETCH(int, hiddenAfterMs);
    // The icon's time on the test clock.
    auto timers = std::make_shared<platform::ManualTimerSource>();
    // Installed before the state is made, so that the timers it starts run on this clock and the
    // seconds pass without waiting.
    platform::TimerSource::install(timers);
    // A guard, because a failed check and the early return below both leave the function before
    // its end. It is declared before the state, so the state is destroyed first, while the manual
    // clock is still installed.
    const auto restore = qScopeGuard([] { platform::TimerSource::install(nullptr); });
    DiaryTabState state;
    state.onBackupStateChanged(from, to);
    QCOMPARE(state.syncSymbol(), symbol);
    QCOMPARE(state.showSyncIcon(), hiddenAfterMs != 0);
    // Rows with -1 and 0 have no time to measure and end here; the comparison above has already
    // told the icon that stays from the one that is hidden.
    if (hiddenAfterMs <= 0)
        return;
    // Tests the limit to the millisecond. For 1000, the icon must still show at 999 and be gone at
    // 1000.
    timers->advance(std::chrono::milliseconds(hiddenAfterMs - 1));
    QVERIFY(state.showSyncIcon());
    timers->advance(std::chrono::milliseconds(1));
    QVERIFY(!state.showSyncIcon());
}

// Supplies main(). The class is declared in a .cpp with Q_OBJECT, so the generated moc file has to
// be included after it.
QTEST_MAIN(TestMainScreen)
#include "tst_main_screen.moc"
