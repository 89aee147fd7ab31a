// Photos through backup and restore on the folder container: a photo picked under a name the
// container already holds for other bytes (after "Delete data from phone", or from a second
// camera) is backed up as itself, and each backup restores its own pictures.
#include "backup/diary_backup_dependencies.h"
#include "host_channels/native_image_plugin.h"
#include "host_channels/notifications_plugin.h"
#include "repository/notes_model.h"
#include "service/analytics_service.h"
#include "service/preferences_service.h"
#include "tst_folder_backup_dependencies.h"
#include "tst_notes_support.h"
#include "test_files.h"
#include "util/image_helper.h"

#include <QCborMap>
#include <QTest>
#include <algorithm>
#include <backup/logic/backup_model.h>
#include <backup/logic/base/cloud_storage.h>
#include <cloud/folder_container.h>
#include <locator/service_locator.h>
#include <storage/key_value_store.h>

using namespace diary;
using namespace notes_test;
using platform::testing::FakeHost;
using platform::testing::waitUntil;
using test_files::readFile;
using test_files::writeFile;

namespace {

const QString imageChannel = QStringLiteral("com.oakhollow.diary/native_image");

Note entryWithPhoto(qint64 id, const QString& title, const QString& photo) {
    Note n = note(id, key(2026, 12, int(id)), title);
    return n.copyWith(NoteChanges{.images = photo});
}

} // namespace

class TestBackupPhotos : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void samePickedNameWithOtherBytesIsBackedUpAsItself();

private:
    // The host "compresses" by copying, so the stored bytes are the picked ones.
    void serveImages(FakeHost& host);
    QString addPhoto(const QString& pickedPath, const QByteArray& bytes);
    // "Delete data from phone" as far as entries and photos go.
    static void wipe(NotesModel& notes);

    std::optional<QTemporaryDir> m_picker;
    int m_outputs = 0;
};

void TestBackupPhotos::serveImages(FakeHost& host) {
    host.serve(imageChannel);
    // What start-up's composition root registers.
    platform::ServiceLocator::instance().registerSingleton(std::make_shared<NativeImagePlugin>(), "NativeImagePlugin");
    QCborMap size;
    size.insert(QStringLiteral("width"), 800);
    size.insert(QStringLiteral("height"), 600);
    size.insert(QStringLiteral("orientation"), 1);
    host.script(imageChannel, QStringLiteral("getImageProperties"), FakeHost::Answer::with(size));
    host.script(imageChannel, QStringLiteral("compressImage"),
                FakeHost::Answer::by([this](const platform::MethodCall& call) {
                    const QString out = m_picker->filePath(QStringLiteral("out/%1.jpg").arg(++m_outputs));
                    writeFile(out, readFile(call.argument(QStringLiteral("file")).toString()));
                    return platform::Reply::success(out);
                }));
}

QString TestBackupPhotos::addPhoto(const QString& pickedPath, const QByteArray& bytes) {
    const QString picked = m_picker->filePath(pickedPath);
    writeFile(picked, bytes);
    const auto stored = runTask(ImageHelper::saveImageToInternalStorage(picked));
    return stored ? QFileInfo(*stored).fileName() : QString();
}

void TestBackupPhotos::wipe(NotesModel& notes) {
    runTask(notes.replaceWith({}));
    ImageHelper::deleteImageData();
}

void TestBackupPhotos::samePickedNameWithOtherBytesIsBackedUpAsItself() {
    StoreFixture fixture;
    m_picker.emplace(fixture.filePath(QStringLiteral("picker")));
    serveImages(fixture.host());
    ImageHelper::initialize();
    auto prefs = std::make_shared<PreferencesServiceImpl>(
        std::make_shared<platform::KeyValueStore>(fixture.filePath(QStringLiteral("prefs.json"))));
    NotesModel notes(prefs);
    runTask(notes.initialize(std::make_shared<SQLiteDatabaseProvider>()));
    runTask(notes.loadDataFromDatabase());
    runTask(platform::KeyValueStore::shared()->clear()); // no backup list from an earlier run
    backup::BackupDependencies::setDependencies(
        std::make_shared<FolderBackupDependencies>(notes, fixture.filePath(QStringLiteral("container"))));
    backup::BackupModel model;
    runTask(model.init());

    const QByteArray oldBytes("the first camera's picture");
    const QByteArray newBytes("the second camera's picture, another one");
    const QString oldName = addPhoto(QStringLiteral("camera1/IMG_0001.jpg"), oldBytes);
    QVERIFY(!oldName.isEmpty());
    runTask(notes.addNote(entryWithPhoto(1, QStringLiteral("old"), oldName)));
    runTask(model.backupData());
    QCOMPARE(model.processState(), backup::BackupProcessState::success);

    // The data goes from the phone; a different picture with the same picked name comes.
    wipe(notes);
    const QString newName = addPhoto(QStringLiteral("camera2/IMG_0001.jpg"), newBytes);
    QVERIFY(!newName.isEmpty());
    QVERIFY(newName != oldName);
    runTask(notes.addNote(entryWithPhoto(2, QStringLiteral("new"), newName)));
    QTest::qWait(5); // real time: a backup is named by its millisecond
    runTask(model.backupData());
    QCOMPARE(model.cachedBackupInfoList().size(), std::size_t(2));

    // Each backup, restored into an empty diary, shows its own picture.
    const std::vector<backup::BackupInfo> backups = model.cachedBackupInfoList(); // newest first
    const struct {
        std::size_t backup;
        QString title;
        QByteArray bytes;
    } restores[] = {{0, QStringLiteral("new"), newBytes}, {1, QStringLiteral("old"), oldBytes}};
    for (const auto& restore : restores) {
        wipe(notes);
        runTask(model.restoreData(backups[restore.backup]));
        QCOMPARE(model.processState(), backup::BackupProcessState::success);
        // The photos come after the entries; the next wipe waits for them.
        QVERIFY(waitUntil(
            [&] {
                const auto states = model.imageDownloadingStatesValueNotifier().value();
                return !states.isEmpty() &&
                       std::all_of(states.begin(), states.end(), [](backup::ImageDownloadingState s) {
                           return s == backup::ImageDownloadingState::finished;
                       });
            },
            10000));
        QCOMPARE(notes.notesExpanded().size(), 1);
        const Note restored = notes.notesExpanded().first();
        QCOMPARE(restored.title(), restore.title);
        QCOMPARE(readFile(ImageHelper::getImagePath(restored.images())), restore.bytes);
    }
}

QTEST_GUILESS_MAIN(TestBackupPhotos)
#include "tst_backup_photos.moc"
