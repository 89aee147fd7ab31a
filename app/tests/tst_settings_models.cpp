// The settings, launch and privacy models over a real preferences file, and the model scope.
#include "app_models.h"
#include "config/flavor_config.h"
#include "navigation/navigator.h"
#include "root/app_routes.h"
#include "host_channels/native_interaction.h"
#include "host_channels/notifications_plugin.h"
#include "repository/notes_model.h"
#include "service/analytics_service.h"
#include "service/preferences_service.h"
#include "service/user_name_field.h"
#include "tst_streak_support.h"
#include "models/launch_model.h"
#include "models/privacy_model.h"
#include "models/settings_model.h"
#include "themes/theme_manager.h"
#include "themes/theme_notifier.h"

#include <QTemporaryDir>
#include <QTest>
#include <QSignalSpy>
#include <channels/messenger.h>
#include <locator/service_locator.h>
#include <storage/key_value_store.h>
#include <testing/fake_host.h>

using namespace diary;
using platform::testing::FakeHost;
using platform::testing::runTask;

namespace {
const QString nativeChannel = QString::fromLatin1(NativeInteraction::channelName);
}

// Every slot gets a new model stack from init(): a temporary directory, a key-value store on a
// file in it, the preferences service over that store, and the settings model over the service. A
// test changes state through the model and then checks three sides of it: the getters, the raw
// store keys and the calls that reached the fake host. The theme manager, the flavour and the
// analytics switches are process-wide, so init() has to put them back before a slot runs.
class TestSettingsModels : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void freshStoreDefaults();
    void imageColumnUpdateNeverOnFirstLaunch();
    void launchCountIsReadableBeforeItsWriteCompletes();
    void setThemeStoresTheTextFormAndNotifies();
    void defaultThemeOnlyWhenNoneChosen();
    void darkModeSwitch_data();
    void darkModeSwitch();
    void initAppliesStoredThemeAndDebugSwitches_data();
    void initAppliesStoredThemeAndDebugSwitches();
    void clearBringsDefaultsBack();
    void switchesNotifyWithTheNewValueReadable();
    void usernameIsStoredWithoutNotification();

    void launchPayload_data();
    void launchPayload();
    void privacyModel();

    void scopeProvidesEachModelOnceInOrder();
    void rootLaunchModelOpensTappedReminderRoute();

private:
    QCoro::Task<std::optional<QString>> payload();

    std::unique_ptr<QTemporaryDir> m_dir;
    // Kept beside the service so that a test can read the raw key, which shows what was really
    // stored and not what a getter makes of it.
    std::shared_ptr<platform::KeyValueStore> m_store;
    std::shared_ptr<PreferencesService> m_prefs;
    std::unique_ptr<SettingsModel> m_model;
    std::unique_ptr<FakeHost> m_host;
    // No value means that no notification started the app; an empty string is a different case, a
    // notification with an empty payload.
    std::optional<QString> m_payload;
};

// The order follows the dependencies: the directory before the store, the store before the
// service, the service before the model. The fake host becomes the messenger's default before a
// test runs, because setting a theme makes a host call that needs an answer.
void TestSettingsModels::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_store = std::make_shared<platform::KeyValueStore>(m_dir->filePath("preferences.json"));
    m_prefs = std::make_shared<PreferencesServiceImpl>(m_store);
    m_model = std::make_unique<SettingsModel>(m_prefs, std::make_shared<UserNameField>(m_prefs));
    m_host = std::make_unique<FakeHost>();
    platform::Messenger::setAppDefault(m_host->appMessenger());
    m_host->serve(nativeChannel);
    m_host->script(nativeChannel, "setTheme", FakeHost::Answer::with({}));
    // Singletons keep their state from slot to slot. The "qa" row of the init test ends with both
    // analytics switches true, for instance, while the later switches test expects to start from
    // false.
    ThemeManager::instance().reset();
    FlavorConfig::fromHostAnswer("production");
    AnalyticsService::instance().toastForAnalyticEventsEnabled = false;
    AnalyticsService::instance().showStackTraceInFailToast = false;
}

// The model goes first because it works on the service and the host. The messenger's default is
// cleared before the host is destroyed, or it would point at a dead object. The store is flushed
// while the directory still exists, since pending writes have nowhere to go after that.
void TestSettingsModels::cleanup()
{
    m_model.reset();
    platform::Messenger::setAppDefault(nullptr);
    m_host.reset();
    runTask(m_store->flush());
    m_store.reset();
    m_dir.reset();
}

