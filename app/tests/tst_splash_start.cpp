// The start of the app through its splash screen, each start in its own process over a fresh
// data folder: the first route for a first launch, a stored PIN (then the right PIN), a launch
// by notification, the "AppOpen" report, and a waited step that fails. The first pages load no
// QML plugin: the modules they import are linked.
#include "app_models.h"
#include "app_root_fixture.h"
#include "screen_items.h"
#include "navigation/navigator.h"
#include "navigation/route_arguments.h"
#include "secure_access/secure_access_model.h"
#include "secure_access/secure_store.h"
#include "pin/pin_screen_controller.h"
#include "root/splash/splash_screen_controller.h"
#include "root/splash/startup_failure.h"
#include "widgets/pin/pin_controller.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QProcess>
#include <QQuickItem>
#include <QTest>
#include <QProcessEnvironment>
#include <cstdio>

using namespace diary;
using platform::testing::FakeHost;
using platform::testing::runTask;
using platform::testing::waitUntil;

namespace {

void say(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// The QML plugin libraries this process has loaded, by file name: libraries under Qt's QML
// import folder or under any other "qml" folder a module could be imported from.
QStringList loadedQmlPlugins()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {QStringLiteral("(no /proc/self/maps)")};
    QStringList plugins;
    const QString qmlDir = QLibraryInfo::path(QLibraryInfo::QmlImportsPath) + QLatin1Char('/');
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const QString path = QString::fromLocal8Bit(line.mid(line.indexOf('/')));
        const bool qmlPlugin = path.startsWith(qmlDir) ||
                               (path.contains(QStringLiteral("/qml/")) && path.endsWith(QStringLiteral(".so")));
        if (line.contains('/') && qmlPlugin && !plugins.contains(QFileInfo(path).fileName()))
            plugins << QFileInfo(path).fileName();
    }
    return plugins;
}

} // namespace

class TestSplashStart : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void routeChoice_data();
    void routeChoice();
    void start_data();
    void start();
    // One start, run in a child process by `start`; skipped otherwise.
    void childStart();
};

void TestSplashStart::routeChoice_data()
{
    QTest::addColumn<bool>("firstLaunch");
    QTest::addColumn<bool>("pin");
    QTest::addColumn<QString>("nextScreen");
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("carried");
    QTest::newRow("first launch wins over the PIN") << true << true << "/main" << "/welcome" << "";
    QTest::newRow("PIN then main") << false << true << "/main" << "/pin" << "/main";
    QTest::newRow("PIN then the reminder's note") << false << true << "/note" << "/pin" << "/note";
    QTest::newRow("main") << false << false << "/main" << "/main" << "";
    QTest::newRow("the reminder's route") << false << false << "/themes" << "/themes" << "";
}

void TestSplashStart::routeChoice()
{
    QFETCH(bool, firstLaunch);
    QFETCH(bool, pin);
    QFETCH(QString, nextScreen);
    QFETCH(QString, route);
    QFETCH(QString, carried);
    const RouteSettings first = SplashScreenController::getNextScreenRouteSettings(
        firstLaunch, pin, nextScreen, QStringLiteral("template_whats_new"));
    QCOMPARE(first.nameOrEmpty(), route);
    if (route == "/pin") {
        const auto next = first.arguments.value<PinScreenArguments>().nextRouteSettings;
        QVERIFY(next.has_value());
        QCOMPARE(next->nameOrEmpty(), carried);
        QVERIFY(!next->arguments.isValid());
    } else if (route == "/main") {
        QCOMPARE(first.arguments.value<MainScreenArguments>().dialogNameOrEmpty(), QStringLiteral("template_whats_new"));
    } else {
        QVERIFY(!first.arguments.isValid());
    }
}

void TestSplashStart::start_data()
{
    QTest::addColumn<QString>("firstLaunch");
    QTest::addColumn<QString>("pin");
    QTest::addColumn<QString>("payload");
    QTest::addColumn<QString>("fail");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("first launch") << "1" << "" << "" << ""
                                  << QStringList{"ROUTE /welcome", "EVENT OnboardingSplashOpen", "EVENT AppOpen",
                                                 "QMLPLUGINS none"};
    QTest::newRow("returning user") << "0" << "" << "" << ""
                                    << QStringList{"ROUTE /main", "DIALOG template_whats_new", "WINDOWSECURE 0",
                                                   "QMLPLUGINS none"};
    QTest::newRow("stored PIN") << "0" << "2468" << "" << ""
                                << QStringList{"ROUTE /pin", "NEXT /main", "WINDOWSECURE 1", "UNLOCKED /main",
                                               "QMLPLUGINS none"};
    QTest::newRow("stored PIN, reminder for a note")
        << "0" << "2468" << R"({"nextScreen":"/note","dailyReminderAnalyticsQuestionKey":"q3"})" << ""
        << QStringList{"ROUTE /pin", "NEXT /note", "EVENT ReminderNotificationOpen", "UNLOCKED /note"};
    QTest::newRow("launched by a reminder") << "0" << "" << R"({"nextScreen":"/themes"})" << ""
                                            << QStringList{"ROUTE /themes"};
    QTest::newRow("a waited step fails") << "0" << "" << "" << "1" << QStringList{"FAILURE", "ROUTE /", "DAMAGED none"};
    QTest::newRow("the diary file is damaged")
        << "0" << "" << "" << "damaged" << QStringList{"FAILURE", "ROUTE /", "DAMAGED databases/database.db"};
}

