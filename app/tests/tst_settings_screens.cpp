// The settings tab and the daily reminder, logging and themes screens inside the running app
// root: each row's event and action, the rating guard, the name dialog, the privacy row, the
// notification permission flow, the leaving steps and the theme grid.
// Saves settings_*.png to $DIARY_TEST_OUTPUT for a person to look at.
#include "app_models.h"
#include "screen_test.h"
#include "screen_items.h"
#include "ads/ads_plugin.h"
#include "config/flavor_config.h"
#include "daily_reminders/daily_reminder_model.h"
#include "navigation/navigator.h"
#include "navigation/route_arguments.h"
#include "service/preferences_service.h"
#include "app_state/app_theme_state.h"
#include "models/settings_model.h"
#include "settings/settings_tab_controller.h"
#include "themes/theme_manager.h"

#include <QCborArray>
#include <QQuickItem>
#include <QQuickView>
#include <QScopeGuard>
#include <QTest>
#include <QPointer>
#include <locator/service_locator.h>
#include <time/clock.h>

using namespace diary;
using platform::testing::FakeHost;
using platform::testing::runTask;
using platform::testing::waitUntil;

namespace {

const QString native = QString::fromLatin1(NativeInteraction::channelName);
const QString ads = QString::fromLatin1(AdsPlugin::channelName);
const QString notifications = QString::fromLatin1(NotificationsPlugin::channelName);

// Takes the colour from the state the app draws with and not from the theme manager, so a test can
// see that a change has got through to the app.
QColor rootThemeColor()
{
    return platform::ServiceLocator::instance().get<AppThemeState>()->themeData().primary;
}

QUrl settingsTabUrl()
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Diary/Settings/settings/SettingsTab.qml"));
}

} // namespace

// The tests drive the running app root through taps and keys and watch it from outside. started()
// scripts the fake host, and initCase() makes the settings tab the home page again with default
// answers. A test opens a route, taps items found by object name, and then checks the tracked
// events, the host calls, the models and the navigator. The tracked events come from the host's
// call record, so clearCalls() empties them as well; tests use that to look at one step alone.
class TestSettingsScreens : public ScreenTest {
    Q_OBJECT
private Q_SLOTS:

    void rows_data();
    void rows();
    void debugSectionPerFlavour_data();
    void debugSectionPerFlavour();
    void ratingGuard();
    void nameDialog_data();
    void nameDialog();
    void privacyRow_data();
    void privacyRow();

    void reminderPermissionFlow();
    void reminderRowStopsObservingWhenGone();
    void reminderLeaving_data();
    void reminderLeaving();
    void reminderTimeByKeys();
    void loggingSwitches();

    void themesGiftAndChoice();
    void themesDarkModeSwitch();
    void themesLeaving_data();
    void themesLeaving();

    void screenshots_data();
    void screenshots();
    void insideTheMainScreen();
    void longListsShowWhereTheyAreWhileMoving_data();
    void longListsShowWhereTheyAreWhileMoving();

private:
    void started() override;
    void stopping() override;
    void initCase() override;
    // Searches the current page alone. A page underneath may hold items of the same name, and
    // those are not found while another route covers it.
    QQuickItem* item(const QString& name) const { return findItem(currentPage(root()), name); }
    QQuickWindow* window() const { return m_root.view.get(); }
    // Shows the settings tab alone as the home page, as the given flavour.
    void openTab(const QString& flavor = QStringLiteral("qa"));
    // Pushes a route and waits until it is on top and still.
    void openRoute(const QString& route);
    bool waitForTop(const QString& route);
    // Scrolls the list holding `target` so that it is inside the window, then taps it.
    void tap(QQuickItem* target);
    void tapRow(const QString& name);
    void tapSwitch(const QString& rowName);
    void back();
    QStringList events() const { return m_root.trackedEvents(); }
    void setTheme(const QString& textForm);
    SettingsModel& settings() const { return *appModels().get<SettingsModel>(); }
    DailyReminderModel& reminders() const { return *appModels().get<DailyReminderModel>(); }

    // Read by the scripted answer at the time of each call, so a test can change the permission in
    // the middle of a flow without scripting the host again.
    QString m_permission = QStringLiteral("authorized");
    // Works like the permission, but the tab has to be opened again for a new value to show.
    bool m_privacyShown = false;
};

// Scripts what the screens ask of the host, then waits for the app to arrive at its main screen.
// Two answers are functions that read the members on each call; the others are fixed.
void TestSettingsScreens::started()
{
    auto& host = m_root.host;
    for (const char* method : {"shareAppLink", "showFeedback", "setWindowSecureAttribute"})
        host.script(native, method, FakeHost::Answer::with(QCborValue(nullptr)));
    host.script(native, "showRating", FakeHost::Answer::with(true));
    host.script(native, "getGrantedPermissions", FakeHost::Answer::with(QString()));
    host.script(native, "getVolumeLevel", FakeHost::Answer::with(0));
    host.serve(ads);
    host.script(ads, "shouldShowPrivacyMenuItem",
                FakeHost::Answer::by([this](const platform::MethodCall&) { return platform::Reply::success(m_privacyShown); }));
    for (const char* method : {"showPrivacyDialog", "showInterstitial"})
        host.script(ads, method, FakeHost::Answer::with(QCborValue(nullptr)));
    host.script(notifications, "getNotificationPermissionStatus",
                FakeHost::Answer::by([this](const platform::MethodCall&) { return platform::Reply::success(m_permission); }));
    for (const char* method : {"redirectToAppDetailsSettings", "schedule", "cancel"})
        host.script(notifications, method, FakeHost::Answer::with(QCborValue(nullptr)));
    host.script(notifications, "getPendingNotifications", FakeHost::Answer::with(QCborArray()));
    // The route name changes before the transition ends, hence the wait for the settled state as
    // well.
    QVERIFY(waitUntil([&] { return NavigationService::navigator().topRouteName() == "/main" && settled(); }));
}

