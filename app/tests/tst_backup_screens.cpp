// The backup screens in the app root over the folder container: back up from the backup screen,
// restore a backup from the restore screen (the diary is replaced), each injected failure's
// dialog or toast with the diary unchanged, and the reminder screen's choice reaching the host.
// Pictures of the three screens go to $DIARY_TEST_OUTPUT as backup_screen_*.png.
#include "app_models.h"
#include "screen_test.h"
#include "backup_test_dependencies.h"
#include "backup/diary_backup_dependencies.h"
#include "localizations/app_localizations.h"
#include "ads/ads_plugin.h"
#include "navigation/navigator.h"
#include "repository/notes_model.h"
#include "repository/sqlite_database_provider.h"
#include "screen_items.h"
#include "tst_notes_support.h"

#include <QDir>
#include <QQuickItem>
#include <QTest>
#include <async/error_sink.h>
#include <backup/logic/backup_model.h>
#include <backup/ui/model/auto_backup_model.h>
#include <backup/ui/model/backup_reminder_model.h>
#include <backup/ui/screens/backup_sign_and_configure_service.h>
#include <cloud/fault_injecting_container.h>
#include <paths/app_paths.h>

using namespace diary;
using platform::testing::runTask;
using platform::testing::waitUntil;
using platform::cloud::FaultInjectingContainer;
using S = backup::BackupProcessState;
using TestDependencies = diary::testing::BackupTestDependencies;

namespace {

// Sorted, so two diaries compare equal whatever order the model lists their entries in.
QStringList titles() {
    QStringList out;
    for (const Note& n : NotesModel::instance().notesExpanded())
        out << n.title();
    out.sort();
    return out;
}
} // namespace

// The test functions run in the order they are declared and share one app root, one container
// folder and one set of models. The diary is put back by initCase(), but backups and reminder
// settings stay from one function to the next. That is why some functions make a backup only when
// there is none, and why reminderScreen(), which expects the default reminder, comes before
// reminderByKeys().
class TestBackupScreens : public ScreenTest {
    Q_OBJECT
private Q_SLOTS:
    void backUpThenRestore();
    void failures_data();
    void failures();
    void restoreNamesPhotosItCannotBringBack();
    void reminderScreen();
    void reminderByKeys();
    void signInAndConfigure();

private:
    void prepareStart() override;
    void started() override;
    void stopping() override;
    void initCase() override;
    void cleanupCase() override;
    QQuickWindow* window() const { return m_root.view.get(); }
    QQuickItem* page() const { return currentPage(root()); }
    backup::BackupModel& model() const { return *appModels().get<backup::BackupModel>(); }
    QQuickItem* waitForDialog(const QString& name);
    QQuickItem* waitForItem(const QString& name);
    bool openRoute(const QString& name);
    void tapNamed(QQuickItem* scope, const QString& name);
    QStringList trackedEvents() const;
    // Back up from the backup screen and close the success dialog.
    void backUpFromTheScreen();
    // From the restore screen: a row, Restore, then Replace.
    void confirmRestore(int row);
    void restoreNewest();

    // Made by the factory that prepareStart() hands to the app root, so it is null until the root
    // has called it. Kept here so the tests can inject faults and switch the connection.
    std::shared_ptr<TestDependencies> m_dependencies;
    QList<platform::ErrorReport> m_reports;
};

// Sets up what has to be in place before the app root starts: answers for the host channels, an
// empty container folder and the factory for the backup engine's dependencies.
void TestBackupScreens::prepareStart() {
    const QString mail = QStringLiteral("com.oakhollow.diary/mail");
    m_root.host.serve(mail);
    // The settings tab asks whether to show its privacy row.
    m_root.host.serve(QString::fromLatin1(AdsPlugin::channelName));
    m_root.host.script(QString::fromLatin1(AdsPlugin::channelName), QStringLiteral("shouldShowPrivacyMenuItem"),
                       platform::testing::FakeHost::Answer::with(false));
    // The answer to the Report button of the backup error dialog. failures() waits for that dialog
    // to close, which happens once the mail has been handed over.
    m_root.host.script(mail, QStringLiteral("compose"),
                       platform::testing::FakeHost::Answer::with(QStringLiteral("/outbox/1.eml")));
    // Backups of an earlier run would spoil the counts: backUpThenRestore() expects exactly one
    // backup after its first.
    QDir(platform::AppPaths::root() + QStringLiteral("/container")).removeRecursively();
    m_root.backupDependencies = [this] {
        m_dependencies = std::make_shared<TestDependencies>();
        return m_dependencies;
    };
}

