// An entry that cannot be saved, inside the running app root: on a full store Done and Back's
// Save keep the entry open with everything in it and say once why, the next Done saves it
// once there is room, and quitting asks before it drops what could not be saved.
// The store is filled through SQLite's page limit on the app's own connection.
// Saves save_failure_*.png to $DIARY_TEST_OUTPUT for a person to look at.
#include "app_models.h"
#include "screen_test.h"
#include "ads/ads_plugin.h"
#include "host_channels/native_interaction.h"
#include "navigation/navigator.h"
#include "navigation/route_arguments.h"
#include "repository/notes_model.h"
#include "repository/sqlite_database_provider.h"
#include "screen_items.h"
#include "tst_app_connection.h"
#include "service/templates/templates_model.h"
#include "note_screen_cubit.h"
#include "rich_text_controller.h"

#include <QFileInfo>
#include <storage/key_value_store.h>
#include <paths/app_paths.h>
#include <QSignalSpy>
#include <QScopeGuard>
#include <QDir>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>
#include <async/spawn.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <testing/fake_host.h>

using namespace diary;
using platform::testing::FakeHost;
using platform::testing::runTask;
using platform::testing::waitUntil;

namespace {

const QString native = QString::fromLatin1(NativeInteraction::channelName);
const QString adsChannel = QString::fromLatin1(AdsPlugin::channelName);

sqlite3* appConnection()
{
    return app_connection::get();
}

// A text longer than the room a page has left.
QString longText()
{
    QString text;
    for (int i = 0; i < 80; ++i)
        text += QStringLiteral("A long afternoon by the sea, written down line by line, %1. ").arg(i);
    return text;
}

} // namespace

class TestNoteSaveFailure : public ScreenTest {
    Q_OBJECT
private Q_SLOTS:
    void entryStaysOpenUntilItCanBeSaved_data();
    void entryStaysOpenUntilItCanBeSaved();
    void quittingWithAnUnsavedEntryAsks_data();
    void quittingWithAnUnsavedEntryAsks();
    void deleteWhoseSettingsWriteFailsKeepsTheEntry();
    void failedDeleteSaysSoOnce_data();
    void failedDeleteSaysSoOnce();

private:
    void prepareStart() override;
    void started() override;
    void initCase() override;
    void cleanupCase() override;

    QQuickItem* page() const { return currentPage(root()); }
    NoteScreenCubit* cubit() const { return pageCubit<NoteScreenCubit>(); }
    void tap(const QString& name);
    void typeText(const QString& text)
    {
        for (QChar c : text)
            QTest::keyClick(m_root.view.get(), c.toLatin1());
    }
    // A new entry ("new") or a stored one opened for editing ("edit"), with text typed and a
    // long paragraph added at the end.
    RouteHandle* openAndWrite(const QString& kind);
    // A stored entry ("Kept", "Stored"), as the feed would hand it to the note screen.
    Note storeEntry();
    bool routeIsNote() const { return page() && page()->objectName() == QLatin1String("route:/note") && settled(); }
    // Fills the store to its page limit; "commit" lets writes through but refuses every commit.
    void fillStore(const QString& how = QStringLiteral("full"));
    void makeRoom();
    QString dialogText() const { return textOf(findItem(topDialog(root()), QStringLiteral("dialogText"))); }
    QList<Note> readBack() const;
};

void TestNoteSaveFailure::prepareStart()
{
    app_connection::watch();
    FakeHost& host = m_root.host;
    host.serve(native);
    host.script(native, "getDatabasePath", FakeHost::Answer::with(QString()));
    host.serve(adsChannel);
    for (const char* method : {"showInterstitial", "forbidAppShutdown", "allowAppShutdown"})
        host.script(adsChannel, method, FakeHost::Answer::with(QCborValue(nullptr)));
}

void TestNoteSaveFailure::started()
{
    runTask(appModels().get<TemplatesModel>()->setTemplateTutorialMode(TemplateTutorialMode::none));
    QVERIFY(appConnection());
}

