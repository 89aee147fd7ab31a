// The delete-data screen in the app root: deleting the backup in the container under its
// progress dialog (success, offline, failures), then wiping a diary with entries, photos, a PIN,
// reminders and automatic backup on, which leaves a new installation on "/welcome".
// Pictures go to $DIARY_TEST_OUTPUT as delete_data_*.png.
#include "app_models.h"
#include "screen_test.h"
#include "backup_test_dependencies.h"
#include "backup/diary_backup_dependencies.h"
#include "daily_reminders/daily_reminder_model.h"
#include "navigation/navigator.h"
#include "repository/notes_model.h"
#include "screen_items.h"
#include "secure_access/in_memory_secure_store.h"
#include "secure_access/secure_access_model.h"
#include "service/preferences_service.h"
#include "tst_notes_support.h"
#include "tst_app_connection.h"
#include "common/toast_host.h"
#include "models/settings_model.h"
#include "util/image_helper.h"

#include <QDir>
#include <QDirIterator>
#include <QQuickItem>
#include <QScopeGuard>
#include <QTest>
#include <backup/logic/backup_model.h>
#include <backup/ui/model/auto_backup_model.h>
#include <cloud/fault_injecting_container.h>
#include <paths/app_paths.h>

using namespace diary;
using platform::cloud::FaultInjectingContainer;
using platform::testing::runTask;
using platform::testing::waitUntil;
using S = backup::BackupProcessState;
using TestDependencies = diary::testing::BackupTestDependencies;

namespace {

// Counts in the loop body before it.next() moves on, so three files in nested folders give 3.
// Folders themselves don't count, and a folder that doesn't exist gives 0, which is why a wiped
// folder may be either empty or gone.
int filesIn(const QString& folder)
{
    int count = 0;
    for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext(); it.next())
        ++count;
    return count;
}

// The texts of the toasts shown while it lives, as each is shown.
struct ToastLog {
    // The slot is a lambda with no context object, so Qt can't end the connection by itself when
    // the log goes. It holds the address of this log: a copied ToastLog would not collect
    // anything, and its destructor would cut off the first one.
    ToastLog()
        : watching(QObject::connect(&ToastHost::instance(), &QAbstractItemModel::rowsInserted,
                                    [this](const QModelIndex&, int first, int last) {
                                        // The range from rowsInserted includes both ends: first 0
                                        // and last 1 mean two new toasts, logged in row order.
                                        for (int row = first; row <= last; ++row)
                                            texts << ToastHost::instance().index(row, 0).data(ToastHost::TextRole).toString();
                                    })) {}
    // Without this, a toast shown after the test would append to a list that no longer exists.
    ~ToastLog() { QObject::disconnect(watching); }
    QStringList texts;
    QMetaObject::Connection watching;
};

} // namespace

// Each test prepares a diary or a backup, opens the screen, taps a row and its dialog, and then
// compares what is left with what it noted before. The outcome is read from several sides: the
// container's files, the entries, the keyring, the preferences, the toasts and the calls recorded
// by the host. Both the events and the pending reminders depend on that record, so the place of
// each clearCalls() decides what a later check can see.
class TestDeleteData : public ScreenTest {
    Q_OBJECT
private Q_SLOTS:
    void cancelChangesNothing();
    void deleteBackup_data();
    void deleteBackup();
    void deleteBackupOffline();
    void lockedKeyringDeletesNothing_data();
    void lockedKeyringDeletesNothing();
    void deleteFromPhone();
    void storeRefusingDeletesNothing();
    void settingsRefusingStillDeletesTheDiary();

private:
    // Only installs the factory for the backup dependencies. m_dependencies stays null until the
    // app calls it, so nothing may use the container before the app has started.
    void prepareStart() override;
    QQuickWindow* window() const { return m_root.view.get(); }
    backup::BackupModel& model() const { return *appModels().get<backup::BackupModel>(); }
    QQuickItem* waitForDialog(const QString& name);
    void openScreen();
    void tapNamed(QQuickItem* scope, const QString& name);
    void closeEverything();
    // One entry, "kept", behind the PIN 1234; the keyring that holds it.
    InMemorySecureStore* diaryWithPin();
    // "Delete data from phone" on the open screen, and Delete in its dialog.
    void confirmDeleteFromPhone();
    QStringList events() const { return m_root.trackedEvents(); }
    // The reminder ids the host was asked to schedule and not asked to cancel since.
    QSet<int> pendingAtHost() const;
    // Needs m_dependencies, so it can be called only once the app has asked for its backup
    // dependencies.
    int containerFiles() { return filesIn(m_dependencies->container->inner().root()); }

