// Two devices, each with its own data folder and a container folder that a sync client keeps
// alike: it copies the files one side lacks in its own order, keeping their file times or not.
// Backups and restores by merge ("Log in and restore") and by replace go back and forth, with
// edits on both sides in between: nothing either side backed up is lost, and the newest backup
// listed is always the last one made.
#include "backup/diary_backup_dependencies.h"
#include "host_channels/notifications_plugin.h"
#include "repository/notes_model.h"
#include "service/analytics_service.h"
#include "service/preferences_service.h"
#include "tst_folder_backup_dependencies.h"
#include "tst_notes_support.h"
#include "util/image_helper.h"

#include <QDirIterator>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <backup/logic/backup_model.h>
#include <cloud/folder_container.h>
#include <locator/service_locator.h>
#include <paths/app_paths.h>
#include <random>
#include <storage/key_value_store.h>
#include <time/clock.h>

using namespace diary;
using namespace notes_test;

namespace {

// The visible files of a folder, relative to it.
QStringList filesIn(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

} // namespace

struct Device {
    QString root; // its data folder
    QString container() const { return root + QStringLiteral("/container"); }
};

class TestBackupTwoDevices : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void nothingBackedUpOnEitherSideIsLost_data();
    void nothingBackedUpOnEitherSideIsLost();

private:
    // The app started, or quit, on a device's data folder.
    void start(const Device& device);
    void quit();
    // A minute of the user's time.
    void pause() { m_clock->advance(std::chrono::minutes(1)); }

    // A new entry with `stickers` stickers, numbered on from this device's largest sticker id.
    void add(const QString& title, int stickers);
    void edit(const QString& title, const QString& newTitle);
    // Each fails the test unless its operation succeeded.
    void logInAndRestore();
    void backUp();
    void restoreNewest();
    // The sync client: brings `from`'s container files that `to`'s lacks.
    void sync(const Device& from, const Device& to);

    // The diary as "<title> <sticker count>", sorted; every sticker's id unique and its entry its own.
    QStringList diary();
    // Whether the device lists as its newest backup the last one made of those its container holds.
    bool listsTheLastMadeFirst(const Device& device);

    std::optional<StoreFixture> m_fixture;
    std::shared_ptr<platform::FixedClock> m_clock;
    std::mt19937 m_random;
    Device m_device; // the one the app runs on
    std::unique_ptr<NotesModel> m_notes;
    std::unique_ptr<backup::BackupModel> m_backup;
    // Every backup made, in the order made.
    std::vector<backup::BackupInfo> m_made;
};

