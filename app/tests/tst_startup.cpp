/*
 * Checks what the app settles while starting: the flavor and version asked from the host, the
 * services put in the locator, and the hand-over of the backup dependencies. A scripted fake host
 * becomes the default messenger, so a test sets an answer, runs the real call to its end with
 * runTask and compares the result. What is tested lives in process-wide objects, so init and
 * cleanup, which Qt Test runs around each data row, set up the host and put the shared state back.
 */
#include "backup/diary_backup_dependencies.h"
#include "config/app_config.h"
#include "config/flavor_config.h"
#include "locator/dependencies.h"
#include "note_screen_cubit.h"
#include "toolbar_icon_cubit.h"
#include "host_channels/native_interaction.h"
#include "service/preferences_service.h"
#include "service/user_name_field.h"

#include <QTest>
#include <locator/service_locator.h>
#include <preferences_service.h>
#include <storage/key_value_store.h>
#include <testing/fake_host.h>

using platform::testing::FakeHost;
using platform::testing::runTask;

// Scripts and recorded calls are looked up by channel name, so both names have to equal the ones
// the app code sends on.
static const QString nativeChannel = QStringLiteral("com.oakhollow.diary/native_interaction");
static const QString loggingChannel = QStringLiteral("com.oakhollow.diary/logging");

class TestStartup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void flavorFromHost_data();
    void flavorFromHost();
    void flavorAfterPlatformErrorIsProduction();
    void appVersion_data();
    void appVersion();
    void registersServicesInOrder();
    void backupDependenciesOnlyOnce();

private:
    // Rebuilt for each data row, so the recorded calls start empty and a test can expect an exact
    // number of them.
    std::unique_ptr<FakeHost> m_host;
};

void TestStartup::init()
{
    m_host = std::make_unique<FakeHost>();
    m_host->serve(loggingChannel);
    // A failed call is reported on this channel; the null answer gives that report a reply, and
    // the call stays recorded for the test to read.
    m_host->script(loggingChannel, QStringLiteral("logException"), FakeHost::Answer::with(QCborValue()));
    platform::Messenger::setAppDefault(m_host->appMessenger());
}

void TestStartup::cleanup()
{
    // The default messenger comes from m_host, so it is taken out first and the host is destroyed
    // last.
    platform::Messenger::setAppDefault(nullptr);
    platform::ServiceLocator::instance().reset();
    platform::KeyValueStore::resetShared();
    plinth::PreferencesService::instance().resetForTests();
    backup::BackupDependencies::resetForTests();
    // The flavor is put back by answering "production", or a "dev" left by one row would be seen
    // by the next test.
    diary::FlavorConfig::fromHostAnswer(QStringLiteral("production"));
    m_host.reset();
}

// The match is exact: "dev" and "qa" keep their names, while another case ("QA"), a leading space
// (" dev") or an empty answer falls back to production. The "qa" row is neither production nor
// development, so the two flags are not opposites.
void TestStartup::flavorFromHost_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("flavor");
    QTest::addColumn<bool>("production");
    QTest::addColumn<bool>("development");
    QTest::newRow("dev") << "dev" << "dev" << false << true;
    QTest::newRow("qa") << "qa" << "qa" << false << false;
    QTest::newRow("QA") << "QA" << "production" << true << false;
    QTest::newRow("Dev") << "Dev" << "production" << true << false;
    QTest::newRow("release") << "release" << "production" << true << false;
    QTest::newRow("empty") << "" << "production" << true << false;
    QTest::newRow("padded") << " dev" << "production" << true << false;
}

void TestStartup::flavorFromHost()
{
    QFETCH(QString, answer);
    QFETCH(QString, flavor);
    QFETCH(bool, production);
    QFETCH(bool, development);
    m_host->script(nativeChannel, QStringLiteral("getAppFlavor"), FakeHost::Answer::with(answer));

    const QString asked = runTask(diary::NativeInteraction::instance().getAppFlavor());
    const auto& config = diary::FlavorConfig::fromHostAnswer(asked);
    QCOMPARE(config.flavor(), flavor);
    QCOMPARE(config.isProduction(), production);
    QCOMPARE(config.isDevelopment(), development);
    // Comparing addresses shows that the answer changed the shared configuration and not a copy,
    // so later readers of instance() see this flavor.
    QCOMPARE(&config, &diary::FlavorConfig::instance());
}