    // Shared with the app: the object handed out by the factory is this one, so a test that
    // switches internet.connected or makes the container fail changes what the running app meets.
    std::shared_ptr<TestDependencies> m_dependencies;
};

void TestDeleteData::prepareStart()
{
    // storeRefusingDeletesNothing later takes the database connection from app_connection::get().
    app_connection::watch();
    // Backup files left on disk by an earlier run would otherwise still be there at the start.
    QDir(platform::AppPaths::root() + QStringLiteral("/container")).removeRecursively();
    // Each call replaces m_dependencies, so the tests talk to the dependencies that were made
    // last.
    m_root.backupDependencies = [this] {
        m_dependencies = std::make_shared<TestDependencies>();
        return m_dependencies;
    };
}

QQuickItem* TestDeleteData::waitForDialog(const QString& name)
{
    return ::waitForDialog(root(), name);
}

// Waits for two things: the row has to exist on the current page, and the page stack has to be
// done with its transition, so that the next tap meets a page at rest. A QVERIFY that fails in a
// helper returns from the helper only; the calling test goes on with its next line.
void TestDeleteData::openScreen()
{
    NavigationService::navigator().pushNamed(QStringLiteral("/delete_data"));
    QVERIFY(waitUntil([&] { return findItem(currentPage(root()), QStringLiteral("row:deleteBackup")) != nullptr; }));
    QVERIFY(waitUntil([&] { return !root()->findChild<QQuickItem*>("pageStack")->property("busy").toBool(); }));
}

void TestDeleteData::tapNamed(QQuickItem* scope, const QString& name)
{
    ::tapNamed(window(), scope, name);
}

// Dialogs go first and pages after them, both through pop(). The second loop stops at depth 1, so
// the bottom route stays, be it the main screen or "/welcome" after a wipe.
void TestDeleteData::closeEverything()
{
    while (topDialog(root()))
        NavigationService::navigator().pop();
    while (NavigationService::navigator().depth() > 1)
        NavigationService::navigator().pop();
    QVERIFY(waitForStackIdle(root()));
}

// Replays the recorded calls: "schedule" adds ids, "cancel" takes them away, other methods are
// passed over. Scheduling 1 and 2 and then cancelling 1 leaves {2}; an id scheduled twice counts
// once. The replay reaches back only to the last clearCalls(), so clearing after a reminder was
// set would make it look as if none were pending.
QSet<int> TestDeleteData::pendingAtHost() const
{
    QSet<int> pending;
    const QString channel = QString::fromLatin1(NotificationsPlugin::channelName);
    // The host's calls in the order they arrived.
    for (const auto& call : m_root.host.calls(channel)) {
        const QCborArray list = call.arguments.toMap().value(QStringLiteral("list")).toArray();
        // The two methods fill "list" differently: "schedule" sends maps with an "id" in each,
        // "cancel" sends the bare ids.
        for (const QCborValue& v : list) {
            if (call.method == QLatin1String("schedule"))
                pending.insert(int(v.toMap().value(QStringLiteral("id")).toInteger()));
            else if (call.method == QLatin1String("cancel"))
                pending.remove(int(v.toInteger()));
        }
    }
    return pending;
}