void TestBackupScreens::started() {
    // The splash screen has opened the diary and the backup models.
    QVERIFY(waitUntil([&] { return NavigationService::navigator().topRouteName() == "/main"; }, 10000));
    // Installed after the start, so m_reports collects what is reported while the tests run. The
    // sink holds a pointer to this object, so stopping() has to take it out again.
    platform::setErrorSink([this](const platform::ErrorReport& report) { m_reports << report; });
}

void TestBackupScreens::stopping()
{
    platform::resetErrorSink();
}

// Lifts the faults and the offline state a test may have left, then replaces the diary with the
// entries "first" and "second". Backups already in the container stay.
void TestBackupScreens::initCase() {
    m_dependencies->container->reset();
    m_dependencies->internet.connected = true;
    // A diary of two entries.
    runTask(NotesModel::instance().replaceWith(
        {notes_test::note(1, 1'760'000'000'000, QStringLiteral("first")),
         notes_test::note(2, 1'760'090'000'000, QStringLiteral("second"))}));
}

// Closes the pages a test left open, down to the main one, and waits for the screen to settle. The
// model also has to be back at success, its state at rest, so that no backup or restore runs on
// into the next test.
void TestBackupScreens::cleanupCase() {
    while (NavigationService::navigator().depth() > 1)
        NavigationService::navigator().pop();
    QVERIFY(waitUntil([&] { return settled(); }));
    QTRY_COMPARE(model().processState(), S::success);
}

QQuickItem* TestBackupScreens::waitForDialog(const QString& name)
{
    return ::waitForDialog(root(), name);
}

// Returns null after 10 seconds without the item. The failure is recorded here under the item's
// name, but qFail() does not leave the calling test, so callers check the pointer before they use
// it.
QQuickItem* TestBackupScreens::waitForItem(const QString& name) {
    QQuickItem* item = nullptr;
    if (!waitUntil([&] { return (item = findItem(root(), name)) != nullptr; }, 10000))
        QTest::qFail(qPrintable(name + QStringLiteral(" did not show")), __FILE__, __LINE__);
    return item;
}

// Waits twice: first for the route to be on top with a page, then for the page stack to be no
// longer busy. The route's name can change while the pages are still moving, and a tap at that
// time could miss its target.
bool TestBackupScreens::openRoute(const QString& name) {
    NavigationService::navigator().pushNamed(name);
    return waitUntil([&] { return NavigationService::navigator().topRouteName() == name && page(); }) &&
           waitUntil([&] { return !root()->findChild<QQuickItem*>("pageStack")->property("busy").toBool(); });
}

void TestBackupScreens::tapNamed(QQuickItem* scope, const QString& name)
{
    ::tapNamed(window(), scope, name);
}

QStringList TestBackupScreens::trackedEvents() const
{
    return m_root.trackedEventNames();
}

// Opens the backup screen itself and leaves it on top, so a caller that is already there pops it
// first. Ends when no dialog is open.
void TestBackupScreens::backUpFromTheScreen() {
    QVERIFY(openRoute(QStringLiteral("/backup_screen")));
    tapNamed(page(), QStringLiteral("btn:backUp"));
    QQuickItem* dialog = waitForDialog(QStringLiteral("loadState"));
    QVERIFY(dialog);
    // Progress and result are shown in the same dialog. Its OK button appears when the work has
    // ended, so waiting for the button means waiting for the backup.
    QVERIFY(waitUntil([&] { return findItem(dialog, QStringLiteral("btn:ok")) != nullptr; }, 10000));
    tapNamed(dialog, QStringLiteral("btn:ok"));
    QTRY_VERIFY(!topDialog(root()));
}

// Returns as soon as the replacement is confirmed, with the restore still under way. The caller
// waits for the outcome it expects, be it a dialog, a toast or the return to success.
void TestBackupScreens::restoreNewest() {
    QVERIFY(openRoute(QStringLiteral("/restore_data")));
    QVERIFY(waitForItem(QStringLiteral("row:backup:0")));
    QTRY_COMPARE(model().processState(), S::success); // the silent refresh has ended
    confirmRestore(0);
}

void TestBackupScreens::confirmRestore(int row) {
    tapNamed(page(), QStringLiteral("row:backup:%1").arg(row));
    QQuickItem* restore = waitForDialog(QStringLiteral("backupTextWithCancel"));
    QVERIFY(restore);
    QCOMPARE(textOf(findItem(restore, QStringLiteral("dialogTitle"))), QStringLiteral("Restore data"));
    tapNamed(restore, QStringLiteral("btn:positive"));
    QQuickItem* replace = nullptr;
    // The second dialog is known by its title. Just after the tap the first one may still be on
    // top, and it has a positive button of the same name.
    QVERIFY(waitUntil([&] {
        replace = topDialog(root());
        return replace && textOf(findItem(replace, QStringLiteral("dialogTitle"))) == QStringLiteral("Replace entries");
    }));
    tapNamed(replace, QStringLiteral("btn:positive"));
}