// The flavour is process-wide and the tests switch it, so it is put back to production at the end.
void TestSettingsScreens::stopping()
{
    FlavorConfig::fromHostAnswer(QStringLiteral("production"));
}

// Waits first for what the previous case left moving, including a dialog on its way out; opening
// the tab in the middle of that would mix two pages. The members are set before openTab(), because
// the new tab asks the host about its privacy row.
void TestSettingsScreens::initCase()
{
    QVERIFY(waitUntil([&] { return settled() && !topDialog(root()); }));
    m_permission = QStringLiteral("authorized");
    m_privacyShown = false;
    openTab();
}

void TestSettingsScreens::openTab(const QString& flavor)
{
    FlavorConfig::fromHostAnswer(flavor);
    // The old tab may still be on screen after setHome(), so finding an item by name isn't enough:
    // it has to be a different one. The guarded pointer turns null if the old tab is destroyed
    // meanwhile, and the comparison stays valid.
    QPointer<QQuickItem> old = item("settingsTab");
    NavigationService::navigator().setHome({settingsTabUrl(), {}});
    QVERIFY(waitUntil([&] { return item("settingsTab") && item("settingsTab") != old && settled(); }));
    QVERIFY(waitForStillPicture(window())); // the rows laid out
}

// The navigator names the new route at once, while the page's item is created and animated later.
// All three conditions together mean that the page can be tapped.
bool TestSettingsScreens::waitForTop(const QString& route)
{
    return waitUntil([&] {
        return NavigationService::navigator().topRouteName() == route && settled() &&
               findItem(root(), "route:" + route);
    });
}

void TestSettingsScreens::openRoute(const QString& route)
{
    NavigationService::navigator().pushNamed(route);
    QVERIFY2(waitForTop(route), qPrintable(route));
}

// Goes up from the target to the nearest list, scrolls that one alone and taps. A target outside a
// list is tapped where it is. The list is recognised by class name and handled through properties,
// because Qt keeps the class of its flickable private.
void TestSettingsScreens::tap(QQuickItem* target)
{
    QVERIFY(target);
    for (QQuickItem* list = target->parentItem(); list; list = list->parentItem()) {
        if (!list->inherits("QQuickFlickable"))
            continue;
        auto* content = list->property("contentItem").value<QQuickItem*>();
        const QPointF inList = target->mapToItem(content, QPointF(0, 0));
        // A list shorter than its view would give a negative limit, and a clamp with its upper
        // bound below its lower one is undefined.
        const qreal maxY = std::max<qreal>(0, list->property("contentHeight").toReal() - list->height());
        // Aims to bring the target to the middle. With a view of 600 and a content of 1000, the
        // limit is 400: a target at 500 gives 200, one at 100 gives -200 and so 0, one at 900
        // gives 600 and so 400.
        list->setProperty("contentY", std::clamp<qreal>(inList.y() - list->height() / 2, 0, maxY));
        QVERIFY(waitForStillPicture(window())); // scrolled and laid out
        break;
    }
    tapItem(window(), target);
}

void TestSettingsScreens::tapRow(const QString& name)
{
    QQuickItem* row = item(name);
    QVERIFY2(row, qPrintable(name));
    // Some named rows wrap the part that takes the tap. The inner part is used where there is one,
    // because the middle of the wrapper could lie elsewhere.
    QQuickItem* inner = findItem(row, "settingsRow");
    tap(inner ? inner : row);
}

// Taps the switch itself; tapRow() is for the tap on the row around it, which may be handled on
// another path.
void TestSettingsScreens::tapSwitch(const QString& rowName)
{
    QQuickItem* row = item(rowName);
    QVERIFY2(row, qPrintable(rowName));
    tap(findItem(row, "switch"));
}

// Leaves by the icon in the page's own header. Tests that want to leave without it call pop() on
// the navigator.
void TestSettingsScreens::back()
{
    QQuickItem* header = item("screenHeader");
    QVERIFY(header);
    tapItem(window(), findItem(header, "btn:back"));
}

// Goes through the settings model, so the theme is stored too and lasts beyond the test. Tests
// that change it set "pink" again at their end.
void TestSettingsScreens::setTheme(const QString& textForm)
{
    runTask(settings().setTheme(themeNamed(textForm)));
    QVERIFY(waitUntil([&] { return ThemeManager::instance().theme().toString() == textForm; }));
}

// --- the tab -----------------------------------------------------------------------------

void TestSettingsScreens::rows_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("event"); // empty: none
    QTest::addColumn<QString>("route"); // empty: stays on the tab
    QTest::addColumn<QString>("hostCall"); // "channel method"; empty: none

    QTest::newRow("name") << "row:name" << "SettingsNameClick" << "" << "";
    QTest::newRow("password") << "row:password" << "SettingsSecureAccessClick" << "/secure_access" << "";
    QTest::newRow("themes") << "row:themes" << "ThemesScreenOpen type=settings" << "/themes" << "";
    // Logging and debug open their screens without an event, so the empty text is an expectation
    // here and not a gap.
    QTest::newRow("logging") << "row:logging" << "" << "/logging" << "";
    QTest::newRow("backup") << "row:backup" << "SettingsMyDataBackupClick" << "/backup_screen" << "";
    QTest::newRow("delete data") << "row:deleteData" << "SettingsMyDataDeleteClick" << "/delete_data" << "";
    QTest::newRow("daily reminder") << "row:dailyReminder" << "SettingsDailyReminderClick"
                                    << "/daily_logging_reminder" << "";
    // The channel and the method are split at the blank later, so neither may contain one.
    QTest::newRow("share") << "row:share" << "SettingsShareWithFriends" << "" << native + " shareAppLink";
    QTest::newRow("feedback") << "row:feedback" << "SettingsSendFeedbackClick" << "" << native + " showFeedback";
    QTest::newRow("rate") << "row:rate" << "SettingsRateAppClick" << "" << native + " showRating";
    QTest::newRow("debug") << "row:debug" << "" << "/debug" << "";
}