// Goes through both rows in one visit to the screen, so it also shows that a cancelled dialog
// leaves the page ready for the next tap.
void TestDeleteData::cancelChangesNothing()
{
    runTask(NotesModel::instance().replaceWith({notes_test::note(1, 1'760'000'000'000, QStringLiteral("kept"))}));
    openScreen();
    saveScreenshot(window(), QStringLiteral("delete_data_screen"));
    for (const char* row : {"row:deleteFromPhone", "row:deleteBackup"}) {
        // The comparison at the end of the pass wants exactly three events, so those of the row
        // before must not be in the record.
        m_root.host.clearCalls();
        tapNamed(currentPage(root()), QString::fromLatin1(row));
        QQuickItem* dialog = waitForDialog(QStringLiteral("deleteData"));
        QVERIFY(dialog);
        QCOMPARE(textOf(findItem(dialog, QStringLiteral("dialogTitle"))), QStringLiteral("Warning"));
        if (QLatin1String(row) == QLatin1String("row:deleteBackup")) {
            QCOMPARE(textOf(findItem(dialog, QStringLiteral("dialogText"))),
                     QStringLiteral("Deleting your backup is permanent and you won’t be able to restore your "
                                    "data.\n\nAre you sure?"));
            saveScreenshot(window(), QStringLiteral("delete_data_backup_dialog"));
        }
        tapNamed(dialog, QStringLiteral("btn:cancel"));
        QTRY_VERIFY(!topDialog(root()));
        // The events call the backup "Account" and the phone "All": cancelling the backup row
        // gives SettingsMyDataDeleteAccountClick, then the same name ending in DialogShow and
        // DialogCancel.
        const QString kind = QLatin1String(row) == QLatin1String("row:deleteBackup") ? "Account" : "All";
        QTRY_COMPARE(events(), (QStringList{"SettingsMyDataDelete" + kind + "Click",
                                            "SettingsMyDataDelete" + kind + "DialogShow",
                                            "SettingsMyDataDelete" + kind + "DialogCancel"}));
    }
    QCOMPARE(NotesModel::instance().notesExpanded().size(), 1);
    QCOMPARE(NavigationService::navigator().topRouteName(), QStringLiteral("/delete_data"));
    closeEverything();
}

// The two failures differ in more than the container's code: "connection lost" also takes the
// internet away while the deletion is under way, and only that row expects the connection toast.
void TestDeleteData::deleteBackup_data()
{
    QTest::addColumn<QString>("failure"); // the container's error code, none for success
    QTest::addColumn<bool>("offlineDuring");
    QTest::addColumn<QStringList>("outcome"); // the last event and its parameter
    QTest::addColumn<QString>("toast"); // "success:…" or "fail:…"; empty: no connection toast

    QTest::newRow("deleted") << QString() << false << QStringList{"SettingsMyDataDeleteAccountSuccess"}
                             << "success:Data deleted";
    QTest::newRow("unknown failure") << "Quota" << false
                                     << QStringList{"SettingsMyDataDeleteAccountError error=unknown"} << QString();
    QTest::newRow("connection lost") << "E_NAT" << true
                                     << QStringList{"SettingsMyDataDeleteAccountError error=internet"}
                                     << "fail:Internet connection problems";
}

