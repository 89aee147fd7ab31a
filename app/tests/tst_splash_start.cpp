// The start of the app through its splash screen, each start in its own process over a fresh
// data folder: the first route for a first launch, a stored PIN (then the right PIN), a launch
// by notification, the "AppOpen" report, a waited step that fails, and a diary file that is
// empty, holds rows that cannot be read, or lies on a full disk. The first pages load no QML
// plugin: the modules they import are linked.
#include "app_models.h"
#include "app_root_fixture.h"
#include "full_disk.h"
#include "repository/notes_model.h"
#include "root/splash/startup_notice.h"
#include "service/insights_service.h"
#include "screen_items.h"
#include "navigation/navigator.h"
#include "navigation/route_arguments.h"
#include "secure_access/in_memory_secure_store.h"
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
#include <QRegularExpression>
#include <cstdio>
#include <sqlite3.h>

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

// Runs `sql` on the file at `path` (made when missing).
bool run(const QString& path, const QByteArray& sql)
{
    sqlite3* db = nullptr;
    bool done = sqlite3_open(path.toUtf8().constData(), &db) == SQLITE_OK &&
                sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!done)
        qWarning() << sqlite3_errmsg(db);
    sqlite3_close(db);
    return done;
}

// The first value of `sql` on the file at `path`, as text ("NULL" for none).
QString valueOf(const QString& path, const QByteArray& sql)
{
    sqlite3* db = nullptr;
    sqlite3_stmt* statement = nullptr;
    QString value = QStringLiteral("(no row)");
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        value = text ? QString::fromUtf8(text) : QStringLiteral("NULL");
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return value;
}