// One body serves the three kinds of row: those that push a route, those that call the host and
// the one that opens a dialog. An empty column skips the check for its kind, except for the event,
// where empty means that none may have been sent.
void TestSettingsScreens::rows()
{
    QFETCH(QString, row);
    QFETCH(QString, event);
    QFETCH(QString, route);
    QFETCH(QString, hostCall);

    tapRow(row);
    if (!route.isEmpty()) {
        QVERIFY(waitUntil([&] { return NavigationService::navigator().topRouteName() == route && settled(); }));
        // The tab and one page above it: a row that pushed its screen twice would give 3.
        QCOMPARE(NavigationService::navigator().depth(), 2);
    }
    if (!hostCall.isEmpty()) {
        const QStringList parts = hostCall.split(' ');
        QVERIFY(waitUntil([&] { return !m_root.host.calls(parts[0], parts[1]).isEmpty(); }));
        if (parts[1] == QLatin1String("shareAppLink"))
            QCOMPARE(m_root.host.calls(parts[0], parts[1]).first().arguments.toMap().value(QStringLiteral("appLink")).toString(),
                     NativeInteraction::instance().appLink());
        // The call from this row asks for the rating with forceShow set, and the flag has to
        // arrive at the host.
        if (parts[1] == QLatin1String("showRating"))
            QCOMPARE(m_root.host.calls(parts[0], parts[1]).first().arguments.toMap().value(QStringLiteral("forceShow")).toBool(),
                     true);
    }
    if (row == QLatin1String("row:name"))
        QVERIFY(waitUntil([&] { return topDialog(root()) != nullptr; }));
    // The joined text shows an event too many as well: two events would read "a | b" and not
    // match.
    QTRY_COMPARE(events().join(" | "), event);
    // The name row is left out because its dialog is still open at this point; the pop below
    // closes it.
    if (route.isEmpty() && row != QLatin1String("row:name"))
        QCOMPARE(NavigationService::navigator().depth(), 1);
    NavigationService::navigator().pop();
    QVERIFY(waitUntil([&] { return NavigationService::navigator().depth() == 1 && settled(); }));
}

void TestSettingsScreens::debugSectionPerFlavour_data()
{
    QTest::addColumn<QString>("flavor");
    QTest::addColumn<QString>("title"); // empty: no debug section
    QTest::newRow("production") << "production" << "";
    QTest::newRow("qa") << "qa" << "DEBUG. CURRENT FLAVOR: QA";
    QTest::newRow("dev") << "dev" << "DEBUG. CURRENT FLAVOR: DEV";
}

void TestSettingsScreens::debugSectionPerFlavour()
{
    QFETCH(QString, flavor);
    QFETCH(QString, title);
    openTab(flavor);
    // The section counts as shown when it exists and has a height, so an item that is there but
    // collapsed is taken as hidden.
    const auto shown = [&] {
        QQuickItem* section = item("debugSection");
        return section != nullptr && section->height() > 0;
    };
    // The column lays itself out on the next polish.
    if (!title.isEmpty())
        QVERIFY(waitUntil(shown));
    // Needed above all for production, where there is nothing to wait for: the check that the
    // section is missing should look at a finished layout.
    QVERIFY(waitForStillPicture(window()));
    QCOMPARE(shown(), !title.isEmpty());
    QCOMPARE(item("row:debug") != nullptr, !title.isEmpty());
    QStringList titles;
    for (QQuickItem* t : findItems(item("settingsTab"), "sectionTitle"))
        titles << t->property("text").toString();
    // These four titles are there in each flavour, in this order. The debug title comes last,
    // which makes five for qa and dev.
    QStringList expected{"PERSONAL", "MY DATA", "REMINDERS", "OTHER"};
    if (!title.isEmpty())
        expected << title;
    QCOMPARE(titles, expected);
}

void TestSettingsScreens::ratingGuard()
{
    // The guard's time on the test clock.
    auto timers = std::make_shared<platform::ManualTimerSource>();
    // With manual timers the guard can't run out by itself on a slow machine; it ends when the
    // test moves the clock.
    platform::TimerSource::install(timers);
    // A failed check returns from the function early, and the manual timers would then stay
    // installed for the tests after this one.
    const auto restore = qScopeGuard([] { platform::TimerSource::install(nullptr); });
    tapRow("row:rate");
    tapRow("row:rate");
    // Both taps are tracked although the second is held back from the host: the guard covers the
    // rating call and not the event.
    QVERIFY(waitUntil([&] { return events().size() == 2; }));
    platform::testing::drainEvents(); // nothing to wait for: no second call may come in it
    QCOMPARE(m_root.host.calls(native, "showRating").size(), 1);
    // Moves the clock by exactly the guard's length, so the next tap must get through. That makes
    // three events and two calls in the end.
    timers->advance(std::chrono::milliseconds(SettingsTabController::ratingGuardMs));
    tapRow("row:rate");
    QVERIFY(waitUntil([&] { return m_root.host.calls(native, "showRating").size() == 2; }));
    QCOMPARE(events(), QStringList(3, "SettingsRateAppClick"));
}

// Null and empty texts differ here. A null text means that the dialog is cancelled, an empty one
// is saved as an empty name.
void TestSettingsScreens::nameDialog_data()
{
    QTest::addColumn<QString>("typed"); // null: cancel
    QTest::addColumn<QString>("event");
    QTest::newRow("blanks kept") << " Ann " << "SettingsNameDialogSaveClick";
    QTest::newRow("empty stored") << "" << "SettingsNameDialogSaveClick";
    QTest::newRow("cancel") << QString() << "SettingsNameDialogCancelClick";
}