// Makes a real backup, then holds the container's deletions so that the progress dialog can be
// examined at a point where nothing has finished. Releasing them leads to the row's outcome, which
// is checked in the events, the toast and the files left in the container.
void TestDeleteData::deleteBackup()
{
    QFETCH(QString, failure);
    QFETCH(bool, offlineDuring);
    QFETCH(QStringList, outcome);
    QFETCH(QString, toast);
    auto& container = *m_dependencies->container;
    container.reset();
    // The "connection lost" row leaves this false when it ends, and the backup made below is meant
    // to run with a connection.
    m_dependencies->internet.connected = true;
    runTask(NotesModel::instance().replaceWith({notes_test::note(1, 1'760'000'000'000, QStringLiteral("one"))}));
    runTask(model().backupData());
    QCOMPARE(model().processState(), S::success);
    const int filesBefore = containerFiles();
    // Without files in the container, finding none after the deletion would prove nothing.
    QVERIFY(filesBefore > 0);

    openScreen();
    // Set before the tap. Otherwise the deletion could be over before the progress dialog is
    // looked at.
    container.hold(FaultInjectingContainer::Delete);
    // The failure is limited to deletions and armed after the backup, so the backup itself is made
    // undisturbed.
    if (!failure.isEmpty())
        container.failWith(failure, QStringLiteral("refused"), {}, FaultInjectingContainer::Delete);
    tapNamed(currentPage(root()), QStringLiteral("row:deleteBackup"));
    QQuickItem* confirm = waitForDialog(QStringLiteral("deleteData"));
    QVERIFY(confirm);
    // The dialog has been shown by now, so its Click and DialogShow events are dropped and the
    // first event left is the confirmation.
    m_root.host.clearCalls();
    tapNamed(confirm, QStringLiteral("btn:delete"));

    // The progress dialog shows while the deletion is held.
    QQuickItem* progress = waitForDialog(QStringLiteral("loadState"));
    QVERIFY(progress);
    // The dialog alone doesn't show that the container was reached; a held deletion does.
    QVERIFY(waitUntil([&] { return container.heldCount() > 0; }, 10000));
    QCOMPARE(textOf(findItem(progress, QStringLiteral("dialogText"))), QStringLiteral("Deleting backup"));
    QCOMPARE(model().processState(), S::inProgress);
    if (QTest::currentDataTag() == QLatin1String("deleted"))
        saveScreenshot(window(), QStringLiteral("delete_data_progress"));
    // The connection goes only when a deletion is already held. Going offline earlier is the case
    // of deleteBackupOffline, where no deletion starts at all.
    if (offlineDuring)
        m_dependencies->internet.connected = false;
    // Deletions may come one after another, so each release is followed by a wait for either the
    // next held one or the closing of the dialog. Three deletions arriving singly take three
    // passes; on the last, nothing more is held and the closed dialog ends the wait.
    while (container.heldCount() > 0) {
        container.releaseHeld();
        QVERIFY(waitUntil([&] { return container.heldCount() > 0 || !topDialog(root()); }, 10000));
    }
    container.hold(0);

    QTRY_VERIFY_WITH_TIMEOUT(!topDialog(root()), 10000);
    QTRY_COMPARE(events().mid(0, 1), QStringList{"SettingsMyDataDeleteAccountDialogConfirm"});
    // Only the last event is compared, so others between the confirmation and the outcome don't
    // matter.
    QTRY_COMPARE(events().mid(events().size() - 1), outcome);
    // Idle again either way, so the user can try again.
    QTRY_COMPARE(model().processState(), S::success);
    if (toast.isEmpty()) {
        // An unknown failure is reported by the engine's own error log, not by the connection toast.
        QQuickItem* card = findItem(root(), QStringLiteral("toast:fail"));
        // A failure toast may be there or not; the check fails only if it carries the connection
        // text.
        QVERIFY(!card || textOf(findItem(card, QStringLiteral("toastText"))) != QStringLiteral("Internet connection problems"));
    } else {
        // Splits at the first colon: "success:Data deleted" gives the kind "success" and the text
        // "Data deleted". A later colon would stay in the text.
        const QString kind = toast.section(':', 0, 0), text = toast.section(':', 1);
        QQuickItem* card = nullptr;
        QVERIFY(waitUntil([&] { return (card = findItem(root(), "toast:" + kind)) != nullptr; }));
        QTRY_COMPARE(textOf(findItem(card, QStringLiteral("toastText"))), text);
    }
    // A deletion that failed must leave as many files as the backup had made, not a part of them.
    if (failure.isEmpty())
        QCOMPARE(containerFiles(), 0);
    else
        QCOMPARE(containerFiles(), filesBefore);
    closeEverything();
    // Toasts are looked up from the root item, so one left standing could be taken for the next
    // row's result.
    ToastHost::instance().dismissAll();
    QVERIFY(waitUntil([&] { return ToastHost::instance().count() == 0; }));
}

// With no connection from the start, the confirmed deletion has to end before the container is
// asked: a toast, no progress dialog, and an unchanged count of started deletions.
void TestDeleteData::deleteBackupOffline()
{
    m_dependencies->container->reset();
    runTask(model().backupData());
    const int filesBefore = containerFiles();
    // The counter runs on over the container's life, so the value from before is kept and compared
    // instead of expecting zero.
    const int deletesBefore = m_dependencies->container->started(FaultInjectingContainer::Delete);
    m_dependencies->internet.connected = false;
    openScreen();
    tapNamed(currentPage(root()), QStringLiteral("row:deleteBackup"));
    QQuickItem* confirm = waitForDialog(QStringLiteral("deleteData"));
    QVERIFY(confirm);
    tapNamed(confirm, QStringLiteral("btn:delete"));
    QVERIFY(waitUntil([&] { return findItem(root(), QStringLiteral("toast:fail")) != nullptr; }));
    // Checked as soon as the toast is there: the confirmation has closed and no progress dialog
    // has taken its place.
    QVERIFY(!topDialog(root()));
    QCOMPARE(m_dependencies->container->started(FaultInjectingContainer::Delete), deletesBefore);
    QCOMPARE(textOf(findItem(findItem(root(), QStringLiteral("toast:fail")), QStringLiteral("toastText"))),
             QStringLiteral("Internet connection problems"));
    QCOMPARE(containerFiles(), filesBefore);
    m_dependencies->internet.connected = true;
    closeEverything();
    ToastHost::instance().dismissAll();
    QVERIFY(waitUntil([&] { return ToastHost::instance().count() == 0; }));
}