// Reads the getters without calling init() on the model, so these are the answers for keys that
// were not stored. The two selection switches count as on when absent, the two debug switches as
// off, and a missing launch time reads as 0.
void TestSettingsModels::freshStoreDefaults()
{
    QCOMPARE(m_model->launchCount(), 0);
    QVERIFY(m_model->isFirstLaunch());
    QCOMPARE(m_model->firstLaunchTime(), 0);
    QVERIFY(m_model->moodSelectionEnabled());
    QVERIFY(m_model->streakSelectionEnabled());
    QVERIFY(!m_model->toastForAnalyticEventsEnabled());
    QVERIFY(!m_model->showStackTraceInFailToast());
    QCOMPARE(m_model->username(), QString());
    QCOMPARE(m_model->currentTheme(), ThemeManager::defaultTheme());
}

// Walks through the three states of the question: no on the first launch, yes once the first
// launch is over, and no again after the update has been marked as done.
void TestSettingsModels::imageColumnUpdateNeverOnFirstLaunch()
{
    QVERIFY(!runTask(m_model->getShouldUpdateDatabaseImageColumn()));
    // Takes no value: the call ends the first launch, so isFirstLaunch() is false after it.
    runTask(m_model->setIsFirstLaunch());
    QVERIFY(!m_model->isFirstLaunch());
    QVERIFY(runTask(m_model->getShouldUpdateDatabaseImageColumn()));
    runTask(m_model->setShouldUpdateDatabaseImageColumn());
    QVERIFY(!runTask(m_model->getShouldUpdateDatabaseImageColumn()));
}

// Both tasks are started before either is waited for. The second increase must build on the first
// one's 1 to reach 2; if the count followed completed writes, both could start from 0 and store 1.
void TestSettingsModels::launchCountIsReadableBeforeItsWriteCompletes()
{
    auto first = m_model->increaseLaunchCount();
    auto second = m_model->increaseLaunchCount();
    QCOMPARE(m_model->launchCount(), 2);
    // A QCoro task can't be copied, so it is moved into the runner. Both have to finish before the
    // store is read.
    runTask(std::move(first));
    runTask(std::move(second));
    QCOMPARE(m_store->getInt("launchCount"), std::optional<qint64>(2));
}

void TestSettingsModels::setThemeStoresTheTextFormAndNotifies()
{
    QSignalSpy changed(m_model.get(), &SettingsModel::changed);
    // The position in the list is part of the test: entry 17 has to be the dark form of magicDeer,
    // so a reordered list fails on the next line.
    runTask(m_model->setTheme(DiaryTheme::themesList()[17]));
    QCOMPARE(m_store->getString("theme"), std::optional<QString>("magicDeer_dark"));
    QCOMPARE(m_model->currentTheme().toString(), QStringLiteral("magicDeer_dark"));
    QCOMPARE(ThemeNotifier::instance().value().toString(), QStringLiteral("magicDeer_dark"));
    QCOMPARE(changed.size(), 1);
    // One change makes one notification and one host call; a second of either would mean that the
    // theme was applied twice.
    QCOMPARE(m_host->calls(nativeChannel, "setTheme").size(), 1);
}

// The result tells whether a default was written. The first call finds no theme, stores "pink" and
// answers true; after "lake" was chosen, the second answers false and leaves the key alone.
void TestSettingsModels::defaultThemeOnlyWhenNoneChosen()
{
    QVERIFY(runTask(m_model->setDefaultThemeIfNeeded()));
    QCOMPARE(m_store->getString("theme"), std::optional<QString>("pink"));
    runTask(m_model->setTheme(DiaryTheme::themesList()[4]));
    // Choosing "lake" called the host itself. With that dropped, the empty call list at the end
    // speaks for the second default call alone.
    m_host->clearCalls();
    QVERIFY(!runTask(m_model->setDefaultThemeIfNeeded()));
    QCOMPARE(m_store->getString("theme"), std::optional<QString>("lake"));
    QVERIFY(m_host->calls().isEmpty());
}

void TestSettingsModels::darkModeSwitch_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("notifications");
    QTest::newRow("light to dark") << "winter" << true << "winter_dark" << 1;
    QTest::newRow("dark to light") << "winter_dark" << false << "winter" << 1;
    // An empty text stands for a key that was not written: asking for the mode that is already on
    // stores nothing and notifies nobody.
    QTest::newRow("light stays light") << "winter" << false << "" << 0;
    QTest::newRow("dark stays dark") << "winter_dark" << true << "" << 0;
}

