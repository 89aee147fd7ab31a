// A restore started by the backup engine and killed while it replaces the diary leaves a whole
// diary: the one from before or the restored one, never a mix, and an intact database file.
// The test runs itself again: once as the child that backs the new diary up into a folder
// container, then as the child that restores that backup over the old diary and is killed.
#include "backup/diary_backup_dependencies.h"
#include "host_channels/notifications_plugin.h"
#include "service/analytics_service.h"
#include "tst_killed_child_support.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>
#include <backup/logic/backup_model.h>
#include <cloud/folder_container.h>


using namespace diary;
using namespace notes_test;

namespace {

// The first argument of a child run, by which main() tells a child from the test itself.
constexpr const char* childFlag = "--backup-child";
// The sizes differ, so the count alone tells which diary the file holds after the kill. With one
// sticker an entry, 150 entries also reach past both stopping points, entry 40 and sticker 100.
constexpr int oldEntries = 20;
constexpr int newEntries = 150;

QList<Note> makeDiary(int count, const QString& title, qint64 firstId) {
    return killed_child::makeDiary(count, title, firstId, 1);
}

class AlwaysOnline : public backup::InternetConnection {
public:
    QCoro::Task<bool> isConnected() override { co_return true; }
};

// The app's engine dependencies over the child's entry model and a folder container.
class ChildDependencies : public DiaryBackupDependencies {
public:
    ChildDependencies(NotesModel& notes, QString container)
        : DiaryBackupDependencies(notes, NotificationsPlugin::instance(), AnalyticsService::instance()),
          m_container(std::move(container)) {}
    backup::InternetConnection& internetConnection() override { return m_online; }
    // Each call builds another container object over the same folder. The contents live on disk,
    // which is how the restoring child finds what the other child wrote.
    std::shared_ptr<platform::cloud::CloudContainer> cloudContainer() override {
        return std::make_shared<platform::cloud::FolderContainer>(m_container, true);
    }

private:
    AlwaysOnline m_online;
    QString m_container;
};

// "backup": backs the diary up. "restore": restores the newest backup, stopping as told.
int runChild(const QString& mode, const QString& path, const QString& container, const QString& table, int row) {
    const QByteArray tableName = table.toLatin1();
    // Set before the diary is opened. The backup run and the restore that is not killed pass an
    // empty table and row 0, and run to their end.
    killed_child::stopAtRow(tableName, row);
    killed_child::OpenedDiary diary(path);
    backup::BackupDependencies::setDependencies(std::make_shared<ChildDependencies>(diary.notes, container));
    backup::BackupModel model;
    runTask(model.init());
    if (mode == QLatin1String("backup")) {
        runTask(model.backupData());
    } else {
        // Another process made the backup, so the list is refreshed before its newest item is
        // taken. An empty list ends the child with 2, a run without success with 3.
        runTask(model.updateBackupInfoList());
        if (!model.hasBackups())
            return 2;
        runTask(model.restoreData(model.cachedBackupInfoList().front()));
    }
    return model.processState() == backup::BackupProcessState::success ? 0 : 3;
}

// Removes the old file first, so the diary holds the given entries and nothing else. The stickers
// are gathered from the entries and go in by a call of their own.
void writeDiary(StoreFixture& fixture, const QList<Note>& notes) {
    QFile::remove(fixture.databasePath());
    auto provider = fixture.openProvider();
    runTask(provider->insertNotes(notes));
    std::vector<StickerData> stickers;
    for (const Note& n : notes)
        stickers.insert(stickers.end(), n.stickers()->begin(), n.stickers()->end());
    runTask(provider->insertStickers(stickers));
}

} // namespace

class TestBackupRestoreCrash : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void killedRestoreLeavesAWholeDiary_data();
    void killedRestoreLeavesAWholeDiary();
};

// A kill at entry 40 or sticker 100 of 150 comes with the replacement half done, so the old diary
// is expected. The last row shows that the same restore, left alone, brings in the new one.
void TestBackupRestoreCrash::killedRestoreLeavesAWholeDiary_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("expected");
    QTest::newRow("killed among the entries") << "notes" << 40 << "old";
    QTest::newRow("killed among the stickers") << "stickers" << 100 << "old";
    QTest::newRow("not killed") << "" << 0 << "new";
}

void TestBackupRestoreCrash::killedRestoreLeavesAWholeDiary() {
    QFETCH(QString, table);
    QFETCH(int, row);
    QFETCH(QString, expected);

    StoreFixture fixture;
    const QString container = fixture.filePath(QStringLiteral("container"));
    writeDiary(fixture, makeDiary(newEntries, QStringLiteral("new"), 1000));
    QProcess backupChild;
    backupChild.setProcessChannelMode(QProcess::ForwardedChannels);
    backupChild.start(QCoreApplication::applicationFilePath(),
                      {QString::fromLatin1(childFlag), QStringLiteral("backup"), fixture.databasePath(), container,
                       QString(), QStringLiteral("0")});
    QVERIFY(backupChild.waitForFinished(30000));
    QCOMPARE(backupChild.exitCode(), 0);
    // Goes to the path the backup was taken from. From here on the new diary is in the container
    // alone, so new titles in the file must come from the restore.
    writeDiary(fixture, makeDiary(oldEntries, QStringLiteral("old"), 1));

    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(childFlag), QStringLiteral("restore"), fixture.databasePath(), container, table,
                 QString::number(row)});
    QVERIFY(child.waitForStarted());
    if (table.isEmpty()) {
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitCode(), 0);
    } else {
        QVERIFY(killed_child::killWhenStopped(child));
    }

    // SQLite discards what an unfinished transaction wrote when the file is next used, so the
    // counts below are taken after that recovery.
    auto provider = fixture.openProvider();
    const QList<Note> notes = runTask(provider->getNotes());
    QCOMPARE(notes.size(), expected == QStringLiteral("old") ? oldEntries : newEntries);
    for (const Note& n : notes) {
        QCOMPARE(n.title(), expected);
        QCOMPARE(n.stickers()->size(), std::size_t(1));
    }
    SQLite::Database db(provider->databasePath().toStdString(), SQLite::OPEN_READONLY);
    QCOMPARE(QString::fromStdString(db.execAndGet("PRAGMA integrity_check").getString()), QStringLiteral("ok"));
}

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Program, flag, mode, database, container, table and row make seven. An empty table is still
    // an argument of its own, so the count holds for the backup run too.
    if (args.size() == 7 && args.at(1) == QLatin1String(childFlag))
        return runChild(args.at(2), args.at(3), args.at(4), args.at(5), args.at(6).toInt());
    TestBackupRestoreCrash test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_backup_restore_crash.moc"