void TestBackupScreens::backUpThenRestore() {
    // Settings tab -> backup screen.
    QQuickItem* settingsTab = waitForItem(QStringLiteral("tab:settings"));
    QVERIFY(settingsTab);
    // The app may still be moving from the splash screen to the main page; the tab is tapped once
    // the stack is at rest.
    QVERIFY(waitUntil([&] { return !root()->findChild<QQuickItem*>("pageStack")->property("busy").toBool(); }));
    tapItem(window(), settingsTab);
    QQuickItem* backupRow = waitForItem(QStringLiteral("row:backup"));
    QVERIFY(backupRow);
    // The row may still be moving after the change of tab. A tap aims at the place where the item
    // is now, so the picture has to stand still first.
    QVERIFY(waitForStillPicture(window()));
    QQuickItem* inner = findItem(backupRow, QStringLiteral("settingsRow"));
    tapItem(window(), inner ? inner : backupRow);
    QVERIFY(waitUntil([&] { return NavigationService::navigator().topRouteName() == "/backup_screen"; }));
    QVERIFY(waitUntil([&] { return !root()->findChild<QQuickItem*>("pageStack")->property("busy").toBool(); }));
    QCOMPARE(textOf(findItem(page(), QStringLiteral("cardDescription"))),
             QStringLiteral("Save your notes, photos and moods to your iCloud"));
    saveScreenshot(window(), QStringLiteral("backup_screen_before"));
    // The way in through the settings tab is checked by now. backUpFromTheScreen() pushes the
    // backup screen itself, so this one goes first.
    NavigationService::navigator().pop();

    backUpFromTheScreen();
    QCOMPARE(textOf(findItem(page(), QStringLiteral("cardDescription"))), QStringLiteral("Last sync: Today"));
    QVERIFY(trackedEvents().contains(QStringLiteral("SettingsMyDataBackupNowClick")));
    QVERIFY(trackedEvents().contains(QStringLiteral("BackupCreateDialogShow")));
    saveScreenshot(window(), QStringLiteral("backup_screen"));
    QCOMPARE(model().cachedBackupInfoList().size(), std::size_t(1));

    // The diary changes: one entry goes, another comes; a second backup holds that diary.
    runTask(NotesModel::instance().deleteNote(NotesModel::instance().notesExpanded().first()));
    runTask(NotesModel::instance().addNote(notes_test::note(-1, 1'760'200'000'000, QStringLiteral("third"))));
    // One entry deleted and one added leaves two again. This diary goes into the second backup, so
    // the two backups differ in their titles and not in their number of entries.
    const QStringList changed = titles();
    QCOMPARE(changed.size(), 2);
    QTest::qWait(5); // real time: a backup is named by its millisecond
    // Back to the main page, since backUpFromTheScreen() opens the backup screen anew.
    NavigationService::navigator().pop();
    backUpFromTheScreen();
    QCOMPARE(model().cachedBackupInfoList().size(), std::size_t(2));

    // The restore screen lists them newest first; restoring the older brings the deleted entry back.
    runTask(NotesModel::instance().deleteNote(NotesModel::instance().notesExpanded().first()));
    // backUpFromTheScreen() has left the backup screen on top, so its restore row can be tapped
    // directly.
    tapNamed(page(), QStringLiteral("row:restore"));
    QVERIFY(waitUntil([&] { return NavigationService::navigator().topRouteName() == "/restore_data"; }));
    QVERIFY(waitUntil([&] { return !root()->findChild<QQuickItem*>("pageStack")->property("busy").toBool(); }));
    QVERIFY(waitForItem(QStringLiteral("row:backup:1")));
    const auto list = model().cachedBackupInfoList();
    // Strictly greater, which the wait of 5 ms before the second backup ensures: two backups made
    // within one millisecond could not be told apart by time.
    QVERIFY(list[0].createdMs > list[1].createdMs);
    QVERIFY(textOf(findItem(findItem(page(), QStringLiteral("row:backup:0")), QStringLiteral("settingsRowTitle")))
                .startsWith(QStringLiteral("Today, ")));
    QVERIFY(textOf(findItem(findItem(page(), QStringLiteral("row:backup:0")), QStringLiteral("settingsRowDescription")))
                .contains(QStringLiteral("2")));
    QTRY_COMPARE(model().processState(), S::success); // the silent refresh has ended
    saveScreenshot(window(), QStringLiteral("backup_screen_restore_list"));

    // Row 0 is the backup of the changed diary, row 1 the one made before the change. Restoring
    // row 1 has to give "first" and "second" and drop "third".
    confirmRestore(1);
    QQuickItem* progress = waitForDialog(QStringLiteral("loadState"));
    QVERIFY(progress);
    QVERIFY(waitUntil([&] { return findItem(progress, QStringLiteral("btn:ok")) != nullptr; }, 10000));
    saveScreenshot(window(), QStringLiteral("backup_screen_restored"));
    tapNamed(progress, QStringLiteral("btn:ok"));
    QTRY_VERIFY(!topDialog(root()));
    // The feed's model holds the restored diary.
    QCOMPARE(titles(), (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
    for (const char* event : {"SettingsMyDataBackupRestoreClick", "SettingsMyDataBackupRestoreListItemClick",
                              "BackupRestoreDataReplace", "BackupRestoreDialogShow", "BackupRestoreDataRestore"})
        QVERIFY2(trackedEvents().contains(QString::fromLatin1(event)), event);
    // Printed before the check, so a failing run shows what was reported and not just that the
    // list was not empty.
    for (const auto& report : m_reports)
        qWarning("%s", report.message.c_str());
    QVERIFY(m_reports.isEmpty());
}

// The words "no space", "offline" and "hang" are handled by name in failures(); other faults are
// passed to the container as the error code. An empty dialog stands for two cases: offline, where
// the title column holds the toast's text, and hang, where the test cancels and there is no text
// to compare. The same code can lead to different dialogs: E_NAT gives backupError for a backup
// and backupFail for a restore.
void TestBackupScreens::failures_data() {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("dialog"); // the dialog that follows, "" for none
    QTest::addColumn<QString>("title");  // its title, or the toast's text
    QTest::newRow("backup, E_CTR") << "backup" << "E_CTR" << "backupErrorWithCloudIcon" << "iCloud is not available";
    QTest::newRow("backup, E_FNF") << "backup" << "E_FNF" << "backupFail" << "Backups not available";
    QTest::newRow("backup, E_NAT") << "backup" << "E_NAT" << "backupError" << "Backup error";
    QTest::newRow("backup, no space") << "backup" << "no space" << "backupFail" << "Backup error";
    QTest::newRow("backup, offline") << "backup" << "offline" << "" << "Internet connection problems";
    QTest::newRow("backup, hang") << "backup" << "hang" << "" << "";
    QTest::newRow("restore, E_CTR") << "restore" << "E_CTR" << "backupErrorWithCloudIcon" << "iCloud is not available";
    QTest::newRow("restore, E_FNF") << "restore" << "E_FNF" << "backupFail" << "Restoring failed";
    QTest::newRow("restore, E_NAT") << "restore" << "E_NAT" << "backupFail" << "Restoring failed";
    QTest::newRow("restore, offline") << "restore" << "offline" << "" << "Internet connection problems";
    QTest::newRow("restore, hang") << "restore" << "hang" << "" << "";
}

// Runs one operation with one fault, checks what the user is shown, then checks that the diary is
// unchanged and that a backup works once the fault is lifted.
void TestBackupScreens::failures() {
    QFETCH(QString, operation);
    QFETCH(QString, fault);
    QFETCH(QString, dialog);
    QFETCH(QString, title);
    const bool restore = operation == QStringLiteral("restore");
    // A restore needs something to restore. This backup is made before the fault is set, so it
    // goes through.
    if (restore && !model().hasBackups())
        runTask(model().backupData());
    // The diary the failure must leave alone differs from the backup.
    runTask(NotesModel::instance().addNote(notes_test::note(-1, 1'760'300'000'000, QStringLiteral("kept"))));
    // Holds "first", "kept" and "second". The backup does not have "kept", so a restore that
    // replaced the diary in spite of the failure would show in the titles.
    const QStringList before = titles();
    const std::size_t backups = model().cachedBackupInfoList().size();
    // The fault hits just the transfer under test. A restore fails at its download, so the restore
    // screen can still list the backups and offer the row to tap.
    const int operations = restore ? FaultInjectingContainer::Download : FaultInjectingContainer::Upload;
    auto& container = *m_dependencies->container;
    if (fault == QStringLiteral("offline"))
        m_dependencies->internet.connected = false;
    else if (fault == QStringLiteral("hang"))
        container.hang(operations);
    else if (fault == QStringLiteral("no space"))
        container.failWith(platform::cloud::nativeError, QStringLiteral("Cannot write the file"),
                           platform::cloud::noSpaceDetails(), operations);
    else
        container.failWith(fault, QStringLiteral("injected"), {}, operations);
    m_reports.clear();

    if (restore) {
        restoreNewest();
    } else {
        QVERIFY(openRoute(QStringLiteral("/backup_screen")));
        tapNamed(page(), QStringLiteral("btn:backUp"));
    }
    // A hanging transfer gives no answer of its own, so the progress dialog stays until Cancel is
    // tapped. After that no dialog may be left.
    if (fault == QStringLiteral("hang")) {
        QQuickItem* progress = waitForDialog(QStringLiteral("loadState"));
        QVERIFY(progress);
        tapNamed(progress, QStringLiteral("btn:cancel"));
        QTRY_VERIFY(!topDialog(root()));
    } else if (dialog.isEmpty()) {
        // Without a connection the user gets a toast and no dialog, and the text comes from the
        // title column.
        QQuickItem* toast = waitForItem(QStringLiteral("toast:fail"));
        QVERIFY(toast);
        QCOMPARE(textOf(findItem(toast, QStringLiteral("toastText"))), title);
        QVERIFY(!topDialog(root()));
    } else {
        QQuickItem* shown = waitForDialog(dialog);
        QVERIFY(shown);
        QCOMPARE(textOf(findItem(shown, QStringLiteral("dialogTitle"))), title);
        // The dialog tells of the failure; the generic failure toast does not repeat it.
        QVERIFY(m_root.passTime(std::chrono::milliseconds(300)));
        // Other toasts may be on screen. The check concerns those that start with the generic
        // failure message, after 300 ms in which one could have come up.
        for (QQuickItem* toast : findItems(root(), QStringLiteral("toast:fail")))
            QVERIFY2(!textOf(findItem(toast, QStringLiteral("toastText"))).startsWith(AppLocalizations::exceptionMessage()),
                     qPrintable(textOf(findItem(toast, QStringLiteral("toastText")))));
        // The operation ends the picture's name, so the backup row and the restore row do not
        // overwrite each other's.
        if (fault == QStringLiteral("E_CTR"))
            saveScreenshot(window(), QStringLiteral("backup_screen_error_") + operation);
        if (fault == QStringLiteral("no space")) { // named with the container's folder
            QCOMPARE(textOf(findItem(shown, QStringLiteral("dialogText"))),
                     QStringLiteral("The disk of %1 is full. Make room there and try again.").arg(container.location()));
            saveScreenshot(window(), QStringLiteral("backup_screen_disk_full"));
        }
        // The backupError dialog is closed through its report button, the other ones through OK.
        tapNamed(shown, dialog == QStringLiteral("backupError") ? QStringLiteral("btn:report") : QStringLiteral("btn:ok"));
        // Report closes it once the mail is handed over.
        QTRY_VERIFY(!topDialog(root()));
    }
    // The state goes back to success after a failure or a cancel as well. It means that the model
    // is at rest, not that the operation worked, so the diary is compared separately.
    QTRY_COMPARE(model().processState(), S::success);
    QCOMPARE(titles(), before);
    // A failed or cancelled backup must not show up in the list as one that could be restored.
    if (!restore)
        QCOMPARE(model().cachedBackupInfoList().size(), backups);

    // The next attempt without the fault goes through.
    container.reset();
    m_dependencies->internet.connected = true;
    // Shows that the fault left nothing behind in the model that would block the next backup.
    runTask(model().backupData());
    QCOMPARE(model().processState(), S::success);
}

// A photo in the container under a name the app cannot use is named after the restore; the
// entries come back all the same.
void TestBackupScreens::restoreNamesPhotosItCannotBringBack() {
    if (!model().hasBackups())
        runTask(model().backupData());
    // In the C++ string the doubled backslash is one character, so the file is named a\b.jpg. It
    // is written straight into the container's folder, past the app, which would not store a photo
    // under such a name.
    const QString odd = m_dependencies->container->location() + QStringLiteral("/backup_diary/images/a\\b.jpg");
    // The backed up entries have no photos, so the images folder may not exist yet.
    QVERIFY(QDir().mkpath(QFileInfo(odd).absolutePath()));
    QFile file(odd);
    // 7 is the length of "foreign", so a short write fails here and not later as a puzzling
    // restore.
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("foreign") == 7);
    file.close();
    restoreNewest();
    QQuickItem* shown = nullptr;
    // Looks for the dialog by its title, as the restore's progress dialog may be on top before it.
    QVERIFY(waitUntil([&] {
        shown = topDialog(root());
        return shown && textOf(findItem(shown, QStringLiteral("dialogTitle"))) == QStringLiteral("Not all photos were restored");
    }, 10000));
    QCOMPARE(textOf(findItem(shown, QStringLiteral("dialogText"))),
             QStringLiteral("Your entries are restored, but these photos of the backup are not: "
                            "a\\b.jpg (a file name this system cannot use)"));
    saveScreenshot(window(), QStringLiteral("restore_photos_not_restored"));
    tapNamed(shown, QStringLiteral("btn:ok"));
    // Waits for this dialog to go, not for an empty screen, because the success dialog may lie
    // below it. That one is closed next if it is there.
    QTRY_VERIFY(topDialog(root()) != shown);
    if (QQuickItem* below = topDialog(root())) // the restore's own success dialog
        tapNamed(below, QStringLiteral("btn:ok"));
    QTRY_VERIFY(!topDialog(root()));
    QTRY_COMPARE(model().processState(), S::success);
    // Left in place, the file would bring the same dialog up in later restores.
    QFile::remove(odd);
}

// The reminder's rows by the keyboard alone: Return opens a row, Tab reaches its picker, the
// arrow keys step it; Esc leaves and stores what was chosen.
void TestBackupScreens::reminderByKeys() {
    backup::BackupReminderModel& reminder = *appModels().get<backup::BackupReminderModel>();
    // The starting values are read and not assumed, because reminderScreen() has changed and
    // stored them before. After its 10 days, for example, this test expects 11.
    const int hours = reminder.backupReminderHours();
    const int days = reminder.backupReminderPeriodInDays();
    NavigationService::navigator().pushNamed(QStringLiteral("/backup_reminder"));
    QVERIFY(waitUntil([&] { return findItem(page(), QStringLiteral("row:time")) && settled(); }));
    QVERIFY(tabTo(window(), QStringLiteral("row:time")));
    QTest::keyClick(window(), Qt::Key_Return);
    QVERIFY(tabTo(window(), QStringLiteral("picker:hour:label"), 4));
    QTest::keyClick(window(), Qt::Key_Up);
    QVERIFY(tabTo(window(), QStringLiteral("row:period")));
    // The first row was opened with Return, this one with Space, so both keys are tried.
    QTest::keyClick(window(), Qt::Key_Space);
    QVERIFY(tabTo(window(), QStringLiteral("picker:value:label"), 4));
    QVERIFY(focusMarkShown(window()));
    // Two steps right and one left make one day more, which shows that the picker steps both ways.
    QTest::keyClick(window(), Qt::Key_Right);
    QTest::keyClick(window(), Qt::Key_Right);
    QTest::keyClick(window(), Qt::Key_Left);
    QTRY_COMPARE(textOf(findItem(findItem(page(), QStringLiteral("row:period")), QStringLiteral("rowValue"))),
                 QStringLiteral("%1 days").arg(days + 1));
    saveScreenshot(window(), QStringLiteral("backup_screen_reminder_keys"));
    QTest::keyClick(window(), Qt::Key_Escape);
    QVERIFY(waitUntil([&] { return NavigationService::navigator().depth() == 1 && settled(); }));
    QTRY_COMPARE(reminder.backupReminderPeriodInDays(), days + 1);
    // The hour wraps at midnight: from 23 one step up gives 0.
    QCOMPARE(reminder.backupReminderHours(), (hours + 1) % 24);
}

// Changes the reminder by tapping, from the default of every 7 days at 9:00, and follows the
// choice to the host. Then it switches automatic backup on and off again to see the reminder go
// and its row come back.
void TestBackupScreens::reminderScreen() {
    backup::BackupReminderModel& reminder = *appModels().get<backup::BackupReminderModel>();
    QVERIFY(openRoute(QStringLiteral("/backup_screen")));
    QCOMPARE(textOf(findItem(findItem(page(), QStringLiteral("row:reminder")), QStringLiteral("settingsRowDescription"))),
             QStringLiteral("Every 7 days at 9:00 AM"));
    tapNamed(page(), QStringLiteral("row:reminder"));
    QVERIFY(waitUntil([&] { return NavigationService::navigator().topRouteName() == "/backup_reminder"; }));
    QVERIFY(waitUntil([&] { return findItem(page(), QStringLiteral("row:period")) != nullptr; }));
    QVERIFY(waitUntil([&] { return !root()->findChild<QQuickItem*>("pageStack")->property("busy").toBool(); }));
    saveScreenshot(window(), QStringLiteral("backup_screen_reminder_closed"));
    tapNamed(findItem(page(), QStringLiteral("row:period")), QStringLiteral("rowTouchArea"));
    QVERIFY(waitUntil([&] { return findItem(page(), QStringLiteral("picker:value:right")) != nullptr; }));
    // Starting at 7 days, the three taps give 8, 9 and 10. Each value is awaited before the next
    // tap, so a tap that had no effect is caught at its own step.
    for (int i = 0; i < 3; ++i) {
        tapNamed(page(), QStringLiteral("picker:value:right"));
        const QString days = QStringLiteral("%1 days").arg(8 + i);
        QVERIFY(waitUntil([&] {
            return textOf(findItem(findItem(page(), QStringLiteral("row:period")), QStringLiteral("rowValue"))) == days;
        }));
    }
    tapNamed(findItem(page(), QStringLiteral("row:time")), QStringLiteral("rowTouchArea"));
    QVERIFY(waitUntil([&] { return findItem(page(), QStringLiteral("picker:hour:up")) != nullptr; }));
    tapNamed(page(), QStringLiteral("picker:hour:up"));
    // Opening the time row and stepping the hour must leave the chosen period as it was.
    QTRY_COMPARE(textOf(findItem(findItem(page(), QStringLiteral("row:period")), QStringLiteral("rowValue"))),
                 QStringLiteral("10 days"));
    saveScreenshot(window(), QStringLiteral("backup_screen_reminder"));
    // Cleared before the page is left, so the schedule call found below comes from closing the
    // page and not from something earlier.
    m_root.host.clearCalls();

    tapNamed(page(), QStringLiteral("btn:back"));
    QVERIFY(waitUntil([&] { return NavigationService::navigator().topRouteName() == "/backup_screen"; }));
    QVERIFY(waitUntil([&] { return !root()->findChild<QQuickItem*>("pageStack")->property("busy").toBool(); }));
    QCOMPARE(reminder.backupReminderPeriodInDays(), 10);
    QVERIFY(reminder.backupReminderHours() != 9);
    QTRY_VERIFY(!m_root.host.calls(QString::fromLatin1(NotificationsPlugin::channelName), QStringLiteral("schedule"))
                     .isEmpty());
    // Takes the last schedule call, since more than one may have been sent, and reads the first
    // reminder in its list. Its id, 40, is the backup reminder's.
    const QCborMap scheduled = m_root.host.calls(QString::fromLatin1(NotificationsPlugin::channelName),
                                                 QStringLiteral("schedule"))
                                   .last()
                                   .arguments.toMap()
                                   .value(QStringLiteral("list"))
                                   .toArray()
                                   .at(0)
                                   .toMap();
    QCOMPARE(scheduled.value(QStringLiteral("id")).toInteger(), 40);
    for (const char* event : {"SettingsMyDataBackupReminderTimeSet", "SettingsMyDataBackupReminderPeriodSet",
                              "SettingsMyDataBackupReminderClose"})
        QVERIFY2(trackedEvents().contains(QString::fromLatin1(event)), event);
    QVERIFY(!trackedEvents().contains(QStringLiteral("SettingsMyDataBackupReminderChange")));

    // Automatic backup on hides the reminder row and cancels the reminder.
    m_root.host.clearCalls();
    tapNamed(findItem(page(), QStringLiteral("row:autoBackup")), QStringLiteral("settingsRow"));
    QTRY_VERIFY(!findItem(page(), QStringLiteral("row:reminder")));
    QVERIFY(appModels().get<backup::AutoBackupModel>()->isAutoBackupEnabled());
    QTRY_VERIFY(!m_root.host.calls(QString::fromLatin1(NotificationsPlugin::channelName), QStringLiteral("cancel"))
                     .isEmpty());
    // Checked after the cancel has arrived. A schedule call in the same stretch would mean that
    // the reminder was set again although automatic backup is on.
    QVERIFY(m_root.host.calls(QString::fromLatin1(NotificationsPlugin::channelName), QStringLiteral("schedule"))
                .isEmpty());
    // Automatic backup goes off again, which brings the reminder row back and leaves the setting
    // as the test found it.
    tapNamed(findItem(page(), QStringLiteral("row:autoBackup")), QStringLiteral("settingsRow"));
    QTRY_VERIFY(findItem(page(), QStringLiteral("row:reminder")));
}

// Goes through the service's cases in turn: offline, no backup yet, a backup to merge, and a
// cancel. The two counters run through all of them, so a callback too many in one case shows up in
// the next comparison.
void TestBackupScreens::signInAndConfigure() {
    // The cloud holds no backup: the set-up writes a first one and the diary stays as it is.
    QDir(platform::AppPaths::root() + QStringLiteral("/container/backup_diary")).removeRecursively();
    // The folder was removed behind the model's back, so its cached list has to be read again
    // before it can be empty.
    runTask(model().updateBackupInfoList());
    QVERIFY(!model().hasBackups());
    int succeeded = 0;
    int finished = 0;
    backup::BackupModels models{&model(), appModels().get<backup::AutoBackupModel>(),
                                appModels().get<backup::BackupReminderModel>()};
    backup::BackupSignAndConfigureService::Options options;
    options.onSuccess = [&] {
        ++succeeded;
        NavigationService::navigator().pop(); // the sign-in screen closes the dialog as it goes on
    };
    options.onFinish = [&] { ++finished; };
    options.source = QStringLiteral("onboarding");
    options.restoring = true;
    backup::BackupSignAndConfigureService service(models, options);

    m_dependencies->internet.connected = false;
    // Offline, the run ends with a toast and without a dialog. It calls neither callback: both
    // counters are 1 after the next successful run, not 2.
    runTask(service.signInAndConfigureBackup());
    QVERIFY(waitForItem(QStringLiteral("toast:fail")));
    QVERIFY(!topDialog(root()));
    m_dependencies->internet.connected = true;

    // The delay keeps the first run busy for 300 ms at its upload, long enough to look at the
    // dialog and to start a second run beside it.
    m_dependencies->container->setDelay(std::chrono::milliseconds(300), FaultInjectingContainer::Upload);
    // A QCoro task starts at once, so the service is already at work while the test looks for the
    // dialog. The task is kept and waited for further down.
    QCoro::Task<void> first = service.signInAndConfigureBackup();
    QQuickItem* dialog = waitForDialog(QStringLiteral("loadState"));
    QVERIFY(dialog);
    QCOMPARE(textOf(findItem(dialog, QStringLiteral("dialogText"))), QStringLiteral("Restoring data"));
    // This call ends while the first is still running. The counters of 1 and the single backup
    // below show that it added nothing.
    runTask(service.signInAndConfigureBackup()); // a second tap while it runs does nothing
    runTask(std::move(first));
    QTRY_COMPARE(succeeded, 1);
    QCOMPARE(finished, 1);
    QTRY_VERIFY(!topDialog(root()));
    QCOMPARE(model().cachedBackupInfoList().size(), std::size_t(1));
    const QStringList backedUp = titles();

    // With a backup in the cloud the newest one is merged: a local entry stays beside it.
    m_dependencies->container->reset();
    runTask(NotesModel::instance().addNote(notes_test::note(-1, 1'760'400'000'000, QStringLiteral("local"))));
    runTask(service.signInAndConfigureBackup());
    QTRY_COMPARE(succeeded, 2);
    QCOMPARE(finished, 2);
    // The diary and the backup share "first" and "second"; "local" is in the diary alone. After
    // the merge the sorted titles are "first", "local" and "second", so shared entries are not
    // doubled.
    QStringList expected = backedUp;
    expected << QStringLiteral("local");
    expected.sort();
    QCOMPARE(titles(), expected);

    // Cancel while the backup is read: the event names the source, nothing is called back even
    // though the state returns to success, and the diary stays as it is.
    m_root.host.clearCalls();
    // The service reads the backup now that there is one, so the fault goes on the download. It
    // holds the run there until Cancel is tapped.
    m_dependencies->container->hang(FaultInjectingContainer::Download);
    QCoro::Task<void> cancelled = service.signInAndConfigureBackup();
    dialog = waitForDialog(QStringLiteral("loadState"));
    QVERIFY(dialog);
    tapNamed(dialog, QStringLiteral("btn:cancel"));
    // The service's task has to end after the cancel although the download gave no answer;
    // otherwise this wait would not finish.
    runTask(std::move(cancelled));
    QTRY_VERIFY(!topDialog(root()));
    QTRY_COMPARE(model().processState(), S::success);
    // A while with nothing to wait for: no answer may come back in it.
    QVERIFY(m_root.passTime(std::chrono::milliseconds(100)));
    // Still 2 from the merge before: the return to success after a cancel must not be taken for a
    // finished set-up.
    QCOMPARE(succeeded, 2);
    QCOMPARE(finished, 2);
    QVERIFY(m_root.trackedEvents().contains(QStringLiteral("BackupRestoreDialogCancel from=onboarding")));
    QCOMPARE(titles(), expected);
}

QTEST_MAIN(TestBackupScreens)
#include "tst_backup_screens.moc"