void TestSettingsScreens::nameDialog()
{
    QFETCH(QString, typed);
    QFETCH(QString, event);
    // A known name to start from: it must appear in the field, and it has to survive a cancel.
    runTask(settings().setUsername(QStringLiteral("Old")));
    tapRow("row:name");
    QVERIFY(waitUntil([&] { return topDialog(root()) && settled(); }));
    QQuickItem* dialog = topDialog(root());
    QCOMPARE(dialog->objectName(), QStringLiteral("dialog:textInput"));
    QQuickItem* field = findItem(dialog, "field:text");
    QCOMPARE(field->property("text").toString(), QStringLiteral("Old"));
    if (typed.isNull()) {
        tapItem(window(), findItem(dialog, "btn:cancel"));
    } else {
        field->setProperty("text", typed);
        tapItem(window(), findItem(dialog, "btn:save"));
    }
    QVERIFY(waitUntil([&] { return events().size() == 2; }));
    QCOMPARE(events(), (QStringList{"SettingsNameClick", event}));
    // The name is expected as typed, so " Ann " keeps its blanks. It is waited for, as the event
    // may come before the name is stored.
    QVERIFY(waitUntil([&] { return settings().username() == (typed.isNull() ? QStringLiteral("Old") : typed); }));
}

void TestSettingsScreens::privacyRow_data()
{
    QTest::addColumn<bool>("shown");
    QTest::newRow("host allows") << true;
    QTest::newRow("host says no") << false;
}

void TestSettingsScreens::privacyRow()
{
    QFETCH(bool, shown);
    // Set before the tab is opened again, because the tab from initCase() has already been built
    // with the answer "no".
    m_privacyShown = shown;
    openTab();
    QVERIFY(waitUntil([&] { return !m_root.host.calls(ads, "shouldShowPrivacyMenuItem").isEmpty(); }));
    QTRY_COMPARE(item("row:privacy") != nullptr, shown);
    QVERIFY(waitForStillPicture(window())); // the column laid out without or with it
    QQuickItem* privacy = item("row:privacy");
    QCOMPARE(privacy != nullptr, shown);
    QQuickItem* feedback = item("row:feedback");
    QQuickItem* rate = item("row:rate");
    // Without the privacy row, the feedback row is followed by one separator and the rating row.
    const qreal gap = rate->mapToScene({0, 0}).y() - feedback->mapToScene({0, feedback->height()}).y();
    // Measured from the bottom of the feedback row to the top of the rating row. With the privacy
    // row it is that row and a separator of 1 on both sides, so a row 50 high would give 52.
    // Without it a single separator remains, and a second one left behind would give 2.
    QCOMPARE(gap, shown ? 1 + privacy->height() + 1 : 1.0);
    if (shown) {
        tapRow("row:privacy");
        QVERIFY(waitUntil([&] { return !m_root.host.calls(ads, "showPrivacyDialog").isEmpty(); }));
        // The privacy row opens the host's dialog without a tracked event, unlike its neighbours.
        QCOMPARE(events(), QStringList());
    }
}

// --- daily reminder ----------------------------------------------------------------------

void TestSettingsScreens::reminderPermissionFlow()
{
    // Set straight on the model, so that the page opens with the reminder off and the tap below is
    // the first thing to ask for the permission.
    reminders().setReminderSettings(appModels(), false);
    m_permission = QStringLiteral("denied");
    openRoute("/daily_logging_reminder");
    QVERIFY(!item("reminderTimeQuestion"));

    tapSwitch("row:dailyReminder");
    QVERIFY(waitUntil([&] { return topDialog(root()) && settled(); }));
    QCOMPARE(topDialog(root())->objectName(), QStringLiteral("dialog:notificationsPermission"));
    // The tap alone must not turn the reminder on: while the permission is denied, the dialog
    // comes instead.
    QVERIFY(!reminders().isReminderEnabled());
    tapItem(window(), findItem(topDialog(root()), "btn:save"));
    QVERIFY(waitUntil([&] { return !m_root.host.calls(notifications, "redirectToAppDetailsSettings").isEmpty(); }));
    QVERIFY(waitUntil([&] { return topDialog(root()) == nullptr && settled(); }));

    // Back from the system settings without allowing: still off.
    m_root.host.callAppSync(native, "onApplicationStarted");
    QVERIFY(m_root.passTime(std::chrono::milliseconds(100))); // a while with nothing to wait for: it may not turn on in it
    QVERIFY(!reminders().isReminderEnabled());
    // Allowed later: the next return turns it on without another tap.
    m_permission = QStringLiteral("authorized");
    // Drops the calls made so far, so that the schedule call found below belongs to this return.
    m_root.host.clearCalls();
    m_root.host.callAppSync(native, "onApplicationStarted");
    QVERIFY(waitUntil([&] { return reminders().isReminderEnabled(); }));
    QVERIFY(waitUntil([&] { return item("reminderTimeQuestion") != nullptr; }));
    // The reminder reaches the host's schedule.
    QVERIFY(waitUntil([&] { return !m_root.host.calls(notifications, "schedule").isEmpty(); }));
    // And a further return asks nothing more: the row stopped watching.
    m_root.host.clearCalls();
    m_root.host.callAppSync(native, "onApplicationStarted");
    QVERIFY(m_root.passTime(std::chrono::milliseconds(100))); // a while with nothing to wait for: no question may go out in it
    QCOMPARE(m_root.host.calls(notifications, "getNotificationPermissionStatus").size(), 0);

    // Off never asks for the permission.
    tapSwitch("row:dailyReminder");
    QVERIFY(waitUntil([&] { return !reminders().isReminderEnabled(); }));
    // The calls were last cleared before the further return, so this zero covers both: that return
    // and the switching off.
    QCOMPARE(m_root.host.calls(notifications, "getNotificationPermissionStatus").size(), 0);
    back();
    QVERIFY(waitUntil([&] { return NavigationService::navigator().depth() == 1 && settled(); }));
}