// A keyring that cannot drop the PIN (locked, its prompt cancelled, gone) stops the wipe before
// anything goes: the entries, the PIN, its mark and recovery e-mail stay, the dialog closes and
// one message says that nothing was changed.
void TestDeleteData::confirmDeleteFromPhone()
{
    // Returns right after the tap on Delete, without waiting for the wipe. Each caller waits for
    // its own sign of the end, a toast or the "/welcome" route.
    tapNamed(currentPage(root()), QStringLiteral("row:deleteFromPhone"));
    QQuickItem* confirm = waitForDialog(QStringLiteral("deleteData"));
    QVERIFY(confirm);
    tapNamed(confirm, QStringLiteral("btn:delete"));
}

InMemorySecureStore* TestDeleteData::diaryWithPin()
{
    // The cast gives null if another kind of store is registered, so callers check the result
    // before they use it. The pointer is not owned: the service locator's store has to outlive its
    // use.
    auto* keyring =
        dynamic_cast<InMemorySecureStore*>(platform::ServiceLocator::instance().get<SecureStore>().get());
    runTask(
        NotesModel::instance().replaceWith({notes_test::note(1, 1'760'000'000'000, QStringLiteral("kept"))}));
    runTask(appModels().get<SecureAccessModel>()->setPin(QStringLiteral("1234")));
    return keyring;
}

// A locked keyring and a cancelled prompt share one message, since unlocking helps in both; a
// keyring that is gone gets its own.
void TestDeleteData::lockedKeyringDeletesNothing_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("message");
    using State = InMemorySecureStore::State;
    const QString locked =
        QStringLiteral("The keyring is locked, so nothing was changed. Unlock the keyring and try again.");
    QTest::newRow("locked") << int(State::locked) << locked;
    QTest::newRow("prompt cancelled") << int(State::promptCancelled) << locked;
    QTest::newRow("gone") << int(State::gone)
                          << QStringLiteral(
                                 "The keyring is not available, so nothing was changed. Make sure the "
                                 "keyring is running and try again.");
}

// The PIN and recovery e-mail are set while the keyring is open, and its state changes only once
// the screen is up. Afterwards the PIN is looked for in three places, the keyring, the model and
// the preferences, because a wipe stopped halfway could leave them disagreeing.
void TestDeleteData::lockedKeyringDeletesNothing()
{
    QFETCH(int, state);
    QFETCH(QString, message);
    auto* secure = appModels().get<SecureAccessModel>();
    InMemorySecureStore* keyring = diaryWithPin();
    QVERIFY(keyring);
    auto prefs = platform::ServiceLocator::instance().get<PreferencesService>();
    runTask(secure->setPinRecoveryEmail(QStringLiteral("me@example.org")));
    // Runs on a failed check too. The keyring has to be open before clear(), because a locked one
    // would not drop the PIN and it would stay for the next test.
    const auto reset = qScopeGuard([&] {
        keyring->state = InMemorySecureStore::State::open;
        runTask(secure->clear());
    });
    ToastLog log;
    const QStringList& toasts = log.texts;

    openScreen();
    keyring->state = InMemorySecureStore::State(state);
    confirmDeleteFromPhone();
    QTRY_VERIFY(!toasts.isEmpty());
    QTRY_VERIFY(!topDialog(root()));
    QVERIFY(m_root.passTime(std::chrono::milliseconds(600))); // past the success toast's delay: none may come
    // Compares the whole list, so a second message fails the test as well as a wrong one.
    QCOMPARE(toasts, QStringList{message});
    if (state == int(InMemorySecureStore::State::locked))
        saveScreenshot(window(), QStringLiteral("delete_data_keyring_locked"));
    QCOMPARE(NavigationService::navigator().topRouteName(), QStringLiteral("/delete_data"));
    QVERIFY(!events().contains(QStringLiteral("SettingsMyDataDeleteAllSuccess")));
    QCOMPARE(NotesModel::instance().notesExpanded().size(), 1);
    QCOMPARE(keyring->values().values(), QStringList{QStringLiteral("1234")});
    QCOMPARE(secure->pin(), QStringLiteral("1234"));
    QVERIFY(prefs->getBool(QStringLiteral("isPinSet")));
    QCOMPARE(secure->pinRecoveryEmail(), QStringLiteral("me@example.org"));
    // A completed wipe removes this key, as deleteFromPhone checks, so its presence shows that the
    // settings were not cleared.
    QVERIFY(prefs->containsKey(QStringLiteral("isFirstLaunch")));
    closeEverything();
}