void TestSettingsModels::darkModeSwitch()
{
    QFETCH(QString, current);
    QFETCH(bool, dark);
    QFETCH(QString, stored);
    QFETCH(int, notifications);
    // Set through the manager and not through the model, which leaves the "theme" key empty. A
    // stored value at the end can therefore come from setIsDarkMode() alone.
    runTask(ThemeManager::instance().setTheme(current));
    QSignalSpy changed(m_model.get(), &SettingsModel::changed);
    runTask(m_model->setIsDarkMode(dark));
    QCOMPARE(changed.size(), notifications);
    QCOMPARE(m_store->getString("theme").value_or(QString()), stored);
    QCOMPARE(m_model->currentTheme().isDark(), dark);
    QCOMPARE(m_model->currentTheme().name(), QStringLiteral("winter"));
}

// The stored switches are true in each row, so the last column shows the flavour's effect:
// production ignores them, dev and qa apply them. The theme "ocean" is not a known one and falls
// back to "pink".
void TestSettingsModels::initAppliesStoredThemeAndDebugSwitches_data()
{
    QTest::addColumn<QString>("flavor");
    QTest::addColumn<QString>("storedTheme");
    QTest::addColumn<QString>("theme");
    QTest::addColumn<bool>("switchesApplied");
    QTest::newRow("production") << "production"
                                << "lake_dark"
                                << "lake_dark" << false;
    QTest::newRow("dev") << "dev"
                         << "boat"
                         << "boat" << true;
    QTest::newRow("qa, unknown theme") << "qa"
                                       << "ocean"
                                       << "pink" << true;
}

void TestSettingsModels::initAppliesStoredThemeAndDebugSwitches()
{
    QFETCH(QString, flavor);
    QFETCH(QString, storedTheme);
    QFETCH(QString, theme);
    QFETCH(bool, switchesApplied);
    FlavorConfig::fromHostAnswer(flavor);
    // Written through the service, past the model, and before its init(), as if an earlier run had
    // left them. The flavour is set first too, because init() decides by it whether the switches
    // apply.
    runTask(m_prefs->setString("theme", storedTheme));
    runTask(m_prefs->setBool("toastsForAnalyticEventsEnabled", true));
    runTask(m_prefs->setBool("showStacktraceInFailToast", true));
    QSignalSpy changed(m_model.get(), &SettingsModel::changed);

    runTask(m_model->init());
    QCOMPARE(m_model->currentTheme().toString(), theme);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(AnalyticsService::instance().toastForAnalyticEventsEnabled, switchesApplied);
    QCOMPARE(AnalyticsService::instance().showStackTraceInFailToast, switchesApplied);
    // The style is optional, so its presence is checked before it is dereferenced.
    QVERIFY(SystemChrome::lastStyle());
    QCOMPARE(*SystemChrome::lastStyle(), m_model->currentTheme().getSystemUiOverlayStyle());
}

// The preferences are emptied first and the model second: clear() on the model makes it take up
// the defaults again from a store that has nothing in it. The spy starts in between, so the two
// notifications counted at the end are both from the model's clear().
void TestSettingsModels::clearBringsDefaultsBack()
{
    runTask(m_model->setTheme(DiaryTheme::themesList()[1]));
    runTask(m_prefs->clear());
    QSignalSpy changed(m_model.get(), &SettingsModel::changed);
    runTask(m_model->clear());
    QCOMPARE(m_model->currentTheme(), ThemeManager::defaultTheme());
    QVERIFY(m_model->isFirstLaunch());
    QCOMPARE(changed.size(), 2);
}

// The listener reads the getters inside the signal, where a screen would read them. Each
// notification adds three values to the list, so four setters make 12. The first two tasks are
// held back and run later, which shows that the new value is readable before the write has been
// waited for.
void TestSettingsModels::switchesNotifyWithTheNewValueReadable()
{
    FlavorConfig::fromHostAnswer("dev");
    QList<bool> seen;
    connect(m_model.get(), &SettingsModel::changed, this, [&] {
        seen << m_model->moodSelectionEnabled() << m_model->toastForAnalyticEventsEnabled()
             << AnalyticsService::instance().toastForAnalyticEventsEnabled;
    });
    auto mood = m_model->setMoodSelectionEnabled(false);
    QCOMPARE(seen, (QList<bool>{false, false, false}));
    auto toasts = m_model->setToastForAnalyticEventsEnabled(true);
    // Skips the three values of the first notification. Mood stays off, the toast switch is on,
    // and in the dev flavour the analytics service has already followed it.
    QCOMPARE(seen.mid(3), (QList<bool>{false, true, true}));
    runTask(std::move(mood));
    runTask(std::move(toasts));
    QCOMPARE(m_store->getBool("moodSelectionEnabled"), std::optional<bool>(false));

    runTask(m_model->setStreakSelectionEnabled(false));
    runTask(m_model->setShowStacktraceInFailToast(true));
    QVERIFY(!m_model->streakSelectionEnabled());
    QVERIFY(AnalyticsService::instance().showStackTraceInFailToast);
    QCOMPARE(seen.size(), 12);
}