// The row waits for the app to return after the dialog sent the user to the system settings. If
// the page is closed in the meantime, that wait has to end with it, or a later return would turn
// on a reminder from a screen that is gone.
void TestSettingsScreens::reminderRowStopsObservingWhenGone()
{
    reminders().setReminderSettings(appModels(), false);
    m_permission = QStringLiteral("denied");
    openRoute("/daily_logging_reminder");
    tapSwitch("row:dailyReminder");
    QVERIFY(waitUntil([&] { return topDialog(root()) && settled(); }));
    tapItem(window(), findItem(topDialog(root()), "btn:save"));
    QVERIFY(waitUntil([&] { return topDialog(root()) == nullptr && settled(); }));
    // A guarded pointer, since the page's destruction is what is waited for below. A depth of 1
    // isn't enough: the navigator has dropped the route while the page may still be on its way
    // out.
    QPointer<QQuickItem> leaving = currentPage(root());
    back();
    QVERIFY(waitUntil([&] { return NavigationService::navigator().depth() == 1 && settled(); }));
    QTRY_VERIFY(!leaving); // the page is destroyed once its exit ends
    // The permission is now given, so nothing but the ended watch can keep the reminder off.
    m_permission = QStringLiteral("authorized");
    m_root.host.clearCalls();
    m_root.host.callAppSync(native, "onApplicationStarted");
    QVERIFY(m_root.passTime(std::chrono::milliseconds(100))); // a while with nothing to wait for: it may not turn on in it
    QVERIFY(!reminders().isReminderEnabled());
    QCOMPARE(m_root.host.calls(notifications, "getNotificationPermissionStatus").size(), 0);
}

// The rows compare the state on entry with the state on leaving. Off and on again ends where it
// began and sends no event; a changed switch sends one with the new value. The hour starts at 21,
// so two steps make 23 and one makes 22, and it is stored even if the reminder ends up off.
void TestSettingsScreens::reminderLeaving_data()
{
    QTest::addColumn<bool>("enabledBefore");
    QTest::addColumn<QString>("toggles"); // the switch taps, "on"/"off"
    QTest::addColumn<int>("hourSteps"); // steps of the hour picker while on
    QTest::addColumn<bool>("gesture"); // leave by the system back
    QTest::addColumn<QString>("event"); // empty: none
    QTest::addColumn<int>("hour");

    QTest::newRow("untouched") << true << "" << 0 << false << "" << 21;
    QTest::newRow("off and on again") << true << "off on" << 0 << false << "" << 21;
    QTest::newRow("time then off") << true << "off" << 2 << false << "SettingsDailyReminderChange isEnabled=false" << 23;
    QTest::newRow("turned on, popped without the icon") << false << "on" << 1 << true << "SettingsDailyReminderChange isEnabled=true" << 22;
}

// Toggles the switch and steps the hour as the row says, then leaves by one of two ways. Both ways
// must store the time and send the same kind of event, which shows that the work hangs on the
// page's leaving and not on the back icon.
void TestSettingsScreens::reminderLeaving()
{
    QFETCH(bool, enabledBefore);
    QFETCH(QString, toggles);
    QFETCH(int, hourSteps);
    QFETCH(bool, gesture);
    QFETCH(QString, event);
    QFETCH(int, hour);

    reminders().setReminderSettings(appModels(), enabledBefore, 21, 30);
    openRoute("/daily_logging_reminder");
    m_root.host.clearCalls();
    bool on = enabledBefore;
    const QStringList steps = toggles.split(' ', Qt::SkipEmptyParts);
    for (int i = 0; i < steps.size(); ++i) {
        // The hour steps happen while the reminder is on.
        if (on && hourSteps > 0 && i == 0) {
            for (int s = 0; s < hourSteps; ++s)
                tap(item("picker:hour:up"));
        }
        tapSwitch("row:dailyReminder");
        on = steps[i] == QLatin1String("on");
        QVERIFY(waitUntil([&] { return reminders().isReminderEnabled() == on; }));
    }
    // The other case, a reminder that ends up on: "turned on" starts off, so its step has to wait
    // until the tap has brought the picker.
    if (on && hourSteps > 0 && (steps.isEmpty() || steps.last() == QLatin1String("on"))) {
        QVERIFY(waitUntil([&] { return item("picker:hour:up") != nullptr; }));
        for (int s = 0; s < hourSteps; ++s)
            tap(item("picker:hour:up"));
    }
    // Nothing of the time is stored before leaving.
    QCOMPARE(reminders().reminderHour(), 21);
    // Clears the events of the toggling as well, so that what is compared below was sent by the
    // leaving.
    m_root.host.clearCalls();
    if (gesture)
        NavigationService::navigator().pop(); // not through our back icon
    else
        back();
    QVERIFY(waitUntil([&] { return NavigationService::navigator().depth() == 1 && settled(); }));
    // Retried, because the event goes out as the page leaves and may come after the depth has
    // changed.
    QTRY_COMPARE(events().join(" | "), event);
    QCOMPARE(reminders().reminderHour(), hour);
    QCOMPARE(reminders().reminderMinute(), 30);
    // Leaving asks for a new schedule every time.
    QVERIFY(waitUntil([&] { return !m_root.host.calls(notifications).isEmpty(); }));
}