// The store refuses to let the entries go (a full disk): nothing of the diary is deleted, one
// message names why, the dialog closes, and a Delete once there is room deletes it all.
void TestDeleteData::storeRefusingDeletesNothing()
{
    // Sets up one item of each kind the wipe would take (entry, PIN, setting, photo, reminder),
    // has the database refuse, and finds all of them in place. The same diary is then deleted with
    // the refusal lifted, which shows that the failed attempt left nothing behind that blocks a
    // second one.
    auto& scope = appModels();
    auto* secure = scope.get<SecureAccessModel>();
    InMemorySecureStore* keyring = diaryWithPin();
    QVERIFY(keyring);
    auto prefs = platform::ServiceLocator::instance().get<PreferencesService>();
    runTask(prefs->setString(QStringLiteral("username"), QStringLiteral("Ada")));
    const QString photo = ImageHelper::getOrCreateImagesDirectoryPath() + QStringLiteral("/kept.jpg");
    QFile file(photo);
    // write() returns the number of bytes taken, 4 for "jpeg", so a short write fails here and not
    // in a later check.
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("jpeg") == 4);
    file.close();
    // The record has to start before the reminder is set, or pendingAtHost() would miss its
    // schedule calls.
    m_root.host.clearCalls();
    scope.get<DailyReminderModel>()->setReminderSettings(scope, true, 20, 30);
    QTRY_VERIFY(!pendingAtHost().isEmpty());
    // Kept to be compared after the refused wipe: the same ids must still be pending, with none
    // cancelled and none added.
    const QSet<int> reminders = pendingAtHost();
    ToastLog log;
    const QStringList& toasts = log.texts;
    sqlite3* db = app_connection::get();
    // Installed only after the entry has been stored, since that needs a commit of its own. A hook
    // that returns anything but 0 makes SQLite roll back.
    QVERIFY(db);
    // Every commit turns into a rollback, as a store with no room for its journal refuses.
    sqlite3_commit_hook(db, [](void*) { return 1; }, nullptr);
    // The connection outlives this test, so the hook must come off even when a check below fails
    // and returns early.
    auto room = qScopeGuard([db] { sqlite3_commit_hook(db, nullptr, nullptr); });

    openScreen();
    confirmDeleteFromPhone();
    QTRY_VERIFY(!toasts.isEmpty());
    QTRY_VERIFY(!topDialog(root()));
    QVERIFY(m_root.passTime(std::chrono::milliseconds(600))); // past the success toast's delay: none may come
    QCOMPARE(toasts.size(), 1);
    // Only the start and end are fixed; the reason between them comes from the store and is left
    // open.
    QVERIFY2(toasts.first().startsWith(QStringLiteral("Nothing was deleted: ")) &&
                 toasts.first().endsWith(QStringLiteral("Your diary is as it was.")),
             qPrintable(toasts.first()));
    QCOMPARE(NavigationService::navigator().topRouteName(), QStringLiteral("/delete_data"));
    QVERIFY(!events().contains(QStringLiteral("SettingsMyDataDeleteAllSuccess")));
    QCOMPARE(NotesModel::instance().notesExpanded().size(), 1);
    QCOMPARE(secure->pin(), QStringLiteral("1234"));
    QCOMPARE(keyring->values().values(), QStringList{QStringLiteral("1234")});
    QCOMPARE(prefs->getString(QStringLiteral("username")), QStringLiteral("Ada"));
    QVERIFY(QFile::exists(photo));
    QVERIFY(scope.get<DailyReminderModel>()->isReminderEnabled());
    QCOMPARE(pendingAtHost(), reminders);

    // With room again, the same screen deletes it all.
    room.dismiss();
    // Lifted by hand at this point because the wipe below needs to commit. The guard was dismissed
    // just before, so it has nothing left to do at the end of the test.
    sqlite3_commit_hook(db, nullptr, nullptr);
    // The failed attempt left "/delete_data" on top, so the row can be tapped without opening the
    // screen again.
    confirmDeleteFromPhone();
    QTRY_COMPARE_WITH_TIMEOUT(NavigationService::navigator().topRouteName(), QStringLiteral("/welcome"), 10000);
    QCOMPARE(NotesModel::instance().notesExpanded().size(), 0);
    QVERIFY(!QFile::exists(photo));
    QVERIFY(!secure->hasPinDefined());
    QVERIFY(m_root.passTime(std::chrono::milliseconds(600)));
    QVERIFY(events().contains(QStringLiteral("SettingsMyDataDeleteAllSuccess")));
    // The refusal from the first attempt and one more from the second; the log has been listening
    // through both.
    QCOMPARE(toasts.size(), 2);
    closeEverything();
}