// A current diary file of `entries` readable entries (ids from 1, day keys rising with them, a
// sticker on the first), written as an older app or another tool may have left it: its title
// column takes NULL.
bool writeDiary(const QString& path, int entries)
{
    QByteArray sql = "CREATE TABLE notes (id INTEGER PRIMARY KEY, datetimekey INTEGER NOT NULL, mood INTEGER NOT NULL, "
                     "title TEXT, content TEXT NOT NULL, images TEXT NOT NULL, creationdatetimekey INTEGER NOT NULL, "
                     "lastupdateddatetimekey INTEGER NOT NULL, background TEXT NOT NULL, listType TEXT NOT NULL, "
                     "style TEXT NOT NULL, shouldShowPin INTEGER NOT NULL, shouldUpdateStickerPosition INTEGER NOT NULL);"
                     "CREATE TABLE stickers (stickerId INTEGER PRIMARY KEY, stickerNoteId INTEGER NOT NULL, "
                     "stickerType TEXT NOT NULL, stickerPosition TEXT NOT NULL, stickerRotation REAL NOT NULL);"
                     "PRAGMA user_version = 5; BEGIN;";
    for (int id = 1; id <= entries; ++id) {
        const QByteArray key = QByteArray::number(1700000000 + id * 3600);
        sql += "INSERT INTO notes VALUES (" + QByteArray::number(id) + ", " + key + ", 3, 'Entry " +
               QByteArray::number(id) + "', '[{\"insert\":\"" + QByteArray(400, 'w') + "\\n\"}]', '', " + key +
               ", " + key + ", '', '', '', 0, 1);";
    }
    sql += "INSERT INTO stickers VALUES (1, 1, 'banana', '{\"dx\":0.5,\"dy\":0.5}', 0); COMMIT;";
    return run(path, sql);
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
    // Settings wiped or lost while the keyring keeps the PIN: it is asked for before the first run.
    QTest::newRow("PIN then the first run") << true << true << "/main" << "/pin" << "/welcome";
    QTest::newRow("first launch") << true << false << "/main" << "/welcome" << "";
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
    // Nothing but the app writes there, and it writes a new diary whole: an empty file was cut.
    QTest::newRow("the diary file is empty")
        << "0" << "" << "" << "empty" << QStringList{"FAILURE", "ROUTE /", "DAMAGED databases/database.db"};
    // The rest of the diary opens; the rows stay as they were, named in one notice: how many and
    // the first few ids, never their text or the parser's words about it.
    QTest::newRow("rows that cannot be read")
        << "0"
        << ""
        << ""
        << "unreadable"
        << QStringList{"ROUTE /main",
                       "ENTRIES 3",
                       "NOTICES 1",
                       "NOTICE Part of the diary could not be read",
                       "NAMED 2 entries (4 and 5) and 1 sticker (2 of entry 1)",
                       "TEXT none",
                       "KEPT 1 1 1 1"};
    // As many as a whole diary: read about as fast as good rows, and named as briefly.
    QTest::newRow("thousands of rows that cannot be read")
        << "0"
        << ""
        << ""
        << "many unreadable"
        << QStringList{"ROUTE /main",
                       "ENTRIES 3",
                       "NOTICES 1",
                       "NOTICE Part of the diary could not be read",
                       "NAMED 2000 entries (4, 5, 6, 7, 8 and 1995 more)",
                       "TEXT none",
                       "KEPT 2003"};
    // A keyring whose unlock prompt is up: after a while the splash says what the start waits for,
    // and the start goes on once the keyring answers.
    QTest::newRow("the keyring is slow to answer")
        << "0" << "" << "" << "keyring"
        << QStringList{"KEYRINGWAIT shown Waiting for the keyring…", "ROUTE /main"};
    // Read without a write; the start's own writes fail, and the user hears of the disk once.
    QTest::newRow("a full disk")
        << "0" << "" << "" << "full"
        << QStringList{"ROUTE /main", "ENTRIES 300", "NOTICES"};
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
    const QString fail = qEnvironmentVariable("SPLASH_FAIL");
    const QString store = platform::AppPaths::databases() + QStringLiteral("/database.db");
    if (fail == "damaged") {
        QFile garbled(store);
        QVERIFY(garbled.open(QIODevice::WriteOnly));
        garbled.write(QByteArray("SQLite format 3") + QByteArray(4096, 'x'));
    }
    if (fail == "empty") {
        QFile empty(store);
        QVERIFY(empty.open(QIODevice::WriteOnly));
    }
    if (fail == "unreadable") {
        QVERIFY(writeDiary(store, 3));
        QVERIFY(run(store,
                    "INSERT INTO notes VALUES (4, 1700100000, 2, 'Bad content', 'not json{ secret', '', "
                    "1700100000, 1700100000, '', '', '', 0, 1);"
                    "INSERT INTO notes VALUES (5, 1700200000, 2, NULL, '[]', '', 1700200000, 1700200000, "
                    "'', '', '', 0, 1);"
                    "INSERT INTO stickers VALUES (2, 1, 'banana', '{oops', 0);"));
    }
    if (fail == "many unreadable") {
        QVERIFY(writeDiary(store, 3));
        QVERIFY(
            run(store,
                "WITH RECURSIVE n(i) AS (SELECT 4 UNION ALL SELECT i + 1 FROM n WHERE i < 2003) "
                "INSERT INTO notes SELECT i, 1700000000 + i * 60, 2, 'Bad', '[{\"insert\":\"secret ' || i, "
                "'', 1700000000 + i * 60, 1700000000 + i * 60, '', '', '', 0, 1 FROM n"));
    }
    if (fail == "full") {
        // Rows of many pages, so that the start's one-time rewrite of the store needs room.
        QVERIFY(writeDiary(store, 300));
        full_disk::install();
        full_disk::setFull(store, true);
        full_disk::fullAtOpen() = true;
    }
    std::shared_ptr<InMemorySecureStore> keyring;
    if (fail == "keyring") {
        keyring = std::make_shared<InMemorySecureStore>();
        keyring->holdReads();
        platform::ServiceLocator::instance().registerSingleton<SecureStore>(keyring, "SecureStore");
    }
    QStringList notices;
    QObject::connect(&fixture.start, &AppStart::notice, [&](const QString& title, const QString& text) {
        notices << title;
        say("NOTICE " + title);
        say("NAMED " + text.section(QStringLiteral("as it is: "), 1).chopped(1));
        const bool leaks = text.contains(QStringLiteral("secret")) ||
                           text.contains(QStringLiteral("last read")) ||
                           text.contains(QStringLiteral("JSON")) || text.size() > 400;
        say(leaks ? "TEXT " + text.left(200) : QStringLiteral("TEXT none"));
    });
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
    if (keyring) {
        QQuickItem* line = nullptr;
        QVERIFY(waitUntil([&] { return (line = findItem(fixture.view->rootObject(), "splashKeyringWait")); }));
        const auto shown = [line] {
            return line->isVisible() ? QStringLiteral("shown ") + line->property("text").toString()
                                     : QStringLiteral("hidden");
        };
        QVERIFY(fixture.passTime(
            std::chrono::milliseconds(SplashScreenController::keyringWaitShownAfterMs + 100)));
        say("KEYRINGWAIT " + shown());
        saveScreenshot(fixture.view.get(), QStringLiteral("splash_keyring_wait"));
        QCOMPARE(navigator.topRouteName(), QStringLiteral("/"));
        keyring->releaseReads();
    }
    QVERIFY(waitUntil([&] { return navigator.topRouteName() != "/" || !failure.isEmpty(); }, 20000));
    // The first route as the splash screen opened it, before the main screen puts up its
    // start-up dialog over it.
    const QString top = navigator.topRouteName();
    const RouteSettings first = navigator.routes().back().settings;
    // What the start sends after its first route has no end to wait on: a while of its time.
    QVERIFY(fixture.passTime(std::chrono::milliseconds(300)));
    const bool unreadable = fail == "unreadable" || fail == "many unreadable";
    if (unreadable || fail == "full") {
        runTask(NotesModel::instance().whenComplete(), 20000);
        // A rewrite of the store in id order fits in the room its rows had, so a full disk may
        // leave the start nothing to say; when a write did fail, it said so once.
        if (unreadable)
            QVERIFY(waitUntil([&] { return !notices.isEmpty(); }));
        QVERIFY(notices.size() <= 1);
        QVERIFY(fail != "full" || notices.isEmpty() || notices.front() == QLatin1String("The disk is full"));
        QVERIFY(fixture.passTime(std::chrono::milliseconds(300))); // a second notice would come meanwhile
        say("NOTICES " + QString::number(notices.size()));
        say("ENTRIES " + QString::number(InsightsService::instance().getAllNotesCount(
                             NotesModel::instance().storage().notesByDate())));
    }
    if (fail == "unreadable")
        say(QStringLiteral("KEPT %1 %2 %3 %4")
                .arg(valueOf(store, "SELECT content FROM notes WHERE id = 4") == "not json{ secret")
                .arg(valueOf(store, "SELECT title FROM notes WHERE id = 5") == "NULL")
                .arg(valueOf(store, "SELECT stickerPosition FROM stickers WHERE stickerId = 2") == "{oops")
                .arg(valueOf(store, "SELECT count(*) FROM notes") == "5"));
    if (fail == "many unreadable")
        say("KEPT " + valueOf(store, "SELECT count(*) FROM notes"));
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