void TestStartup::flavorAfterPlatformErrorIsProduction()
{
    // Starts from "dev", so that production at the end is the result of the failed call and not a
    // value left from before.
    diary::FlavorConfig::fromHostAnswer(QStringLiteral("dev"));
    m_host->script(nativeChannel, QStringLiteral("getAppFlavor"), FakeHost::Answer::error("boom", "no flavour"));

    const QString asked = runTask(diary::NativeInteraction::instance().getAppFlavor());
    // The platform error does not reach the caller: it becomes an empty answer, which then takes
    // the same fallback as the "empty" row above.
    QCOMPARE(asked, QString());
    QVERIFY(diary::FlavorConfig::fromHostAnswer(asked).isProduction());
    // The failure still reaches the host as a report.
    QTRY_COMPARE(m_host->calls(loggingChannel, QStringLiteral("logException")).size(), 1);
    const auto report = m_host->calls(loggingChannel, QStringLiteral("logException")).first().arguments.toMap();
    QVERIFY(report.value(QStringLiteral("message")).toString().contains(QStringLiteral("no flavour")));
    QCOMPARE(report.value(QStringLiteral("unhandled")).toBool(), false);
}

// The two failures differ: an error from the host gives an empty version, while a host without a
// handler gives "test".
void TestStartup::appVersion_data()
{
    QTest::addColumn<int>("kind"); // 0 value, 1 platform error, 2 not implemented
    QTest::addColumn<QString>("version");
    QTest::newRow("answered") << 0 << "1.0.0";
    QTest::newRow("platform error") << 1 << "";
    QTest::newRow("no handler") << 2 << "test";
}

void TestStartup::appVersion()
{
    QFETCH(int, kind);
    QFETCH(QString, version);
    const auto answer = kind == 0   ? FakeHost::Answer::with(QStringLiteral("1.0.0"))
                        : kind == 1 ? FakeHost::Answer::error("E", "down")
                                    : FakeHost::Answer::notImplemented();
    m_host->script(nativeChannel, QStringLiteral("getAppVersion"), answer);
    QCOMPARE(runTask(diary::AppConfig::instance().getAppVersion()), version);
}

void TestStartup::registersServicesInOrder()
{
    runTask(diary::Dependencies::init());
    auto& locator = platform::ServiceLocator::instance();

    // The whole list is compared, so adding, removing or moving a registration in
    // Dependencies::init() means changing it here too.
    const std::vector<std::string> expected{"NoteScreenCubit",
                                            "ToolbarIconCubit",
                                            "Clock",
                                            "PreferencesService",
                                            "UserNameField",
                                            "CongratulationDisplayedField",
                                            "StreakScreenLastShownDateField",
                                            "StreakActionsField",
                                            "NotificationPermissionField",
                                            "StreakActions",
                                            "DailyReminderStorage",
                                            "NotificationsPlugin",
                                            "NativeImagePlugin",
                                            "NewFeatureManager",
                                            "StreakService",
                                            "DailyNotificationScheduler",
                                            "NavigatorRouteObserver",
                                            "NavigationStack"};
    QCOMPARE(locator.registrationOrder(), expected);
    // Factories: every lookup is a new holder.
    QVERIFY(locator.get<diary::NoteScreenCubit>() != locator.get<diary::NoteScreenCubit>());
    QVERIFY(locator.get<diary::ToolbarIconCubit>() != locator.get<diary::ToolbarIconCubit>());
    QVERIFY(plinth::PreferencesService::instance().isInitialized());

    // Singletons: the same object on every lookup, and the typed field sits on it.
    const auto prefs = locator.get<diary::PreferencesService>();
    QCOMPARE(prefs.get(), locator.get<diary::PreferencesService>().get());
    // Written through the service under the plain key and read through the typed field, so this
    // holds only if both use the same key and the same store.
    runTask(prefs->setString(QStringLiteral("username"), QStringLiteral("Ada")));
    QCOMPARE(locator.get<diary::UserNameField>()->value(), QStringLiteral("Ada"));
}

void TestStartup::backupDependenciesOnlyOnce()
{
    // The first hand-over succeeds because cleanup empties the holder after each test; without
    // that, an earlier hand-over in the process would make this line throw.
    backup::BackupDependencies::setDependencies(std::make_shared<diary::DiaryBackupDependencies>());
    QCOMPARE(backup::BackupDependencies::get().mainRoute(), QStringLiteral("/main"));
    try {
        backup::BackupDependencies::setDependencies(std::make_shared<diary::DiaryBackupDependencies>());
        QFAIL("a second hand-over must fail");
    } catch (const std::exception& e) {
        // The text is compared whole, so rewording the exception breaks this test.
        QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Dependencies had been already initialized"));
    }
}

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