void TestBackupTwoDevices::initTestCase() {
    m_clock = std::make_shared<platform::FixedClock>(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
    platform::ServiceLocator::instance().registerSingleton<platform::Clock>(m_clock, "Clock");
}

void TestBackupTwoDevices::cleanupTestCase() {
    platform::AppPaths::setRoot({});
}

void TestBackupTwoDevices::init() {
    m_fixture.emplace();
    m_fixture->host().serve(QString::fromLatin1(AnalyticsService::channelName));
    m_clock->set(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
    m_made.clear();
}

void TestBackupTwoDevices::cleanup() {
    quit();
    m_fixture.reset();
}

void TestBackupTwoDevices::start(const Device& device) {
    quit();
    m_device = device;
    platform::AppPaths::setRoot(device.root);
    platform::KeyValueStore::resetShared();
    ImageHelper::initialize();
    m_fixture->setDatabasePath(device.root + QStringLiteral("/diary.db"));
    m_notes = std::make_unique<NotesModel>(std::make_shared<PreferencesServiceImpl>(platform::KeyValueStore::shared()));
    runTask(m_notes->initialize(std::make_shared<SQLiteDatabaseProvider>()));
    runTask(m_notes->loadDataFromDatabase());
    backup::BackupDependencies::resetForTests();
    backup::BackupDependencies::setDependencies(std::make_shared<FolderBackupDependencies>(*m_notes, device.container()));
    m_backup = std::make_unique<backup::BackupModel>();
    runTask(m_backup->init());
}

void TestBackupTwoDevices::quit() {
    if (!m_notes)
        return;
    m_backup.reset();
    platform::KeyValueStore::shared()->flushNow();
    m_notes.reset();
    backup::BackupDependencies::resetForTests();
    platform::KeyValueStore::resetShared();
}

void TestBackupTwoDevices::add(const QString& title, int stickers) {
    pause();
    qint64 largest = 0;
    for (const Note& n : m_notes->notesExpanded())
        for (const StickerData& s : *n.stickers())
            largest = std::max(largest, s.stickerId);
    std::vector<StickerData> placed;
    for (int i = 0; i < stickers; ++i)
        placed.push_back(sticker(++largest, -1));
    const qint64 now = m_clock->now().toSecsSinceEpoch();
    runTask(m_notes->addNote(note(-1, now, title, placed, now, now)));
}

void TestBackupTwoDevices::edit(const QString& title, const QString& newTitle) {
    pause();
    const QList<Note> notes = m_notes->notesExpanded();
    const auto found =
        std::find_if(notes.begin(), notes.end(), [&](const Note& n) { return n.title() == title; });
    QVERIFY2(found != notes.end(), qPrintable(title));
    const std::vector<StickerData> stickers(found->stickers()->begin(), found->stickers()->end());
    runTask(m_notes->updateNote(note(found->id(), found->dateTimeKey(), newTitle, stickers,
                                     found->creationDateTimeKey(), m_clock->now().toSecsSinceEpoch())));
}

void TestBackupTwoDevices::logInAndRestore() {
    pause();
    const bool first =
        filesIn(m_device.container() + QStringLiteral("/backup_diary/notes")).isEmpty();
    runTask(m_backup->configureBackup());
    QCOMPARE(m_backup->processState(), backup::BackupProcessState::success);
    if (first) // no backup yet: the sign-in wrote the first one
        m_made.push_back(m_backup->cachedBackupInfoList().front());
}

void TestBackupTwoDevices::backUp() {
    pause();
    runTask(m_backup->backupData());
    QCOMPARE(m_backup->processState(), backup::BackupProcessState::success);
    const backup::BackupInfo made = m_backup->cachedBackupInfoList().front();
    QCOMPARE(made.createdMs, m_clock->nowMs());
    m_made.push_back(made);
}

void TestBackupTwoDevices::restoreNewest() {
    pause();
    runTask(m_backup->updateBackupInfoList());
    QVERIFY(m_backup->hasBackups());
    runTask(m_backup->restoreData(m_backup->cachedBackupInfoList().front()));
    QCOMPARE(m_backup->processState(), backup::BackupProcessState::success);
}

void TestBackupTwoDevices::sync(const Device& from, const Device& to) {
    QStringList missing;
    for (const QString& file : filesIn(from.container()))
        if (!QFileInfo::exists(to.container() + u'/' + file))
            missing << file;
    std::shuffle(missing.begin(), missing.end(), m_random);
    for (const QString& file : std::as_const(missing)) {
        const QString source = from.container() + u'/' + file;
        const QString target = to.container() + u'/' + file;
        QVERIFY(QDir().mkpath(QFileInfo(target).absolutePath()));
        QVERIFY(QFile::copy(source, target));
        // The file's own time, the time it arrived, or some older time.
        QDateTime time;
        switch (m_random() % 3) {
        case 0:
            time = QFileInfo(source).lastModified();
            break;
        case 1:
            break;
        default:
            time = QDateTime(QDate(2023, 1, 1), QTime(0, 0)).addSecs(qint64(m_random() % (365 * 86400)));
        }
        if (time.isValid()) {
            QFile copy(target);
            QVERIFY(copy.open(QIODevice::ReadWrite));
            QVERIFY(copy.setFileTime(time, QFileDevice::FileModificationTime));
        }
        QThread::msleep(15); // file times have the grain of the kernel's tick: each arrival its own
    }
}

QStringList TestBackupTwoDevices::diary() {
    QStringList out;
    QSet<qint64> ids;
    int stickers = 0;
    for (const Note& n : m_notes->notesExpanded()) {
        out << n.title() + u' ' + QString::number(n.stickers()->size());
        for (const StickerData& s : *n.stickers()) {
            if (s.stickerNoteId != n.id())
                out << QStringLiteral("sticker %1 of entry %2 in entry %3").arg(s.stickerId).arg(s.stickerNoteId).arg(n.id());
            ids.insert(s.stickerId);
            ++stickers;
        }
    }
    if (ids.size() != stickers)
        out << QStringLiteral("%1 stickers with %2 ids").arg(stickers).arg(ids.size());
    out.sort();
    return out;
}

bool TestBackupTwoDevices::listsTheLastMadeFirst(const Device& device) {
    runTask(m_backup->updateBackupInfoList());
    const QStringList held = filesIn(device.container() + QStringLiteral("/backup_diary/notes"));
    for (auto made = m_made.rbegin(); made != m_made.rend(); ++made)
        if (held.contains(made->toString())) {
            const bool first = m_backup->hasBackups() && m_backup->cachedBackupInfoList().front() == *made;
            if (!first)
                qWarning() << "listed first:" << m_backup->cachedBackupInfoList().front().toString()
                           << "last made:" << made->toString();
            return first;
        }
    return !m_backup->hasBackups();
}

void TestBackupTwoDevices::nothingBackedUpOnEitherSideIsLost_data() {
    QTest::addColumn<int>("seed"); // of the sync client's order and file times
    for (int seed = 1; seed <= 4; ++seed)
        QTest::addRow("seed %d", seed) << seed;
}

void TestBackupTwoDevices::nothingBackedUpOnEitherSideIsLost() {
    QFETCH(int, seed);
    m_random.seed(quint32(seed));
    const Device a{m_fixture->filePath(QStringLiteral("a"))};
    const Device b{m_fixture->filePath(QStringLiteral("b"))};

    // A: the sign-in finds no backup and writes the first; two more follow.
    start(a);
    add("A1", 1);
    add("A2", 1);
    logInAndRestore();
    add("A3", 1);
    edit("A1", "A1 edited on A");
    backUp();
    add("A4", 0);
    backUp();
    QVERIFY(listsTheLastMadeFirst(a));
    sync(a, b);

    // B: an entry written before signing in, whose sticker has an id A's stickers have too; the
    // sign-in merges the newest backup beside it.
    start(b);
    QVERIFY(listsTheLastMadeFirst(b));
    add("B1", 1);
    logInAndRestore();
    QCOMPARE(diary(), (QStringList{"A1 edited on A 1", "A2 1", "A3 1", "A4 0", "B1 1"}));

    // Edits on both sides, each backed up where it was made; B's backup is the later.
    start(a);
    edit("A3", "A3 edited on A");
    add("A5", 1);
    backUp();
    start(b);
    edit("A2", "A2 edited on B");
    add("B2", 1);
    backUp();
    sync(a, b);
    sync(b, a);
    QVERIFY(listsTheLastMadeFirst(b));

    // A signs in again: B's newer backup is merged, A's later edit kept.
    start(a);
    QVERIFY(listsTheLastMadeFirst(a));
    logInAndRestore();
    const QStringList whole{"A1 edited on A 1", "A2 edited on B 1", "A3 edited on A 1", "A4 0",
                            "A5 1",             "B1 1",             "B2 1"};
    QCOMPARE(diary(), whole);
    backUp();
    sync(a, b);

    // B restores the newest by replace, edits and backs up; A restores that one by replace.
    start(b);
    QVERIFY(listsTheLastMadeFirst(b));
    restoreNewest();
    QCOMPARE(diary(), whole);
    edit("B1", "B1 edited on B");
    backUp();
    sync(b, a);
    start(a);
    QVERIFY(listsTheLastMadeFirst(a));
    restoreNewest();
    QStringList last = whole;
    last.replace(last.indexOf("B1 1"), "B1 edited on B 1");
    QCOMPARE(diary(), last);

    // Both sides hold the same diary and list the same newest backup, after a restart too.
    quit();
    for (const Device* device : {&a, &b}) {
        start(*device);
        QCOMPARE(diary(), last);
        QVERIFY(listsTheLastMadeFirst(*device));
    }
}

QTEST_GUILESS_MAIN(TestBackupTwoDevices)
#include "tst_backup_two_devices.moc"