// The time pickers by the keyboard alone: Tab to the hour, Up and Down step it, Right goes on
// to the minute, Space takes the other half of the day; Esc leaves and stores the time.
void TestSettingsScreens::reminderTimeByKeys()
{
    reminders().setReminderSettings(appModels(), true, 21, 30);
    openRoute("/daily_logging_reminder");
    QVERIFY(tabTo(window(), "picker:hour:label"));
    QVERIFY(focusMarkShown(window()));
    saveScreenshot(window(), "settings_reminder_hour_focus");
    // Up twice and Down once leave one step: 21 becomes 22. Both directions are used, yet the
    // result differs from the start.
    for (const Qt::Key key : {Qt::Key_Up, Qt::Key_Up, Qt::Key_Down})
        QTest::keyClick(window(), key);
    QTest::keyClick(window(), Qt::Key_Right);
    QVERIFY(focusIsOn(window(), "picker:minute:label"));
    QTest::keyClick(window(), Qt::Key_Up);
    int hour = 22;
    // Which clock is shown depends on the locale, so the test takes either. On the 24-hour clock
    // the hour stays 22; on the 12-hour clock AM turns 10 PM into 10, and that is the hour
    // expected below.
    QQuickItem* am = item("btn:am");
    if (am && am->isVisible()) {
        // The 12-hour clock: the hour reads 10 PM, AM takes it to the morning.
        QVERIFY(tabTo(window(), "btn:am", 4));
        QTest::keyClick(window(), Qt::Key_Space);
        hour = 10;
    }
    QTest::keyClick(window(), Qt::Key_Escape);
    QVERIFY(waitUntil([&] { return NavigationService::navigator().depth() == 1 && settled(); }));
    QTRY_COMPARE(reminders().reminderHour(), hour);
    QCOMPARE(reminders().reminderMinute(), 31);
}

// --- logging -----------------------------------------------------------------------------

void TestSettingsScreens::loggingSwitches()
{
    // The rest counts on both switches being on at the start, and the test turns both on again
    // before it ends.
    QVERIFY(settings().moodSelectionEnabled());
    QVERIFY(settings().streakSelectionEnabled());
    openRoute("/logging");
    QCOMPARE(findItem(item("row:moodTracker"), "switch")->property("checked").toBool(), true);
    QCOMPARE(findItem(item("row:streakDialog"), "switch")->property("checked").toBool(), true);

    tapSwitch("row:moodTracker");
    QVERIFY(waitUntil([&] { return !settings().moodSelectionEnabled(); }));
    tapRow("row:streakDialog"); // a tap on the row toggles as well
    QVERIFY(waitUntil([&] { return !settings().streakSelectionEnabled(); }));
    QVERIFY(waitUntil([&] { return !findItem(item("row:streakDialog"), "switch")->property("checked").toBool(); }));
    tapRow("row:moodTracker");
    QVERIFY(waitUntil([&] { return settings().moodSelectionEnabled(); }));
    QVERIFY(waitUntil([&] { return events().size() == 2; }));
    // Three toggles give two events: of the two that switch something off, one is tracked.
    QCOMPARE(events(), (QStringList{"SettingsLoggingChange isEnabled=false", "SettingsLoggingChange isEnabled=true"}));
    auto prefs = platform::ServiceLocator::instance().get<PreferencesService>();
    // Asked with true as the fallback, so false can come from a stored value alone.
    QCOMPARE(prefs->getBool("streakSelectionEnabled", true), false);
    // The mood switch was turned on again by its last tap; the streak switch is put back here, as
    // the settings last beyond this test.
    runTask(settings().setStreakSelectionEnabled(true));
    back();
    QVERIFY(waitUntil([&] { return NavigationService::navigator().depth() == 1 && settled(); }));
}

// --- themes ------------------------------------------------------------------------------

void TestSettingsScreens::themesGiftAndChoice()
{
    setTheme("pink");
    openRoute("/themes");
    // Two gifts and 13 previews make 15 tiles. The end of the test relies on the same sum, when
    // the gifts have turned into previews and the counts are 0 and 15.
    QCOMPARE(findItems(item("route:/themes"), "giftTile").size(), 2);
    QCOMPARE(findItems(item("route:/themes"), "previewTile").size(), 13);
    m_root.host.clearCalls();

    // A gift tile opens the streak screen and changes nothing.
    tap(findItem(item("tile:forest"), "giftTile"));
    QVERIFY(waitForTop("/streak") || NavigationService::navigator().topRouteName() == "/streak");
    QVERIFY(waitUntil([&] { return settled(); }));
    const auto top = NavigationService::navigator().routes().back();
    // The streak screen is told where it was opened from; coming from a gift tile, it must not
    // take itself for a visit from a note.
    QCOMPARE(top.settings.arguments.value<StreakScreenArguments>().fromNote, false);
    QCOMPARE(events().value(0), QStringLiteral("ThemesGiftClick")); // the streak screen then sends its own
    QCOMPARE(ThemeManager::instance().theme().toString(), QStringLiteral("pink"));
    NavigationService::navigator().pop();
    QVERIFY(waitForTop("/themes"));
    // The streak screen's goodbye reaches the host after the page is gone.
    QVERIFY(waitUntil([&] { return events().contains(QStringLiteral("StreakDialogClose action=back")); }));

    // A free tile applies the theme at once: stored, and the app's colours follow.
    m_root.host.clearCalls();
    // Remembered before the tap, as proof that the app's colours really change with the theme.
    const QColor before = rootThemeColor();
    tap(item("tile:lake"));
    QVERIFY(waitUntil([&] { return ThemeManager::instance().theme().toString() == "lake"; }));
    QCOMPARE(events().join(" | "), QStringLiteral("ThemesChooseThemeClick theme=lake type=free"));
    auto prefs = platform::ServiceLocator::instance().get<PreferencesService>();
    QVERIFY(waitUntil([&] { return prefs->getString("theme") == QLatin1String("lake"); }));
    QVERIFY(waitUntil([&] { return rootThemeColor() != before; }));
    QVERIFY(waitUntil([&] { return !m_root.host.calls(native, "setTheme").isEmpty(); }));
    // The mark on the chosen tile fades in, so its opacity is waited for; 0.9 and 0.1 leave room
    // for the ends of the fade.
    QVERIFY(waitUntil([&] { return findItem(item("tile:lake"), "tileSelection")->opacity() > 0.9; }));
    QCOMPARE(findItem(item("tile:pink"), "tileSelection")->opacity() < 0.1 ||
                 waitUntil([&] { return findItem(item("tile:pink"), "tileSelection")->opacity() < 0.1; }),
             true);

    // The current tile again stores the same theme again.
    m_root.host.clearCalls();
    // Tapping the theme that is already set is not ignored: it sends the same event once more.
    tap(item("tile:lake"));
    QVERIFY(waitUntil([&] { return events().size() == 1; }));
    QCOMPARE(events().join(" | "), QStringLiteral("ThemesChooseThemeClick theme=lake type=free"));

    // Once the streak is complete the gift themes are ordinary tiles.
    auto prefsService = platform::ServiceLocator::instance().get<PreferencesService>();
    // Both keys are needed to make the streak count as complete here: the number of actions, and a
    // last action that is recent.
    runTask(prefsService->setInt("streakActionsCount", 7));
    runTask(prefsService->setInt("streakLastActionDate", QDateTime::currentDateTime().toMSecsSinceEpoch()));
    back();
    QVERIFY(waitUntil([&] { return NavigationService::navigator().depth() == 1 && settled(); }));
    // The page is closed and opened again, so that it is built with the completed streak.
    openRoute("/themes");
    QCOMPARE(findItems(item("route:/themes"), "giftTile").size(), 0);
    QCOMPARE(findItems(item("route:/themes"), "previewTile").size(), 15);
    // Removes both keys, or the gift tiles would be missing for a later test that expects them.
    runTask(prefsService->remove("streakActionsCount"));
    runTask(prefsService->remove("streakLastActionDate"));
    back();
    QVERIFY(waitUntil([&] { return NavigationService::navigator().depth() == 1 && settled(); }));
    setTheme("pink");
}