// The name is the one setting here that changes silently: whoever shows it has to read it again,
// as no changed signal comes.
void TestSettingsModels::usernameIsStoredWithoutNotification()
{
    QSignalSpy changed(m_model.get(), &SettingsModel::changed);
    runTask(m_model->setUsername("Ada"));
    QCOMPARE(m_model->username(), QStringLiteral("Ada"));
    QCOMPARE(m_store->getString("username"), std::optional<QString>("Ada"));
    QCOMPARE(changed.size(), 0);
}

// Handed to the launch model as its source of the payload. It reads the member when it runs, so
// the value must be set before updateFirstScreenInfo() is called.
QCoro::Task<std::optional<QString>> TestSettingsModels::payload()
{
    co_return m_payload;
}

// Just a JSON object with a text under "nextScreen" changes the route; other keys beside it are
// ignored. Whatever else arrives, from no payload to a number in place of the text, ends at
// "/main".
void TestSettingsModels::launchPayload_data()
{
    QTest::addColumn<QVariant>("payload");
    QTest::addColumn<QString>("nextScreen");
    QTest::newRow("no notification") << QVariant() << "/main";
    QTest::newRow("empty payload") << QVariant(QString()) << "/main";
    QTest::newRow("names a route") << QVariant(R"({"nextScreen": "/note", "x": 1})") << "/note";
    QTest::newRow("not JSON") << QVariant("nextScreen=/note") << "/main";
    QTest::newRow("not an object") << QVariant(R"(["/note"])") << "/main";
    QTest::newRow("not a text") << QVariant(R"({"nextScreen": 4})") << "/main";
    QTest::newRow("no route") << QVariant(R"({"dailyReminderAnalyticsQuestionKey": "q1"})") << "/main";
}

void TestSettingsModels::launchPayload()
{
    QFETCH(QVariant, payload);
    QFETCH(QString, nextScreen);
    // An invalid variant becomes no value, while a valid variant holding a null string becomes an
    // empty text. That keeps the first two rows apart.
    m_payload = payload.isValid() ? std::optional<QString>(payload.toString()) : std::nullopt;
    LaunchModel model([this] { return this->payload(); });
    QCOMPARE(model.nextScreen(), QStringLiteral("/main"));
    QSignalSpy changed(&model, &LaunchModel::changed);
    QCOMPARE(runTask(model.updateFirstScreenInfo()), nextScreen);
    QCOMPARE(model.nextScreen(), nextScreen);
    // The route is handed over by the task's result and the getter, without a signal, so a reader
    // has to wait for the task first.
    QCOMPARE(changed.size(), 0);
}

void TestSettingsModels::privacyModel()
{
    PrivacyModel model;
    QSignalSpy changed(&model, &PrivacyModel::changed);
    QVERIFY(model.isScreenLockEnabled());
    model.disableScreenLock();
    QVERIFY(!model.isScreenLockEnabled());
    model.enableScreenLock();
    QVERIFY(model.isScreenLockEnabled());
    QCOMPARE(changed.size(), 0);

    // Nothing pending: waiting goes on at once.
    QVERIFY(!model.pinScreenFuture());
    runTask(model.waitForPinScreen(), 100);

    Navigator navigator;
    navigator.setRouteTable(appRoutes());
    // Gives the navigator a bottom route, so that the pushed ones can be popped. The push of
    // "/pin" returns a future that completes when that route is popped, and this is what the model
    // waits for.
    navigator.setHome({});
    navigator.pushNamed("/note");
    model.setPinScreenFuture(navigator.pushNamed("/pin"));
    bool done = false;
    // The model and the flag are parameters and not captures: the lambda object dies at the end of
    // this statement, while the coroutine runs on and would be left with dangling captures.
    auto waiter = [](PrivacyModel& m, bool& d) -> QCoro::Task<void> {
        co_await m.waitForPinScreen();
        d = true;
    }(model, done);
    // Gives the waiter a chance to go on by mistake before the flag is checked.
    QCoreApplication::processEvents();
    QVERIFY(!done);
    navigator.pop();
    QVERIFY(platform::testing::waitUntil([&] { return done; }));
}

