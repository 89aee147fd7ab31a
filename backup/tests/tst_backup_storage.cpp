// Backup files on the folder container: writing, listing, reading and the photo download
// after a restore, including one whose process is killed half-way.
#include "backup_test_doubles.h"

#include <backup/logic/base/backup_fields.h>
#include <backup/logic/base/backup_item_codec.h>
#include <backup/logic/base/base_cloud_storage.h>
#include <backup/logic/base/cloud_storage.h>
#include <backup/logic/base/no_space_error.h>

#include <QCoreApplication>
#include <QDirIterator>
#include <QProcess>
#include <QThread>
#include <QTest>
#include <QProcessEnvironment>
#include <channels/method_codec.h>
#include <cloud/tests/cloud_test_support.h>
#include <locator/service_locator.h>
#include <paths/app_paths.h>
#include <storage/key_value_store.h>

using namespace backup;
using namespace backup::testing;
using cloudtest::readFile;
using cloudtest::runSync;
using cloudtest::writeFile;
using platform::PlatformException;
using platform::cloud::FaultInjectingContainer;

namespace {
constexpr int photoCount = 7;

QString photoName(int i) {
    return QStringLiteral("p%1.jpg").arg(i);
}

QByteArray photoBytes(int i) {
    return QByteArray(3000 + 100 * i, char('A' + i));
}

// Visible files under `dir`, relative and sorted.
QStringList visibleFiles(const QString& dir) {
    QStringList files;
    QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(dir).relativeFilePath(it.next());
    files.sort();
    return files;
}

platform::KeyValueStore& store() {
    return *platform::KeyValueStore::shared();
}

bool imagesOwed() {
    return store().getBool(QString::fromLatin1(BaseCloudStorage::imagesNotLoadedKey)).value_or(false);
}

// A diary of 20 entries, some with stickers; seven photos spread over them, plus one
// photo whose file is missing.
BackupItemList fixtureDiary() {
    BackupItemList items;
    for (int id = 1; id <= 20; ++id) {
        std::string images;
        if (id <= photoCount)
            images = photoName(id).toStdString();
        if (id == 3)
            images += "," + photoName(1).toStdString(); // shared by two entries
        if (id == 20)
            images = "missing.jpg";
        items.push_back(std::make_shared<FakeItem>(entryMap(id, images, id % 3)));
    }
    return items;
}

// The child of `killedRestoreResumes`: restores slowly until it is killed, or stops in the
// first publication of photos, their bytes on disk and none renamed, once it says so in
// BACKUP_CHILD_READY.
int runChildRestore() {
    auto deps = std::make_shared<FakeDependencies>();
    deps->useContainerRoot(qEnvironmentVariable("BACKUP_CHILD_CONTAINER"));
    deps->media.folder = qEnvironmentVariable("BACKUP_CHILD_PHOTOS");
    const QString ready = qEnvironmentVariable("BACKUP_CHILD_READY");
    if (ready.isEmpty()) {
        deps->container->setDelay(std::chrono::milliseconds(300), FaultInjectingContainer::Download);
    } else {
        deps->container->inner().setBeforeBatchRenames([ready] {
            writeFile(ready, "synced");
            for (;;)
                QThread::sleep(1);
        });
    }
    BackupDependencies::setDependencies(deps);
    auto storage = BackupDependencies::registry().get<CloudStorage>();
    const auto info = BackupInfo::fromString(qEnvironmentVariable("BACKUP_CHILD_INFO"));
    const auto state = runSync(storage->getDataFromCloud(*info, [](BackupItemList) {}));
    if (state != BackupProcessState::success)
        return 2;
    return QCoreApplication::exec(); // the download goes on until the parent kills us
}
} // namespace