void TestSplashStart::start()
{
    QFETCH(QString, firstLaunch);
    QFETCH(QString, pin);
    QFETCH(QString, payload);
    QFETCH(QString, fail);
    QFETCH(QStringList, expected);
    const QString folder = platform::AppPaths::root() + "/start-" + QString::number(QTest::currentDataTag()[0]) +
                           QString::number(qHash(QString::fromLatin1(QTest::currentDataTag())));
    QDir(folder).removeRecursively();
    QVERIFY(QDir().mkpath(folder));
    QProcess child;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("DIARY_DATA_DIR", folder);
    env.insert("SPLASH_FIRST_LAUNCH", firstLaunch);
    env.insert("SPLASH_PIN", pin);
    env.insert("SPLASH_PAYLOAD", payload);
    env.insert("SPLASH_FAIL", fail);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {"childStart"});
    QVERIFY(child.waitForFinished(60000));
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    QCOMPARE(child.exitCode(), 0);
    const QStringList lines = out.split('\n');
    for (const QString& line : expected) {
        const bool found = std::any_of(lines.begin(), lines.end(), [&](const QString& l) {
            return l == line || (!line.contains(' ') && l.startsWith(line + ' '));
        });
        QVERIFY2(found, qPrintable(line + " missing in:\n" + out));
    }
}

void TestSplashStart::childStart()
{
    if (!qEnvironmentVariableIsSet("SPLASH_FIRST_LAUNCH"))
        QSKIP("run by start()");
    AppRootFixture fixture;
    fixture.firstLaunch = qEnvironmentVariable("SPLASH_FIRST_LAUNCH") == "1";
    fixture.templatesSeen = false; // the dialog flag keeps its default
    const QString pin = qEnvironmentVariable("SPLASH_PIN");
    const QString payload = qEnvironmentVariable("SPLASH_PAYLOAD");
    FakeHost& host = fixture.host;
    const QString native = QString::fromLatin1(NativeInteraction::channelName);

    // Seed the folder as the host would have left it, then start.
    if (qEnvironmentVariable("SPLASH_FAIL") == "damaged") {
        QFile garbled(platform::AppPaths::databases() + QStringLiteral("/database.db"));
        QVERIFY(garbled.open(QIODevice::WriteOnly));
        garbled.write(QByteArray("SQLite format 3") + QByteArray(4096, 'x'));
    }
    // Once the services are there: what this start's host answers, and the stored PIN.
    QObject::connect(&fixture.start, &AppStart::servicesReady, &fixture.start, [&] {
        if (!payload.isEmpty()) {
            QCborMap details;
            details.insert(QStringLiteral("notificationLaunchedApp"), true);
            details.insert(QStringLiteral("payload"), payload);
            host.script(QString::fromLatin1(NotificationsPlugin::channelName), "getNotificationAppLaunchDetails",
                        FakeHost::Answer::with(details));
        }
        if (qEnvironmentVariable("SPLASH_FAIL") == "1")
            host.script(native, "isNewUser", FakeHost::Answer::with(QStringLiteral("not a bool")));
        if (!pin.isEmpty()) {
            SecureAccessModel stored(platform::ServiceLocator::instance().get<SecureStore>());
            runTask(stored.setPin(pin));
        }
    });
    QString failure;
    QObject::connect(&fixture.start, &AppStart::failed, [&failure](const QString& f) { failure = f; });

    QVERIFY(fixture.open());
    auto& navigator = NavigationService::navigator();
    QVERIFY(waitUntil([&] { return navigator.topRouteName() != "/" || !failure.isEmpty(); }, 20000));
    // The first route as the splash screen opened it, before the main screen puts up its
    // start-up dialog over it.
    const QString top = navigator.topRouteName();
    const RouteSettings first = navigator.routes().back().settings;
    // What the start sends after its first route has no end to wait on: a while for it.
    QTest::qWait(300);
    if (!failure.isEmpty()) {
        say("FAILURE " + failure.simplified());
        const QString damaged = AppStart::damagedStore();
        say("DAMAGED " + (damaged.isEmpty() ? QStringLiteral("none") : QDir(platform::AppPaths::root()).relativeFilePath(damaged)));
    }
    const QStringList plugins = loadedQmlPlugins();
    say("QMLPLUGINS " + (plugins.isEmpty() ? QStringLiteral("none") : plugins.join(' ')));
    say("ROUTE " + top);
    if (first.name == QString("/pin")) {
        const auto next = first.arguments.value<PinScreenArguments>().nextRouteSettings;
        say("NEXT " + (next ? next->nameOrEmpty() : QString()));
    }
    if (first.name == QString("/main"))
        say("DIALOG " + first.arguments.value<MainScreenArguments>().dialogNameOrEmpty());
    say("WINDOWSECURE " + QString::number(host.calls(native, "setWindowSecureAttribute").size()));
    for (const auto& call : host.calls(AppRootFixture::loggingChannel, "trackEvent"))
        say("EVENT " + call.arguments.toMap().value(QStringLiteral("name")).toString());
    if (first.name == QString("/pin")) {
        QQuickItem* page = currentPage(fixture.view->rootObject());
        auto* controller = page->property("controller").value<PinScreenController*>();
        for (const QChar d : pin)
            controller->pinController()->addSymbol(QString(d));
        QVERIFY(waitUntil([&] { return navigator.topRouteName() != "/pin"; }));
        say("UNLOCKED " + navigator.topRouteName());
    }
    fixture.close();
}

QTEST_MAIN(TestSplashStart)
#include "tst_splash_start.moc"