void TestNoteSaveFailure::initCase()
{
    makeRoom();
    runTask(NotesModel::instance().clearDatabase());
}

void TestNoteSaveFailure::cleanupCase()
{
    makeRoom();
    auto& navigator = NavigationService::navigator();
    while (navigator.depth() > 1 && navigator.canPop())
        navigator.pop();
    QVERIFY(waitUntil([&] { return settled(); }));
}

void TestNoteSaveFailure::tap(const QString& name)
{
    QQuickItem* target = item(name);
    QVERIFY2(target, qPrintable(name));
    tapItem(m_root.view.get(), target);
}

void TestNoteSaveFailure::fillStore(const QString& how)
{
    sqlite3* db = appConnection();
    QVERIFY(db);
    if (how == QLatin1String("commit")) {
        sqlite3_commit_hook(db, [](void*) { return 1; }, nullptr);
        return;
    }
    QCOMPARE(sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS filler (x)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_stmt* pages = nullptr;
    QCOMPARE(sqlite3_prepare_v2(db, "PRAGMA page_count", -1, &pages, nullptr), SQLITE_OK);
    QCOMPARE(sqlite3_step(pages), SQLITE_ROW);
    const QByteArray limit = "PRAGMA max_page_count = " + QByteArray::number(sqlite3_column_int(pages, 0));
    sqlite3_finalize(pages);
    QCOMPARE(sqlite3_exec(db, limit.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    // The free pages earlier cases left go too.
    int status = SQLITE_OK;
    for (int i = 0; i < 100000 && status == SQLITE_OK; ++i)
        status = sqlite3_exec(db, "INSERT INTO filler VALUES (randomblob(3000))", nullptr, nullptr, nullptr);
    QCOMPARE(status, SQLITE_FULL);
}

void TestNoteSaveFailure::makeRoom()
{
    if (sqlite3* db = appConnection()) {
        sqlite3_commit_hook(db, nullptr, nullptr);
        sqlite3_exec(db, "PRAGMA max_page_count = 2147483646", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "DROP TABLE IF EXISTS filler", nullptr, nullptr, nullptr);
    }
}

QList<Note> TestNoteSaveFailure::readBack() const
{
    auto store = std::make_shared<SQLiteDatabaseProvider>();
    runTask(store->initializeDatabase());
    return runTask(store->getNotes());
}

Note TestNoteSaveFailure::storeEntry()
{
    const QDateTime at(QDate(2024, 3, 4), QTime(9, 30));
    NoteDeltaOptions options;
    options.creationDateTime = at;
    options.shouldUpdateStickerPosition = false;
    options.style = NoteTextStyle().toJsonString();
    nlohmann::ordered_json delta = nlohmann::ordered_json::array();
    delta.push_back({{"insert", "Stored\n"}});
    const Note stored = Note::fromDelta(at, delta, 2, QStringLiteral("Kept"), options);
    return stored.copyWith({.id = runTask(NotesModel::instance().addNote(stored))});
}

RouteHandle* TestNoteSaveFailure::openAndWrite(const QString& kind)
{
    NoteScreenArguments arguments;
    arguments.mood = 3; // no mood pop-up
    if (kind == QLatin1String("edit"))
        arguments = NoteScreenArguments::forEntry(storeEntry(), false);
    RouteHandle* handle = NavigationService::navigator().open(QStringLiteral("/note"), QVariant::fromValue(arguments));
    handle->setParent(this);
    if (!waitUntil([&] { return routeIsNote() && cubit(); })) {
        QTest::qFail("the note screen did not open", __FILE__, __LINE__);
        return handle;
    }
    // After a new entry's first-frame focus move, the keys are the user's.
    if (kind == QLatin1String("new") && !waitUntil([&] {
            return item(QStringLiteral("field:body")) && item(QStringLiteral("field:body"))->hasActiveFocus();
        }))
        QTest::qFail("the body did not take the keys", __FILE__, __LINE__);
    tap(QStringLiteral("field:title"));
    QTest::keyClick(m_root.view.get(), Qt::Key_End);
    typeText(QStringLiteral(" Sea"));
    tap(QStringLiteral("field:body"));
    typeText(QStringLiteral("Waves."));
    cubit()->richText()->insertText(cubit()->richText()->length() - 1, longText());
    return handle;
}

void TestNoteSaveFailure::entryStaysOpenUntilItCanBeSaved_data()
{
    QTest::addColumn<QString>("kind");  // "new" or "edit"
    QTest::addColumn<QString>("leave"); // "done", or "back" answering Save
    QTest::addColumn<QString>("fault"); // "full" store, or a "commit" refused
    QTest::addColumn<QString>("cause"); // what the message names
    QTest::newRow("new, Done") << "new" << "done" << "full" << "the disk is full (database or disk is full)";
    QTest::newRow("new, Back and Save") << "new" << "back" << "full" << "the disk is full";
    QTest::newRow("edit, Done") << "edit" << "done" << "full" << "the disk is full";
    QTest::newRow("edit, Back and Save") << "edit" << "back" << "full" << "the disk is full";
    QTest::newRow("new, commit refused") << "new" << "done" << "commit" << "constraint";
}

void TestNoteSaveFailure::entryStaysOpenUntilItCanBeSaved()
{
    QFETCH(QString, kind);
    QFETCH(QString, leave);
    QFETCH(QString, fault);
    QFETCH(QString, cause);
    RouteHandle* handle = openAndWrite(kind);
    QVERIFY(cubit());
    const QString title = cubit()->title();
    const QString text = cubit()->buildNote().text();
    QVERIFY2(text.contains(QStringLiteral("Waves.")) && text.contains(QStringLiteral("A long afternoon")), qPrintable(text));
    const QList<Note> before = readBack();
    fillStore(fault);
    m_root.host.clearCalls();
    // The views hear of a save once it is stored: a failed one, even at its commit, tells them nothing.
    QSignalSpy told(&NotesModel::instance(), &NotesModel::changed);

    const auto leaveOnce = [&] {
        if (leave == QLatin1String("done")) {
            tap(QStringLiteral("btn:done"));
            return;
        }
        tap(QStringLiteral("btn:leading"));
        QQuickItem* question = waitForDialog(root(), QStringLiteral("saveChanges"));
        QVERIFY(question);
        tapItem(m_root.view.get(), findItem(question, QStringLiteral("btn:action")));
    };
    leaveOnce();
    QQuickItem* message = waitForDialog(root(), QStringLiteral("entryNotSaved"));
    QVERIFY(message);
    QVERIFY2(dialogText().contains(cause), qPrintable(dialogText()));
    QVERIFY(dialogText().contains(QStringLiteral("still open")));
    if (kind == QLatin1String("new") && leave == QLatin1String("done") && fault == QLatin1String("full"))
        saveScreenshot(m_root.view.get(), QStringLiteral("save_failure_message"));
    // One message: not the generic failure toast as well.
    QVERIFY(m_root.host.calls(AppRootFixture::loggingChannel, QStringLiteral("logException")).isEmpty());
    tapItem(m_root.view.get(), findItem(message, QStringLiteral("btn:ok")));
    QVERIFY(waitUntil([&] { return !topDialog(root()) && settled(); }));
    QCOMPARE(told.count(), 0);

    // Still open, in edit mode, with everything typed; nothing new in the store or the index.
    QVERIFY(!handle->completed());
    QVERIFY(routeIsNote());
    QVERIFY(!cubit()->view().readOnly);
    QVERIFY(!cubit()->view().onBackPressedInProgress);
    QCOMPARE(cubit()->title(), title);
    QCOMPARE(cubit()->buildNote().text(), text);
    makeRoom();
    QCOMPARE(readBack().size(), before.size());
    QCOMPARE(NotesModel::instance().notesExpanded().size(), before.size());
    if (kind == QLatin1String("new"))
        QVERIFY(!cubit()->isSaved());

    // With room again the same way out saves it, once (after the button's 750 ms against
    // double taps).
    m_root.skipTapGuard();
    leaveOnce();
    // Done on a stored entry stays in read mode; every other way leaves the screen.
    if (kind == QLatin1String("edit") && leave == QLatin1String("done"))
        QVERIFY(waitUntil([&] { return cubit() && cubit()->view().readOnly; }));
    else
        QVERIFY(waitUntil([&] { return handle->completed(); }));
    const QList<Note> saved = readBack();
    QCOMPARE(saved.size(), 1);
    QCOMPARE(saved.first().title(), title);
    QCOMPARE(saved.first().text(), text);
    QCOMPARE(NotesModel::instance().notesExpanded().size(), 1);
}

void TestNoteSaveFailure::quittingWithAnUnsavedEntryAsks_data()
{
    QTest::addColumn<bool>("full");
    QTest::addColumn<QString>("answer"); // the button tapped in the question
    QTest::addColumn<bool>("mayQuit");
    QTest::addColumn<bool>("stored");
    QTest::newRow("room: saved, nothing asked") << false << "" << true << true;
    QTest::newRow("keep writing") << true << "btn:keepWriting" << false << false;
    QTest::newRow("save again once there is room") << true << "btn:saveAgain" << true << true;
    QTest::newRow("discard") << true << "btn:discard" << true << false;
}

void TestNoteSaveFailure::quittingWithAnUnsavedEntryAsks()
{
    QFETCH(bool, full);
    QFETCH(QString, answer);
    QFETCH(bool, mayQuit);
    QFETCH(bool, stored);
    openAndWrite(QStringLiteral("new"));
    const QString text = cubit()->buildNote().text();
    if (full)
        fillStore();

    std::optional<platform::Reply> reply;
    platform::spawn([](FakeHost& host, std::optional<platform::Reply>& reply) -> QCoro::Task<void> {
        reply = co_await host.callApp(native, QStringLiteral("onQuitRequested"));
    }(m_root.host, reply));
    if (!answer.isEmpty()) {
        QQuickItem* question = waitForDialog(root(), QStringLiteral("quitUnsaved"));
        QVERIFY(question);
        QVERIFY2(dialogText().contains(QStringLiteral("the disk is full")), qPrintable(dialogText()));
        if (answer == QLatin1String("btn:keepWriting"))
            saveScreenshot(m_root.view.get(), QStringLiteral("save_failure_quit_question"));
        QVERIFY(!reply);
        if (answer == QLatin1String("btn:saveAgain"))
            makeRoom();
        tapItem(m_root.view.get(), findItem(question, answer));
    }
    QVERIFY(waitUntil([&] { return reply.has_value(); }));
    QCOMPARE(reply->kind, platform::Reply::Kind::Success);
    QCOMPARE(reply->value.toBool(), mayQuit);
    QVERIFY(waitUntil([&] { return !topDialog(root()) && settled(); }));
    // The app stops after a quit; with room again a discarded entry is still not written.
    makeRoom();
    if (mayQuit)
        m_root.host.callAppSync(native, QStringLiteral("onApplicationStopped"));
    else
        QVERIFY(routeIsNote());
    const QList<Note> saved = readBack();
    QCOMPARE(saved.size(), stored ? 1 : 0);
    if (stored)
        QCOMPARE(saved.first().text(), text);
}

// A deletion whose settings write fails (a folder where the settings file should be) changes
// nothing and says why once; what the user then writes into the entry is saved, and is there
// after a restart.
void TestNoteSaveFailure::deleteWhoseSettingsWriteFailsKeepsTheEntry()
{
    const Note stored = storeEntry();
    RouteHandle* handle = NavigationService::navigator().open(
        QStringLiteral("/note"), QVariant::fromValue(NoteScreenArguments::forEntry(stored, true)));
    handle->setParent(this);
    QVERIFY(waitUntil([&] { return routeIsNote() && cubit(); }));
    const QString settings = platform::AppPaths::applicationSupport() + QStringLiteral("/preferences.json");
    QVERIFY(QFile::remove(settings));
    QVERIFY(QDir().mkpath(settings));
    const auto writable = qScopeGuard([&] {
        QDir(settings).removeRecursively();
        runTask(platform::KeyValueStore::shared()->flush());
    });
    m_root.host.clearCalls();
    QSignalSpy told(&NotesModel::instance(), &NotesModel::changed);

    tap(QStringLiteral("btn:more"));
    QVERIFY(waitUntil([&] { return item(QStringLiteral("btn:delete")) && settled(); }));
    tap(QStringLiteral("btn:delete"));
    QQuickItem* question = waitForDialog(root(), QStringLiteral("textWithCancelAction"));
    QVERIFY(question);
    tapItem(m_root.view.get(), findItem(question, QStringLiteral("btn:action")));
    QQuickItem* message = waitForDialog(root(), QStringLiteral("entryNotDeleted"));
    QVERIFY(message);
    QVERIFY2(dialogText().contains(QStringLiteral("Could not save settings")), qPrintable(dialogText()));
    QVERIFY2(dialogText().contains(QStringLiteral("still in your diary")), qPrintable(dialogText()));
    saveScreenshot(m_root.view.get(), QStringLiteral("save_failure_not_deleted"));
    // One message: not the generic failure toast as well.
    QVERIFY(m_root.host.calls(AppRootFixture::loggingChannel, QStringLiteral("logException")).isEmpty());
    tapItem(m_root.view.get(), findItem(message, QStringLiteral("btn:ok")));
    QVERIFY(waitUntil([&] { return !topDialog(root()) && settled(); }));
    QCOMPARE(told.count(), 0);
    QVERIFY(routeIsNote());
    QCOMPARE(readBack().size(), 1);
    QCOMPARE(NotesModel::instance().notesExpanded().size(), 1);

    // The user goes on writing into it and taps Done.
    tap(QStringLiteral("btn:edit"));
    QVERIFY(waitUntil([&] { return !cubit()->view().readOnly && item(QStringLiteral("field:body"))->hasActiveFocus(); }));
    typeText(QStringLiteral(" more"));
    m_root.skipTapGuard(); // the Done button's guard against double taps
    tap(QStringLiteral("btn:done"));
    QVERIFY(waitUntil([&] { return cubit() && cubit()->view().readOnly; }));
    QVERIFY(!topDialog(root()));

    // A restart reads the entry whole, with what was written after the failed deletion.
    const QList<Note> kept = readBack();
    QCOMPARE(kept.size(), 1);
    QCOMPARE(kept.first().id(), stored.id());
    QCOMPARE(kept.first().text(), QStringLiteral("Stored more"));
}

namespace {

// Sets or clears the file's immutable flag, which stops every write and rename onto it (also
// the owner's); false where the file system or the process cannot.
bool setImmutable(const QString& path, bool immutable)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = immutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

} // namespace

void TestNoteSaveFailure::failedDeleteSaysSoOnce_data()
{
    QTest::addColumn<QString>("from");  // the entry's "menu", or the diary's "list"
    QTest::addColumn<QString>("fault"); // what cannot be written
    QTest::addColumn<QString>("cause"); // what the message names
    for (const char* from : {"menu", "list"}) {
        QTest::addRow("%s, settings file locked", from) << from << "locked" << "Operation not permitted";
        QTest::addRow("%s, a folder for the settings file", from) << from << "folder" << "Could not save settings";
        QTest::addRow("%s, store refuses the commit", from) << from << "commit" << "constraint";
    }
}

// Whichever way a deletion is asked for and whatever it cannot write, the user hears it once:
// the dialog that names it, no failure toast besides, before or after; the entry stays.
void TestNoteSaveFailure::failedDeleteSaysSoOnce()
{
    QFETCH(QString, from);
    QFETCH(QString, fault);
    QFETCH(QString, cause);
    const Note stored = storeEntry();
    if (from == QLatin1String("menu")) {
        RouteHandle* handle = NavigationService::navigator().open(
            QStringLiteral("/note"), QVariant::fromValue(NoteScreenArguments::forEntry(stored, true)));
        handle->setParent(this);
        QVERIFY(waitUntil([&] { return routeIsNote() && cubit(); }));
    } else {
        QVERIFY(waitUntil([&] { return findItems(root(), QStringLiteral("notePreview")).size() == 1 && settled(); }));
    }
    const QString settings = platform::AppPaths::applicationSupport() + QStringLiteral("/preferences.json");
    // The settings file as the app last wrote it.
    runTask(platform::KeyValueStore::shared()->setString(QStringLiteral("failedDeleteCase"), QString::fromUtf8(QTest::currentDataTag())));
    const QString settingsFolder = QFileInfo(settings).absolutePath();
    if (fault == QLatin1String("locked")) {
        // Where the flag cannot be set (no privilege for it), a folder the owner may not write
        // into locks the file as well: the reason named is then the system's other one.
        if (!setImmutable(settings, true)) {
            QVERIFY2(::geteuid() != 0, "as root, on a file system without the immutable flag, nothing locks the file");
            QVERIFY(QFile::setPermissions(settingsFolder, QFile::ReadOwner | QFile::ExeOwner));
            cause = QStringLiteral("Permission denied");
        }
    } else if (fault == QLatin1String("folder")) {
        QVERIFY(QFile::remove(settings));
        QVERIFY(QDir().mkpath(settings));
    } else {
        fillStore(QStringLiteral("commit"));
    }
    const auto writable = qScopeGuard([&] {
        setImmutable(settings, false);
        QFile::setPermissions(settingsFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (QFileInfo(settings).isDir())
            QDir(settings).removeRecursively();
        makeRoom();
        runTask(platform::KeyValueStore::shared()->flush());
    });
    m_root.host.clearCalls();

    if (from == QLatin1String("menu")) {
        tap(QStringLiteral("btn:more"));
        QVERIFY(waitUntil([&] { return item(QStringLiteral("btn:delete")) && settled(); }));
        tap(QStringLiteral("btn:delete"));
    } else {
        // The card's menu, as a long press on it opens it.
        QObject* card = findItems(root(), QStringLiteral("notePreview")).first()->property("logic").value<QObject*>();
        QVERIFY(card && QMetaObject::invokeMethod(card, "showMenu", Q_ARG(int, 0)));
        QVERIFY(waitUntil([&] { return item(QStringLiteral("menu:delete")) != nullptr && settled(); }));
        tap(QStringLiteral("menu:delete"));
    }
    QQuickItem* question = waitForDialog(root(), QStringLiteral("textWithCancelAction"));
    QVERIFY(question);
    tapItem(m_root.view.get(), findItem(question, QStringLiteral("btn:action")));
    QQuickItem* message = waitForDialog(root(), QStringLiteral("entryNotDeleted"));
    QVERIFY(message);
    QVERIFY2(dialogText().contains(cause) && dialogText().contains(QStringLiteral("still in your diary")),
             qPrintable(dialogText()));
    if (fault == QLatin1String("locked"))
        saveScreenshot(m_root.view.get(), QStringLiteral("save_failure_not_deleted_") + from);
    const auto toldOnce = [&] {
        return m_root.host.calls(AppRootFixture::loggingChannel, QStringLiteral("logException")).isEmpty() &&
               !item(QStringLiteral("toast:fail"));
    };
    QVERIFY(toldOnce());
    tapItem(m_root.view.get(), findItem(message, QStringLiteral("btn:ok")));
    QVERIFY(waitUntil([&] { return !topDialog(root()) && settled(); }));
    QVERIFY(m_root.passTime(std::chrono::seconds(5)));
    QVERIFY(toldOnce());
    QVERIFY(!topDialog(root()));
    QCOMPARE(page()->objectName(), from == QLatin1String("menu") ? QStringLiteral("route:/note") : QStringLiteral("route:/main"));
    makeRoom();
    QCOMPARE(readBack().size(), 1);
    QCOMPARE(NotesModel::instance().notesExpanded().size(), 1);
}

QTEST_MAIN(TestNoteSaveFailure)
#include "tst_note_save_failure.moc"