void TestSettingsModels::scopeProvidesEachModelOnceInOrder()
{
    // The root builds every model it has, once, in the app root's order.
    const QStringList order = {"NotesModel",          "SettingsModel",       "PrivacyModel",
                               "LaunchModel",         "SecureAccessModel",   "BackupModel",
                               "AutoBackupModel",     "BackupReminderModel", "DailyReminderModel",
                               "ThemesReminderModel", "TemplatesModel"};
    // The models are built from registered services, so the fixture registers them before the
    // first call for the scope.
    streak_test::Fixture fixture(QDateTime::currentDateTime());
    fixture.registerServices();
    ModelScope& scope = appModels();
    const QStringList names = scope.typeNames();
    QVERIFY(names.size() >= 8);
    int last = -1;
    for (const QString& name : names) {
        // One comparison catches three errors. A repeated name gives the same index as before, a
        // misplaced one a smaller index, and an unknown one gives -1, which is not above the
        // starting -1 either. Gaps are allowed.
        const int at = order.indexOf(name);
        QVERIFY2(at > last, qPrintable(name));
        last = at;
    }
    QCOMPARE(&appModels(), &scope);
    QCOMPARE(scope.get<NotesModel>(), &NotesModel::instance());
    QCOMPARE(scope.get<LaunchModel>()->nextScreen(), QStringLiteral("/main"));
    QVERIFY(scope.get<PrivacyModel>()->isScreenLockEnabled());
    // A second model under a taken name has to be refused with an exception. Its missing name
    // field does not matter, as the object is used for nothing else.
    SettingsModel second(fixture.prefs, nullptr);
    QVERIFY_THROWS_EXCEPTION(std::logic_error, scope.provide("SettingsModel", &second, false));
}

void TestSettingsModels::rootLaunchModelOpensTappedReminderRoute() {
    // The root's model reads the host's launch details; any answer without a route keeps "/main".
    const QString channel = QStringLiteral("com.larkmere/notifications");
    const QString method = QStringLiteral("getNotificationAppLaunchDetails");
    streak_test::Fixture fixture(QDateTime::currentDateTime());
    fixture.registerServices();
    LaunchModel* model = appModels().get<LaunchModel>();
    FakeHost& host = fixture.host; // the fixture's host answers the app now
    // Four answers without a usable route follow: not implemented, an error, a number as payload
    // and a null payload. The same model is asked again after each, so none may leave anything
    // behind.
    host.script(channel, method, FakeHost::Answer::notImplemented());
    QCOMPARE(runTask(model->updateFirstScreenInfo()), QStringLiteral("/main"));
    host.script(channel, method, FakeHost::Answer::error("E", "down"));
    QCOMPARE(runTask(model->updateFirstScreenInfo()), QStringLiteral("/main"));
    host.script(channel, method, FakeHost::Answer::with(QCborMap{{QStringLiteral("payload"), 7}}));
    QCOMPARE(runTask(model->updateFirstScreenInfo()), QStringLiteral("/main"));
    host.script(channel, method,
                FakeHost::Answer::with(QCborMap{{QStringLiteral("notificationLaunchedApp"), false},
                                                {QStringLiteral("payload"), QCborValue(nullptr)}}));
    QCOMPARE(runTask(model->updateFirstScreenInfo()), QStringLiteral("/main"));

    // A tapped reminder: its route is where the app goes.
    host.script(channel, method,
                FakeHost::Answer::with(QCborMap{
                    {QStringLiteral("notificationLaunchedApp"), true},
                    {QStringLiteral("payload"),
                     QStringLiteral(R"({"nextScreen":"/themes","dailyReminderAnalyticsQuestionKey":"q"})")},
                    {QStringLiteral("logText"), QStringLiteral("themes")}}));
    QCOMPARE(runTask(model->updateFirstScreenInfo()), QStringLiteral("/themes"));
    QCOMPARE(model->nextScreen(), QStringLiteral("/themes"));
    // A navigator with the app's real route table proves that the route from the payload is one
    // the app can open, and not just a text that was passed through.
    Navigator navigator;
    navigator.setRouteTable(appRoutes());
    navigator.setHome({});
    navigator.pushNamed(model->nextScreen());
    QCOMPARE(navigator.topRouteName(), QStringLiteral("/themes"));
}

QTEST_MAIN(TestSettingsModels)
#include "tst_settings_models.moc"