// Fills each place where the diary keeps something, confirms that the data got there, and checks
// them one by one after the wipe. The last part asks for an automatic backup of the emptied diary
// and expects no upload.
void TestDeleteData::deleteFromPhone()
{
    auto& scope = appModels();
    auto& notes = NotesModel::instance();
    auto* secure = scope.get<SecureAccessModel>();
    auto* autoBackup = scope.get<backup::AutoBackupModel>();
    auto store = platform::ServiceLocator::instance().get<SecureStore>();
    auto* keyring = dynamic_cast<InMemorySecureStore*>(store.get());
    QVERIFY(keyring);
    m_dependencies->container->reset();

    // A diary with entries, photos, a PIN, the daily reminder and automatic backup on.
    runTask(notes.replaceWith({notes_test::note(1, 1'760'000'000'000, QStringLiteral("one")),
                               notes_test::note(2, 1'760'090'000'000, QStringLiteral("two"))}));
    const QString photos = ImageHelper::getOrCreateImagesDirectoryPath();
    const QString photo = photos + QStringLiteral("/p1.jpg");
    QFile f(photo);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("jpeg");
    f.close();
    const QString thumbnails = QFileInfo(ImageHelper::getThumbnailSync(photo)).absolutePath();
    QDir().mkpath(thumbnails);
    QFile t(ImageHelper::getThumbnailSync(photo));
    QVERIFY(t.open(QIODevice::WriteOnly));
    t.write("thumb");
    t.close();
    runTask(secure->setPin(QStringLiteral("1234")));
    // The keyring must hold the PIN now, or finding it empty at the end would say nothing about
    // the wipe.
    QVERIFY(!keyring->values().isEmpty());
    m_root.host.clearCalls();
    scope.get<DailyReminderModel>()->setReminderSettings(scope, true, 20, 30);
    runTask(autoBackup->setAutoBackupEnabled(true));
    QTRY_VERIFY(!pendingAtHost().isEmpty());
    // Read after automatic backup was switched on and before the wipe, so an upload started from
    // here on shows up as a difference.
    const int uploadsBefore = m_dependencies->container->started(FaultInjectingContainer::Upload);

    openScreen();
    tapNamed(currentPage(root()), QStringLiteral("row:deleteFromPhone"));
    QQuickItem* confirm = waitForDialog(QStringLiteral("deleteData"));
    QVERIFY(confirm);
    saveScreenshot(window(), QStringLiteral("delete_data_phone_dialog"));
    tapNamed(confirm, QStringLiteral("btn:delete"));

    // "/welcome" alone, the main screen beneath gone too.
    QTRY_COMPARE_WITH_TIMEOUT(NavigationService::navigator().topRouteName(), QStringLiteral("/welcome"), 10000);
    // A depth of 1 means there is no page to go back to, so the emptied diary can't be reached
    // from the welcome screen.
    QCOMPARE(NavigationService::navigator().depth(), 1);
    QVERIFY(!topDialog(root()));
    QCOMPARE(notes.notesExpanded().size(), 0);
    QCOMPARE(filesIn(photos), 0);
    QCOMPARE(filesIn(thumbnails), 0);
    QVERIFY(keyring->values().isEmpty());
    QVERIFY(!secure->hasPinDefined());
    QVERIFY(!autoBackup->isAutoBackupEnabled());
    QVERIFY(!scope.get<DailyReminderModel>()->isReminderEnabled());
    auto prefs = platform::ServiceLocator::instance().get<PreferencesService>();
    QVERIFY(!prefs->containsKey(QStringLiteral("isFirstLaunch"))); // the next start is a first one
    // Retried, as cancellations may reach the host after the route has changed. The host's record
    // has not been cleared since the reminder was set; otherwise this set would be empty even
    // without a single cancellation.
    QTRY_COMPARE(pendingAtHost(), QSet<int>());
    // 500 ms later: the event and the toast.
    QTRY_VERIFY(events().contains(QStringLiteral("SettingsMyDataDeleteAllSuccess")));
    const int confirmed = events().indexOf("SettingsMyDataDeleteAllDialogConfirm");
    // indexOf() gives -1 for an event that isn't there, and -1 would pass the comparison on the
    // next line, so its presence is checked first.
    QVERIFY(confirmed >= 0);
    QVERIFY(confirmed < events().indexOf("SettingsMyDataDeleteAllSuccess"));
    QVERIFY(!events().contains(QStringLiteral("SettingsMyDataDeleteAllDialogCancel")));
    QTRY_VERIFY(findItem(root(), QStringLiteral("toast:success")));

    // Nothing is uploaded afterwards, even when the automatic backup is asked to run.
    runTask(model().initAutoBackup(*autoBackup));
    // A while with nothing to wait for: no upload may start in it.
    QVERIFY(m_root.passTime(std::chrono::milliseconds(300)));
    QCOMPARE(m_dependencies->container->started(FaultInjectingContainer::Upload), uploadsBefore);
}