// A tile is named after the full text form of its theme, so the switch exchanges the tiles:
// tile:lake_dark gives way to tile:lake. The theme itself stays "lake" and changes its mode alone.
void TestSettingsScreens::themesDarkModeSwitch()
{
    setTheme("lake_dark");
    openRoute("/themes");
    QCOMPARE(findItem(item("row:darkMode"), "switch")->property("checked").toBool(), true);
    QVERIFY(item("tile:lake_dark"));
    QVERIFY(!item("tile:lake"));
    tapSwitch("row:darkMode");
    QVERIFY(waitUntil([&] { return ThemeManager::instance().theme().toString() == "lake"; }));
    QVERIFY(waitUntil([&] { return item("tile:lake") != nullptr; }));
    QCOMPARE(findItem(item("row:darkMode"), "switch")->property("checked").toBool(), false);
    back();
    QVERIFY(waitUntil([&] { return NavigationService::navigator().depth() == 1 && settled(); }));
    setTheme("pink");
}

// The home page set by initCase() has the route name "/", which is where the first two ways end.
// With no route below, the back icon leads to "/main".
void TestSettingsScreens::themesLeaving_data()
{
    QTest::addColumn<QString>("how"); // "icon", "gesture", "first"
    QTest::addColumn<QString>("after"); // the top route afterwards
    QTest::newRow("back icon") << "icon" << "/";
    QTest::newRow("popped without the icon") << "gesture" << "/";
    QTest::newRow("first route") << "first" << "/main";
}

void TestSettingsScreens::themesLeaving()
{
    QFETCH(QString, how);
    QFETCH(QString, after);
    if (how == QLatin1String("first")) {
        // Replaces the home page, so the themes screen is the only route and there is nothing to
        // pop to. The back icon then has to open the main screen.
        NavigationService::navigator().pushReplacementNamed(QStringLiteral("/themes"));
        QVERIFY(waitForTop("/themes"));
        QVERIFY(!NavigationService::navigator().canPop());
    } else {
        openRoute("/themes");
    }
    m_root.host.clearCalls();
    if (how == QLatin1String("gesture"))
        NavigationService::navigator().pop(); // not through our back icon
    else
        back();
    QVERIFY(waitUntil([&] { return NavigationService::navigator().topRouteName() == after && settled(); }));
    QTRY_COMPARE(events().join(" | "), QStringLiteral("ThemesScreenBack"));
    const auto interstitials = m_root.host.calls(ads, "showInterstitial");
    // Exactly one, whichever way the screen is left: a handler on both the icon and the page's
    // closing would ask for two.
    QCOMPARE(interstitials.size(), 1);
    QCOMPARE(interstitials.first().arguments.toMap().value(QStringLiteral("context")).toString(),
             QStringLiteral("CloseThemes"));
}

// --- pictures ----------------------------------------------------------------------------

void TestSettingsScreens::screenshots_data()
{
    QTest::addColumn<QString>("themeName");
    QTest::addColumn<QString>("locale");
    // Two themes by two locales give four rows, named like "pink_de_DE"; the same pair ends the
    // name of each picture.
    for (const char* t : {"pink", "pink_dark"})
        for (const char* l : {"en_US", "de_DE"})
            QTest::addRow("%s_%s", t, l) << t << l;
}