class TestBackupStorage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        BackupDependencies::resetForTests();
        runSync(store().clear());
        m_photos.emplace();
        m_deps = std::make_shared<FakeDependencies>();
        m_deps->media.folder = m_photos->path();
        m_deps->provider.m_items = fixtureDiary();
        for (int i = 1; i <= photoCount; ++i)
            writeFile(m_photos->filePath(photoName(i)), photoBytes(i));
        BackupDependencies::setDependencies(m_deps);
        m_storage = BackupDependencies::registry().get<CloudStorage>();
        m_root = m_deps->containerDir.path();
    }

    void backupWritesEntriesAndPhotosInBatches() {
        auto& container = *m_deps->container;
        container.hold(FaultInjectingContainer::Upload);
        QCoro::Task<BackupProcessState> backup = m_storage->sendDataToCloud();

        QTRY_COMPARE(container.heldCount(), 5);
        QTest::qWait(50); // a while with nothing to wait for: the second batch waits for the first
        QCOMPARE(container.started(FaultInjectingContainer::Upload), 5);
        container.releaseHeld();
        QTRY_COMPARE(container.heldCount(), 2);
        QCOMPARE(container.started(FaultInjectingContainer::Upload), 7);
        container.releaseHeld();
        QTRY_COMPARE(container.heldCount(), 1);                        // the entries file
        QCOMPARE(container.started(FaultInjectingContainer::List), 1); // one listing for all photos
        container.releaseHeld();
        QCOMPARE(runSync(std::move(backup)), BackupProcessState::success);
        container.hold(0);

        const QByteArray bytes = BackupItemCodec::encode(m_deps->provider.m_items);
        qint64 photosSize = 0;
        QStringList expected;
        for (int i = 1; i <= photoCount; ++i) {
            photosSize += photoBytes(i).size();
            expected << "backup_diary/images/" + photoName(i);
        }
        const BackupInfo info{m_deps->fixedClock->nowMs(), 20, bytes.size() + photosSize, 5};
        expected << "backup_diary/notes/" + info.toString();
        QCOMPARE(visibleFiles(m_root), expected);
        QCOMPARE(readFile(m_root + "/backup_diary/notes/" + info.toString()), bytes);
        auto cached = BackupDependencies::registry().get<CachedBackupInfoListField>();
        QCOMPARE(cached->value(), std::vector<BackupInfo>{info});

        // Listed back from the cloud (a stray file in the folder is ignored) and read back equal.
        writeFile(m_root + "/backup_diary/notes/readme.txt", "not a backup");
        cached->setValue({});
        QCOMPARE(runSync(m_storage->updateBackupInfoList()), BackupProcessState::success);
        QCOMPARE(cached->value(), std::vector<BackupInfo>{info});
        BackupItemList read;
        QCOMPARE(runSync(m_storage->getDataFromCloud(info,
                                                     [&](BackupItemList items) { read = std::move(items); })),
                 BackupProcessState::success);
        QCOMPARE(read.size(), std::size_t(20));
        for (std::size_t i = 0; i < read.size(); ++i)
            QCOMPARE(read[i]->toMap().dump(), m_deps->provider.m_items[i]->toMap().dump());

        // A second backup sends only its entries file: the photos are there already.
        m_deps->fixedClock->advance(std::chrono::minutes(1));
        QCOMPARE(runSync(m_storage->sendDataToCloud()), BackupProcessState::success);
        QCOMPARE(container.started(FaultInjectingContainer::Upload), 9);
        QCOMPARE(cached->value().size(), std::size_t(2));
        QCOMPARE(cached->value().front().createdMs, m_deps->fixedClock->nowMs()); // newest first
    }

    // The entries file, the photos sent and the backup's name are of one reading of the diary,
    // even when an entry comes while the photos are sent.
    void backupReadsTheDiaryOnce() {
        const BackupItemList before = m_deps->provider.m_items;
        m_deps->container->hold(FaultInjectingContainer::Upload);
        QCoro::Task<BackupProcessState> backup = m_storage->sendDataToCloud();
        QTRY_COMPARE(m_deps->container->heldCount(), 5);
        m_deps->provider.m_items.push_back(
            std::make_shared<FakeItem>(entryMap(21, photoName(1).toStdString())));
        m_deps->container->hold(0);
        m_deps->container->releaseHeld();
        QCOMPARE(runSync(std::move(backup)), BackupProcessState::success);

        QCOMPARE(m_deps->provider.reads, 1);
        const BackupInfo info =
            BackupDependencies::registry().get<CachedBackupInfoListField>()->value().front();
        QCOMPARE(info.noteCount, qint64(before.size()));
        const QByteArray bytes = readFile(m_root + "/backup_diary/notes/" + info.toString());
        QCOMPARE(bytes, BackupItemCodec::encode(before));
        QCOMPARE(BackupItemCodec::decode(bytes, m_deps->builder).size(), before.size());
        // Nothing passes through a temporary file, and nothing is left half-written.
        QVERIFY(QDir(platform::AppPaths::temporary() + "/backup_diary").isEmpty(QDir::Files | QDir::Hidden));
        QCOMPARE(QDir(m_root + "/backup_diary/notes").entryList(QDir::Files | QDir::Hidden),
                 QStringList{info.toString()});
    }

    // An entry that cannot be written fails the backup with its own error, and leaves no file.
    void unwritableEntryLeavesNoBackup() {
        QCOMPARE(runSync(m_storage->sendDataToCloud()), BackupProcessState::success);
        auto cached = BackupDependencies::registry().get<CachedBackupInfoListField>();
        const std::vector<BackupInfo> list = cached->value();
        nlohmann::ordered_json broken = entryMap(22);
        broken["title"] = "\xff\xfe not text";
        m_deps->provider.m_items.push_back(std::make_shared<FakeItem>(broken));
        m_deps->fixedClock->advance(std::chrono::minutes(1));
        QVERIFY_THROWS_EXCEPTION(nlohmann::json::type_error, runSync(m_storage->sendDataToCloud()));
        QCOMPARE(cached->value(), list);
        QCOMPARE(QDir(m_root + "/backup_diary/notes").entryList(QDir::Files | QDir::Hidden),
                 QStringList{list.front().toString()});
    }

    // A long or broken entries file must not hold up the window: it is decoded on a worker
    // whenever the builder can make items there.
    void entriesDecodedOffTheUiThreadWhereAllowed_data() {
        QTest::addColumn<bool>("anyThread");
        QTest::newRow("builder on any thread") << true;
        QTest::newRow("builder on the UI thread only") << false;
    }
    void entriesDecodedOffTheUiThreadWhereAllowed() {
        QFETCH(bool, anyThread);
        QCOMPARE(runSync(m_storage->sendDataToCloud()), BackupProcessState::success);
        const BackupInfo info =
            BackupDependencies::registry().get<CachedBackupInfoListField>()->value().front();
        m_deps->builder.anyThread = anyThread;
        std::size_t read = 0;
        QCOMPARE(runSync(m_storage->getDataFromCloud(info, [&](BackupItemList items) { read = items.size(); })),
                 BackupProcessState::success);
        QCOMPARE(read, m_deps->provider.m_items.size());
        QCOMPARE(m_deps->builder.builtOnUiThread.load(), !anyThread);
        QCOMPARE(m_deps->builder.builtElsewhere.load(), anyThread);
    }

    void emptyDiaryAndMissingBackup() {
        m_deps->provider.m_items.clear();
        QCOMPARE(runSync(m_storage->sendDataToCloud()), BackupProcessState::success);
        const QString name = QStringLiteral("%1_0_2_5").arg(m_deps->fixedClock->nowMs());
        QCOMPARE(visibleFiles(m_root), QStringList{"backup_diary/notes/" + name});
        QCOMPARE(readFile(m_root + "/backup_diary/notes/" + name), QByteArray("[]"));

        bool called = false;
        QFile::remove(m_root + "/backup_diary/notes/" + name);
        QCOMPARE(runSync(m_storage->getDataFromCloud(*BackupInfo::fromString(name),
                                                     [&](BackupItemList) { called = true; })),
                 BackupProcessState::errorFileNotFound);
        QVERIFY(!called);
    }

    // Backups that a sync client brought from another device arrive in any order, with their
    // file times kept or not: the list is newest first by the time each backup's name records.
    void backupsAreListedByTheTimeTheyRecord_data() {
        // In order of arrival: "<backup's time>", with " @ <file time>" when the file carries one.
        QTest::addColumn<QStringList>("arrivals");
        QTest::addColumn<QStringList>("listed"); // the backups' times
        const QString y2026 = "2026-12-01 10:00:00.000", y2023 = "2023-05-01 09:30:00.000";
        QTest::newRow("2026 first, 2023 a moment later with its own time")
            << QStringList{y2026, y2023 + " @ " + y2023} << QStringList{y2026, y2023};
        QTest::newRow("file times not kept") << QStringList{y2026, y2023} << QStringList{y2026, y2023};
        QTest::newRow("the newest carries the oldest file time")
            << QStringList{y2023, y2026 + " @ 2020-01-01 00:00:00.000"} << QStringList{y2026, y2023};
        QTest::newRow("three, shuffled, file times crossed")
            << QStringList{"2025-02-02 08:00:00.000 @ 2026-11-30 00:00:00.000",
                           y2026 + " @ 2021-01-01 00:00:00.000", "2024-07-07 07:07:00.000"}
            << QStringList{y2026, "2025-02-02 08:00:00.000", "2024-07-07 07:07:00.000"};
        QTest::newRow("milliseconds apart, the later arriving first")
            << QStringList{"2026-12-01 10:00:00.002", "2026-12-01 10:00:00.001 @ 2026-12-02 00:00:00.000"}
            << QStringList{"2026-12-01 10:00:00.002", "2026-12-01 10:00:00.001"};
        QTest::newRow("one from before 1970")
            << QStringList{"1969-12-31 23:00:00.000", y2023} << QStringList{y2023, "1969-12-31 23:00:00.000"};
    }
    void backupsAreListedByTheTimeTheyRecord() {
        QFETCH(QStringList, arrivals);
        QFETCH(QStringList, listed);
        const auto at = [](const QString& text) {
            return QDateTime::fromString(text.trimmed(), "yyyy-MM-dd HH:mm:ss.zzz");
        };
        const QString folder = m_root + "/backup_diary/notes/";
        // Files that are no backup of this engine lie beside them and are left out.
        writeFile(folder + "readme.txt", "not a backup");
        writeFile(folder + "1702483200000_12_x_5", "[]");
        int count = 0;
        for (const QString& arrival : arrivals) {
            const BackupInfo info{at(arrival.section('@', 0, 0)).toMSecsSinceEpoch(), ++count, 2, 5};
            QVERIFY(writeFile(folder + info.toString(), "[]"));
            if (arrival.contains('@')) {
                QFile file(folder + info.toString());
                QVERIFY(file.open(QIODevice::ReadWrite));
                QVERIFY(file.setFileTime(at(arrival.section('@', 1)), QFileDevice::FileModificationTime));
            }
            QThread::msleep(20); // file times have the grain of the kernel's tick: each arrival its own
        }
        QCOMPARE(runSync(m_storage->updateBackupInfoList()), BackupProcessState::success);
        QStringList times;
        for (const BackupInfo& info : BackupDependencies::registry().get<CachedBackupInfoListField>()->value())
            times << info.dateTime().toString("yyyy-MM-dd HH:mm:ss.zzz");
        QCOMPARE(times, listed);
    }

    void unreadableEntriesFileAppliesNothing_data() {
        QTest::addColumn<bool>("whileListing");
        QTest::newRow("alone") << false;
        QTest::newRow("while the photos are listed") << true;
    }
    void unreadableEntriesFileAppliesNothing() {
        QFETCH(bool, whileListing);
        QCOMPARE(runSync(m_storage->sendDataToCloud()), BackupProcessState::success);
        const BackupInfo info =
            BackupDependencies::registry().get<CachedBackupInfoListField>()->value().front();
        const QString path = m_root + "/backup_diary/notes/" + info.toString();
        const QByteArray intact = readFile(path);
        writeFile(path, intact.chopped(10));
        for (int i = 1; i <= photoCount; ++i)
            QFile::remove(m_photos->filePath(photoName(i)));
        bool called = false;
        auto& container = *m_deps->container;
        if (whileListing)
            container.hold(FaultInjectingContainer::List);
        QCoro::Task<BackupProcessState> read =
            m_storage->getDataFromCloud(info, [&](BackupItemList) { called = true; });
        if (whileListing) {
            QTRY_COMPARE(container.heldCount(), 1); // the backup's own listing
            container.releaseHeld();
            QTRY_COMPARE(container.heldCount(), 1); // the photos', listed while the entries are decoded
            QTest::qWait(50);
            QVERIFY(!read.isReady()); // the failed decode waits for the listing
            container.hold(0);
            container.releaseHeld();
        }
        QVERIFY_THROWS_EXCEPTION(BackupFormatError, runSync(std::move(read)));
        QVERIFY(!called);
        QVERIFY(!imagesOwed());
        QCOMPARE(container.started(FaultInjectingContainer::Download), 1); // the entries file only
        QCOMPARE(m_storage->imageDownloadingStatesValueNotifier().value().size(), 0);
        QCOMPARE(QDir(m_photos->path()).entryList(QDir::Files | QDir::Hidden), QStringList());

        // Nothing of the failed read is left to trip the next one: the intact file restores whole.
        writeFile(path, intact);
        QCOMPARE(runSync(m_storage->getDataFromCloud(info, [&](BackupItemList) { called = true; })),
                 BackupProcessState::success);
        QVERIFY(called);
        QTRY_VERIFY(!imagesOwed());
        for (int i = 1; i <= photoCount; ++i)
            QCOMPARE(readFile(m_photos->filePath(photoName(i))), photoBytes(i));
    }

    void restoreDownloadsPhotosThroughTheirStates() {
        QCOMPARE(runSync(m_storage->sendDataToCloud()), BackupProcessState::success);
        const BackupInfo info =
            BackupDependencies::registry().get<CachedBackupInfoListField>()->value().front();
        for (int i = 1; i <= photoCount; ++i)
            QFile::remove(m_photos->filePath(photoName(i)));
        writeFile(m_photos->filePath(photoName(2)), photoBytes(2)); // already here: not fetched again

        auto& notifier = m_storage->imageDownloadingStatesValueNotifier();
        QList<ImageDownloadingStates::Map> published;
        connect(&notifier, &ImageDownloadingStates::changed, this, [&] { published << notifier.value(); });
        QCOMPARE(runSync(m_storage->getDataFromCloud(info, [](BackupItemList) {})),
                 BackupProcessState::success);
        QVERIFY(imagesOwed()); // set up before the read returns
        QTRY_COMPARE(published.size(), 1 + 6);

        // Photo 2 is in the diary and here: not chosen. Newest first: the listing's order.
        const auto first = published.first();
        QCOMPARE(first.size(), 6);
        QVERIFY(!first.contains(photoName(2)));
        for (auto state : first)
            QCOMPARE(state, ImageDownloadingState::inProgress);
        for (int step = 1; step < published.size(); ++step)
            QCOMPARE(
                std::count(published[step].begin(), published[step].end(), ImageDownloadingState::finished),
                step);
        QTRY_VERIFY(!imagesOwed());
        for (int i = 1; i <= photoCount; ++i)
            QCOMPARE(readFile(m_photos->filePath(photoName(i))), photoBytes(i));
        QCOMPARE(m_deps->media.thumbnails.size(), 6);
        QCOMPARE(m_deps->container->started(FaultInjectingContainer::Download),
                 6 + 1); // photos and the entries file
    }

    // A photo that fails costs that photo only: the rest are fetched and kept and the missing
    // ones are named. One whose name the app cannot use is given up; one that failed for a
    // passing reason stays owed and the next start fetches it.
    void missingPhotosAreNamedAndOwed_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("cause"); // of the photos other than the odd name
        QTest::newRow("a name the app cannot use") << "none" << -1;
        QTest::newRow("a full disk under the photos") << "full disk" << int(MissingPhoto::Cause::diskFull);
        QTest::newRow("a cut download") << "cut" << int(MissingPhoto::Cause::failed);
        QTest::newRow("the container gone") << "container gone" << int(MissingPhoto::Cause::failed);
    }
    void missingPhotosAreNamedAndOwed() {
        QFETCH(QString, fault);
        QFETCH(int, cause);
        const bool passing = fault != "none";
        QCOMPARE(runSync(m_storage->sendDataToCloud()), BackupProcessState::success);
        const BackupInfo info =
            BackupDependencies::registry().get<CachedBackupInfoListField>()->value().front();
        const QString odd = QStringLiteral("a\\b.jpg"); // a legal name on this system
        writeFile(m_root + "/backup_diary/images/" + odd, "foreign");
        for (int i = 1; i <= photoCount; ++i)
            QFile::remove(m_photos->filePath(photoName(i)));

        auto& notifier = m_storage->imageDownloadingStatesValueNotifier();
        QList<QList<MissingPhoto>> reports;
        connect(&notifier, &ImageDownloadingStates::photosMissing, this,
                [&](const QList<MissingPhoto>& missing) { reports << missing; });
        auto& container = *m_deps->container;
        if (passing)
            container.hold(FaultInjectingContainer::Download);
        QCoro::Task<BackupProcessState> read = m_storage->getDataFromCloud(info, [](BackupItemList) {});
        if (passing) {
            QTRY_COMPARE(container.heldCount(), 1); // the entries file
            if (fault == "full disk")
                container.failWith(platform::cloud::nativeError, "Cannot write the file",
                                   platform::cloud::noSpaceDetails(), FaultInjectingContainer::Download);
            else if (fault == "container gone")
                container.failWith(platform::cloud::containerUnavailable, "The folder is gone", {},
                                   FaultInjectingContainer::Download);
            if (fault == "cut") {
                container.releaseHeld();
                QTRY_VERIFY(container.heldCount() > 0); // the first photos, before a byte
                container.failAfterBytes(1);
            }
            container.hold(0);
            container.releaseHeld();
        }
        QCOMPARE(runSync(std::move(read)), BackupProcessState::success);
        QTRY_COMPARE(reports.size(), 1);
        // The flag is raised before the download and lowered after it only when nothing is owed.
        if (passing) {
            QTest::qWait(50); // a while with nothing to wait for: the flag may not be lowered in it
            QVERIFY(imagesOwed());
        } else {
            QTRY_VERIFY(!imagesOwed());
        }

        QStringList named;
        for (const MissingPhoto& photo : reports.first()) {
            named << photo.name;
            if (photo.name == odd) {
                QCOMPARE(photo.cause, MissingPhoto::Cause::unusableName);
            } else {
                QCOMPARE(int(photo.cause), cause);
                if (photo.cause == MissingPhoto::Cause::diskFull)
                    QCOMPARE(photo.detail, QFileInfo(m_photos->path()).absoluteFilePath());
            }
        }
        named.sort();
        QStringList expected{odd};
        for (int i = 1; i <= photoCount && passing; ++i)
            expected << photoName(i);
        expected.sort();
        QCOMPARE(named, expected);
        // Nothing of the missing ones stays on its way; the rest is here whole.
        for (auto state : notifier.value())
            QCOMPARE(state, ImageDownloadingState::finished);
        for (int i = 1; i <= photoCount; ++i)
            QCOMPARE(readFile(m_photos->filePath(photoName(i))), passing ? QByteArray() : photoBytes(i));
        QCOMPARE(visibleFiles(m_photos->path()).size(), passing ? 0 : photoCount);

        // The next start: nothing owed after a lasting fault; after a passing one every photo
        // comes in, and only the odd name is named again.
        container.reset();
        runSync(m_storage->registerListeners());
        if (!passing) {
            QTest::qWait(50);
            QCOMPARE(reports.size(), 1);
            return;
        }
        QTRY_VERIFY(!imagesOwed());
        QTRY_COMPARE(reports.size(), 2);
        QCOMPARE(reports.last().size(), 1);
        QCOMPARE(reports.last().first().name, odd);
        for (int i = 1; i <= photoCount; ++i)
            QCOMPARE(readFile(m_photos->filePath(photoName(i))), photoBytes(i));
    }

    // A backup into a full container names the container's folder.
    void fullContainerIsNamed() {
        m_deps->container->failWith(platform::cloud::nativeError, "Cannot write the file",
                                    platform::cloud::noSpaceDetails(), FaultInjectingContainer::Upload);
        try {
            runSync(m_storage->sendDataToCloud());
            QFAIL("the backup succeeded");
        } catch (const NoSpaceError& e) {
            QCOMPARE(e.folder(), m_deps->container->location());
        }
        QVERIFY(!m_deps->container->location().isEmpty());
    }

    void killedRestoreResumes_data() {
        QTest::addColumn<bool>("beforeRenames");
        QTest::newRow("killed among the downloads") << false;
        QTest::newRow("killed before the photos are renamed") << true;
    }
    void killedRestoreResumes() {
        QFETCH(bool, beforeRenames);
        const QString ready = m_photos->filePath(".ready");
        QCOMPARE(runSync(m_storage->sendDataToCloud()), BackupProcessState::success);
        const BackupInfo info =
            BackupDependencies::registry().get<CachedBackupInfoListField>()->value().front();
        for (int i = 1; i <= photoCount; ++i)
            QFile::remove(m_photos->filePath(photoName(i)));
        store().flushNow();
        platform::KeyValueStore::resetShared(); // the child writes the same preferences file

        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("BACKUP_CHILD_CONTAINER", m_root);
        env.insert("BACKUP_CHILD_PHOTOS", m_photos->path());
        env.insert("BACKUP_CHILD_INFO", info.toString());
        env.insert("BACKUP_CHILD_READY", beforeRenames ? ready : QString());
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), {"--child-restore"});
        QVERIFY(child.waitForStarted());
        if (beforeRenames)
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(ready), 15000);
        else
            QTRY_VERIFY_WITH_TIMEOUT(visibleFiles(m_photos->path()).size() >= 3, 15000);
        child.kill();
        QVERIFY(child.waitForFinished());
        const int fetched = int(visibleFiles(m_photos->path()).size());
        QVERIFY2(fetched < photoCount, "the child finished before it was killed");
        if (beforeRenames)
            QCOMPARE(fetched, 0); // written whole, but none under its name

        platform::KeyValueStore::resetShared();
        QVERIFY(imagesOwed());
        // The next start resumes with the photos still missing.
        QCOMPARE(m_storage->imageDownloadingStatesValueNotifier().value().size(), 0);
        runSync(m_storage->registerListeners());
        QCOMPARE(m_storage->imageDownloadingStatesValueNotifier().value().size(), photoCount - fetched);
        QTRY_VERIFY(!imagesOwed());
        const auto states = m_storage->imageDownloadingStatesValueNotifier().value();
        for (auto state : states)
            QCOMPARE(state, ImageDownloadingState::finished);
        QStringList expected;
        for (int i = 1; i <= photoCount; ++i) {
            QCOMPARE(readFile(m_photos->filePath(photoName(i))), photoBytes(i)); // none truncated
            expected << photoName(i);
        }
        expected.sort();
        QCOMPARE(visibleFiles(m_photos->path()), expected);
        qInfo("killed after %d of %d photos; resumed with %d", fetched, photoCount, photoCount - fetched);
    }

    void stopLeavesTheDownloadOwed() {
        QCOMPARE(runSync(m_storage->sendDataToCloud()), BackupProcessState::success);
        const BackupInfo info =
            BackupDependencies::registry().get<CachedBackupInfoListField>()->value().front();
        for (int i = 1; i <= photoCount; ++i)
            QFile::remove(m_photos->filePath(photoName(i)));
        m_deps->container->hold(FaultInjectingContainer::Download);
        QCoro::Task<BackupProcessState> read = m_storage->getDataFromCloud(info, [](BackupItemList) {});
        QTRY_COMPARE(m_deps->container->heldCount(), 1);
        m_deps->container->releaseHeld(); // the entries file
        QCOMPARE(runSync(std::move(read)), BackupProcessState::success);
        QTRY_COMPARE(m_deps->container->heldCount(), BaseCloudStorage::downloadBatchSize); // the first photos
        runSync(m_storage->stopAllOperations());
        m_deps->container->reset();
        QTest::qWait(100); // a while with nothing to wait for: the owed photos may not go in it
        QVERIFY(imagesOwed());
        const auto states = m_storage->imageDownloadingStatesValueNotifier().value();
        QCOMPARE(std::count(states.begin(), states.end(), ImageDownloadingState::inProgress), photoCount);
    }

    void deleteAllData() {
        // The container may be a folder the user also keeps other things in.
        writeFile(m_root + "/shopping.txt", "milk");
        writeFile(m_root + "/Holiday/beach.jpg", "sand");
        writeFile(m_root + "/backup_diary/why.txt", "mine");
        QCOMPARE(runSync(m_storage->sendDataToCloud()), BackupProcessState::success);
        QCOMPARE(runSync(m_storage->deleteAllDataFromCloud()), BackupProcessState::success);
        QCOMPARE(visibleFiles(m_root),
                 (QStringList{"Holiday/beach.jpg", "backup_diary/why.txt", "shopping.txt"}));
        QCOMPARE(readFile(m_root + "/Holiday/beach.jpg"), QByteArray("sand"));
        QVERIFY(BackupDependencies::registry().get<CachedBackupInfoListField>()->value().empty());

        // A failed deletion is no success.
        QCOMPARE(runSync(m_storage->sendDataToCloud()), BackupProcessState::success);
        m_deps->container->failWith("E_NAT", "Input/output error", {}, FaultInjectingContainer::Delete);
        QVERIFY_THROWS_EXCEPTION(PlatformException, runSync(m_storage->deleteAllDataFromCloud()));
    }

    void operationsAreLogged() {
        QCOMPARE(runSync(m_storage->sendDataToCloud()), BackupProcessState::success);
        runSync(m_storage->registerListeners());
        const QString log = m_deps->logLines->join('\n');
        QVERIFY(log.contains("CloudStorageLoggerProxy::sendDataToCloud -> BackupProcessState: "));
        QVERIFY(log.contains("result = BackupProcessState.success"));
        QVERIFY(m_deps->logLines->contains("registerListeners"));
    }

private:
    std::shared_ptr<FakeDependencies> m_deps;
    std::shared_ptr<CloudStorage> m_storage;
    std::optional<QTemporaryDir> m_photos;
    QString m_root;
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (app.arguments().contains("--child-restore"))
        return runChildRestore();
    TestBackupStorage test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_backup_storage.moc"
