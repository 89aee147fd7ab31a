// A 10,000-entry diary with 1,000 small photos backed up into the folder container and
// restored, timed against a plain copy of the same files in the same run.
#include "backup_test_doubles.h"

#include <backup/logic/base/backup_fields.h>
#include <backup/logic/base/backup_item_codec.h>
#include <backup/logic/base/base_cloud_storage.h>
#include <backup/logic/base/cloud_storage.h>

#include <QElapsedTimer>
#include <QTest>
#include <cloud/tests/cloud_test_support.h>
#include <locator/service_locator.h>
#include <storage/key_value_store.h>

using namespace backup;
using namespace backup::testing;
using cloudtest::readFile;
using cloudtest::runSync;
using cloudtest::writeFile;

namespace {
constexpr int entryCount = 10000;
constexpr int photoCount = 1000;
} // namespace

class TestBackupBench : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs a backup, a plain copy and a restore in turn on the same data. The times are only
    // printed, with no limit on them; what can fail the test are the results: success twice,
    // 10,000 entries handed back and 1,000 files in the photo folder again.
    void backupAndRestore() {
        runSync(platform::KeyValueStore::shared()->clear());
        QTemporaryDir photos;
        QTemporaryDir plain;
        auto deps = std::make_shared<FakeDependencies>();
        deps->media.folder = photos.path();
        for (int i = 0; i < photoCount; ++i) {
            QFile f(photos.filePath(QStringLiteral("photo%1.jpg").arg(i)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(4096, char('a' + i % 26)));
        }
        // Entry ids count from 1 but photo names from 0, hence the id - 1: entry 1 gets
        // photo0.jpg, entry 1000 gets photo999.jpg, and entries from 1001 on have no image. So no
        // photo is shared and none is left out.
        for (int id = 1; id <= entryCount; ++id) {
            const std::string images = id <= photoCount ? "photo" + std::to_string(id - 1) + ".jpg" : "";
            deps->provider.m_items.push_back(std::make_shared<FakeItem>(entryMap(id, images, id % 3)));
        }
        BackupDependencies::setDependencies(deps);
        auto storage = BackupDependencies::registry().get<CloudStorage>();

        QElapsedTimer timer;
        timer.start();
        QCOMPARE(runSync(storage->sendDataToCloud()), BackupProcessState::success);
        const qint64 backupMs = timer.elapsed();

        // The same bytes copied plainly: the photos and one entries file.
        timer.restart();
        for (int i = 0; i < photoCount; ++i) {
            const QString name = QStringLiteral("photo%1.jpg").arg(i);
            QVERIFY(QFile::copy(photos.filePath(name), plain.filePath(name)));
        }
        {
            QFile entries(plain.filePath("entries"));
            QVERIFY(entries.open(QIODevice::WriteOnly));
            entries.write(BackupItemCodec::encode(deps->provider.m_items));
        }
        // Held at 1 ms or more because the ratio printed at the end divides by it.
        const qint64 copyMs = std::max<qint64>(1, timer.elapsed());

        // Needs the backup above to have succeeded: front() on an empty list is undefined.
        const BackupInfo info =
            BackupDependencies::registry().get<CachedBackupInfoListField>()->value().front();
        // The photos go before the restore, so the file count at the end can only be met by files
        // the restore wrote. removeRecursively() takes the folder itself too, so it is made again.
        QDir(photos.path()).removeRecursively();
        QDir().mkpath(photos.path());
        timer.restart();
        std::size_t restored = 0;
        QCOMPARE(
            runSync(storage->getDataFromCloud(info, [&](BackupItemList items) { restored = items.size(); })),
            BackupProcessState::success);
        // Waits for the images as well, so the restore time covers them. A missing flag counts as
        // true, which means still loading; only a stored false ends the wait.
        QTRY_VERIFY_WITH_TIMEOUT(
            !platform::KeyValueStore::shared()->getBool("backupImagesNotLoaded").value_or(true), 120000);
        const qint64 restoreMs = timer.elapsed();
        QCOMPARE(restored, std::size_t(entryCount));
        QCOMPARE(QDir(photos.path()).entryList(QDir::Files).size(), photoCount);

        qInfo("backup %lld ms, plain copy %lld ms, ratio %.2f; restore %lld ms", backupMs, copyMs,
              double(backupMs) / double(copyMs), restoreMs);
    }
};

QTEST_GUILESS_MAIN(TestBackupBench)
#include "tst_backup_bench.moc"