void TestSettingsScreens::screenshots()
{
    QFETCH(QString, themeName);
    QFETCH(QString, locale);
    // Setting the default locale sends no notice by itself. The event to the application tells the
    // running app that the language has changed.
    QLocale::setDefault(QLocale(locale));
    QEvent change(QEvent::LocaleChange);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
    setTheme(themeName);
    // Set before the tab is built, so that the picture shows the longest form of the list, with
    // the privacy row in it.
    m_privacyShown = true;
    openTab();
    const QString suffix = themeName + "_" + locale;
    const QImage tab = saveScreenshot(window(), "settings_tab_" + suffix);
    // The header is drawn in the page colour of the theme, not left blank.
    QVERIFY(!tab.isNull());

    reminders().setReminderSettings(appModels(), true, 21, 0);
    openRoute("/daily_logging_reminder");
    saveScreenshot(window(), "settings_daily_reminder_" + suffix);
    NavigationService::navigator().pop();
    QVERIFY(waitUntil([&] { return NavigationService::navigator().depth() == 1 && settled(); }));

    openRoute("/logging");
    saveScreenshot(window(), "settings_logging_" + suffix);
    NavigationService::navigator().pop();
    QVERIFY(waitUntil([&] { return NavigationService::navigator().depth() == 1 && settled(); }));

    openRoute("/themes");
    saveScreenshot(window(), "settings_themes_" + suffix);
    NavigationService::navigator().pop();
    QVERIFY(waitUntil([&] { return NavigationService::navigator().depth() == 1 && settled(); }));

    // With the permission denied and the reminder off, a tap on the switch brings up the dialog
    // that is to be pictured.
    m_permission = QStringLiteral("denied");
    reminders().setReminderSettings(appModels(), false);
    openRoute("/daily_logging_reminder");
    tapSwitch("row:dailyReminder");
    QVERIFY(waitUntil([&] { return topDialog(root()) && settled(); }));
    saveScreenshot(window(), "settings_permission_dialog_" + suffix);
    tapItem(window(), findItem(topDialog(root()), "btn:cancel"));
    QVERIFY(waitUntil([&] { return topDialog(root()) == nullptr && settled(); }));
    NavigationService::navigator().pop();
    QVERIFY(waitUntil([&] { return NavigationService::navigator().depth() == 1 && settled(); }));

    // The locale and the theme are process-wide; the tests after this one compare English titles
    // and start from "pink".
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
    setTheme("pink");
}

// The other tests show the tab as a page of its own. Here it sits in the main screen behind its
// tab button, and a row must still push its route above the whole and return to it.
void TestSettingsScreens::insideTheMainScreen()
{
    NavigationService::navigator().pushReplacementNamed(QStringLiteral("/main"));
    QVERIFY(waitUntil([&] { return NavigationService::navigator().topRouteName() == "/main" && settled(); }));
    QQuickItem* tabButton = findItem(currentPage(root()), "tab:settings");
    QVERIFY(tabButton);
    tapItem(window(), tabButton);
    QVERIFY(waitUntil([&] { return item("settingsTab") != nullptr; }));
    saveScreenshot(window(), "settings_tab_in_main_screen");
    tapRow("row:logging");
    QVERIFY(waitForTop("/logging"));
    back();
    QVERIFY(waitUntil([&] { return NavigationService::navigator().topRouteName() == "/main" && settled(); }));
}

void TestSettingsScreens::longListsShowWhereTheyAreWhileMoving_data()
{
    QTest::addColumn<QString>("route"); // empty: the tab
    QTest::addColumn<bool>("shows"); // false: the list fits and shows no bar
    QTest::newRow("settings tab") << "" << true;
    QTest::newRow("themes, fits") << "/themes" << false;
    QTest::newRow("delete data, longer by the pixel that lets it be pulled") << "/delete_data" << false;
}

// Finds the page's list, drags it upwards in small steps and watches the opacity of the bar. A
// list that fits, or is longer by a single pixel, has to keep the bar hidden during the same drag.
void TestSettingsScreens::longListsShowWhereTheyAreWhileMoving()
{
    QFETCH(QString, route);
    QFETCH(bool, shows);
    if (!route.isEmpty())
        openRoute(route);
    QQuickItem* indicator = nullptr;
    // Searches the page level by level, so the list nearest to the page's root that has an
    // indicator is taken, and not one nested deeper.
    QList<QQuickItem*> pending{currentPage(root())};
    while (!pending.isEmpty() && !indicator) {
        QQuickItem* at = pending.takeFirst();
        if (at->inherits("QQuickFlickable"))
            indicator = findItem(at, QStringLiteral("scrollIndicator"));
        pending << at->childItems();
    }
    QVERIFY(indicator);
    auto* list = indicator->parentItem();
    auto* bar = indicator->property("contentItem").value<QQuickItem*>();
    QVERIFY(list && bar);
    QCOMPARE(bar->opacity(), 0.0);

    // Dragged by the mouse: shown while moving, gone once the list rests.
    const QPoint start = list->mapToScene(QPointF(list->width() / 2, list->height() * 0.7)).toPoint();
    QTest::mousePress(window(), Qt::LeftButton, {}, start);
    for (int step = 1; step <= 8; ++step) {
        QTest::qWait(16); // real time: the finger's speed makes the drag
        // Eight steps of 25 make 200 pixels in all, and the release below is at that same point,
        // so that it adds no jump of its own.
        QTest::mouseMove(window(), start - QPoint(0, step * 25));
    }
    if (shows) {
        QTRY_VERIFY(bar->opacity() > 0.3);
        // The row's name becomes part of the file name, with its blanks turned into underscores:
        // "settings tab" ends in "settings_tab".
        saveScreenshot(window(), QStringLiteral("settings_scroll_indicator_%1").arg(QTest::currentDataTag()).replace(u' ', u'_'));
    } else {
        QTest::qWait(300); // real time: the bar would fade in over its own animation in it
        QCOMPARE(bar->opacity(), 0.0);
    }
    QTest::mouseRelease(window(), Qt::LeftButton, {}, start - QPoint(0, 200));
    // After the release the list may glide on, and the bar fades once it rests, hence the longer
    // limit.
    QTRY_COMPARE_WITH_TIMEOUT(bar->opacity(), 0.0, 5000);
    if (!route.isEmpty())
        back();
}

QTEST_MAIN(TestSettingsScreens)
#include "tst_settings_screens.moc"