// The settings file cannot be written once the entries are gone: the photos still go, the PIN
// stays only together with its mark, the welcome screen comes, and one message says what was
// kept, never a success.
void TestDeleteData::settingsRefusingStillDeletesTheDiary()
{
    // The entries can be deleted here but the settings can't be written, so the wipe is past the
    // point where it could still leave everything as it was. It has to go on to "/welcome" and
    // report the rest.
    InMemorySecureStore* keyring = diaryWithPin();
    QVERIFY(keyring);
    auto prefs = platform::ServiceLocator::instance().get<PreferencesService>();
    runTask(prefs->setString(QStringLiteral("username"), QStringLiteral("Ada")));
    const QString photo = ImageHelper::getOrCreateImagesDirectoryPath() + QStringLiteral("/gone.jpg");
    QFile file(photo);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("jpeg") == 4);
    file.close();
    ToastLog log;
    const QStringList& toasts = log.texts;
    // A folder where the settings file goes: no write of it can land.
    const QString settings = platform::AppPaths::applicationSupport() + QStringLiteral("/preferences.json");
    // Must succeed: the settings have been saved by now, and while the file exists no folder can
    // be made under its name.
    QVERIFY(QFile::remove(settings));
    QVERIFY(QDir().mkpath(settings));
    // Clears the way for later tests if a check returns early. After a full run the folder is
    // already gone and this does nothing.
    const auto writable = qScopeGuard([&] { QDir(settings).removeRecursively(); });

    openScreen();
    confirmDeleteFromPhone();
    QTRY_COMPARE_WITH_TIMEOUT(NavigationService::navigator().topRouteName(), QStringLiteral("/welcome"), 10000);
    QVERIFY(m_root.passTime(std::chrono::milliseconds(600))); // past the success toast's delay: none may come
    // On a failure all messages are printed, joined with " | ", which shows which one was too
    // many.
    QVERIFY2(toasts.size() == 1, qPrintable(toasts.join(QStringLiteral(" | "))));
    // Only the beginning is compared, because the path of the settings file follows and depends on
    // the machine.
    QVERIFY2(toasts.first().startsWith(
                 QStringLiteral("Your entries and photos were deleted, but not all settings: Could not save settings to ")),
             qPrintable(toasts.first()));
    QVERIFY(!events().contains(QStringLiteral("SettingsMyDataDeleteAllSuccess")));
    QCOMPARE(NotesModel::instance().notesExpanded().size(), 0);
    QVERIFY(!QFile::exists(photo));
    // The mark could not go, so neither did the PIN under it: the empty diary keeps its lock.
    QCOMPARE(keyring->values().values(), QStringList{QStringLiteral("1234")});
    QCOMPARE(appModels().get<SecureAccessModel>()->pin(), QStringLiteral("1234"));
    QVERIFY(prefs->getBool(QStringLiteral("isPinSet")));
    closeEverything();
    // Removed before clear() and not left to the guard: clearing the PIN also takes its mark out
    // of the settings, which needs a file that can be written.
    QVERIFY(QDir(settings).removeRecursively());
    runTask(appModels().get<SecureAccessModel>()->clear());
}

// The class is declared in this .cpp, so the moc output has to be included after it for its
// Q_OBJECT code to be compiled.
QTEST_MAIN(TestDeleteData)
#include "tst_delete_data.moc"
