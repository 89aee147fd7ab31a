// The backup model's operations under every injected fault, stop requests, automatic
// backup and the backup reminder.
#include "backup_test_doubles.h"

#include <backup/logic/backup_model.h>
#include <backup/logic/backup_operation.h>
#include <backup/logic/base/backup_fields.h>
#include <backup/logic/base/cloud_storage.h>
#include <backup/logic/base/no_space_error.h>
#include <backup/logic/interruption_controller.h>
#include <backup/ui/model/auto_backup_model.h>
#include <backup/ui/model/backup_reminder_model.h>
#include <backup/ui/dialogs/backup_dialogs.h>
#include <backup/ui/screens/backup_flows.h>
#include <backup/ui/screens/backup_sign_and_configure_service.h>
#include <backup/ui/screens/restore_data_screen_controller.h>

#include <QTest>
#include <async/completer.h>
#include <cloud/tests/cloud_test_support.h>
#include <locator/service_locator.h>
#include <storage/key_value_store.h>
#ifdef __linux__
#include <unistd.h>
#endif
#ifdef __GLIBC__
#include <malloc.h>
#endif

using namespace backup;
using namespace backup::testing;
using cloudtest::readFile;
using cloudtest::runSync;
using cloudtest::writeFile;
using platform::cloud::FaultInjectingContainer;
using S = BackupProcessState;

// Runs the backup model's operations against test doubles and checks the states it passes through,
// what it stores and what reaches the diary. init() gives each test a new model, new doubles and a
// timer source that moves only when told; the tests then cause trouble through the container, the
// connection flag or the provider's hook before applying. An operation starts as a task that the
// test keeps. To catch it midway, the test holds a kind of container call before starting, waits
// until one is held, acts, lifts the hold, releases the held calls and only then runs the task to
// its end.
Q_DECLARE_METATYPE(QList<backup::BackupProcessState>)

namespace {
platform::KeyValueStore& store() {
    return *platform::KeyValueStore::shared();
}

#ifdef __linux__
// The process's resident memory.
qint64 residentBytes() {
    // The second field of statm is the resident size in pages: 2560 pages of 4096 bytes are 10 MB.
    // Gives -1 when the file cannot be read or has too few fields.
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : -1;
}
#endif

BackupItemList threeEntries() {
    // The fault test counts on three entries here when it checks what a restore hands to the
    // diary.
    return {std::make_shared<FakeItem>(entryMap(1)), std::make_shared<FakeItem>(entryMap(2, "", 1)),
            std::make_shared<FakeItem>(entryMap(3))};
}
} // namespace

class TestBackupOperations : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        BackupDependencies::resetForTests();
        BackupOperationLogger::setHideMethodProperties(false);
        // The store outlives a test, so what the last one left, such as a stored error or sync
        // time, has to go before a model loads its fields.
        runSync(store().clear());
        m_timers = std::make_shared<platform::ManualTimerSource>();
        // Installed before the model exists, so the time-outs of its operations wait on the test
        // clock and not on real seconds.
        platform::TimerSource::install(m_timers);
        m_deps = std::make_shared<FakeDependencies>();
        m_deps->media.folder = m_photos.path();
        m_deps->provider.m_items = threeEntries();
        BackupDependencies::setDependencies(m_deps);
        m_model = std::make_unique<BackupModel>();
        m_states.clear();
        // Records the state at each notification, in order, so a test can compare the whole path
        // and not just the end.
        connect(m_model.get(), &BackupModel::changed, this, [this] { m_states << m_model->processState(); });
        runSync(m_model->init());
        // init() may notify as it loads the fields; the tests want only what their own operations
        // cause.
        m_states.clear();
    }

    void cleanup() {
        // The model goes first, while the manual timers it was made with are still installed; the
        // real source returns after that.
        m_model.reset();
        platform::TimerSource::install(std::make_shared<platform::QtTimerSource>());
    }

    // A backup the user asked for names the entries the diary could not give it (how many and
    // which), once.
    void backupNamesTheEntriesItLeavesOut_data() {
        QTest::addColumn<QString>("leftOut");
        QTest::newRow("none") << "";
        QTest::newRow("one") << "1 (#2)";
        QTest::newRow("many") << "2000 (#4, #5, #6, #7, #8, …)";
    }
    void backupNamesTheEntriesItLeavesOut() {
        QFETCH(QString, leftOut);
        // The provider hands over a finished text, so the test shows that it reaches the dialog
        // unchanged, not how it is put together.
        m_deps->provider.leftOutText = leftOut;
        QStringList shown;
        m_model->showEntriesNotBackedUpDialog = [&shown](QString text) { shown << text; };
        runSync(m_model->backupData());
        // Entries left out do not make a backup fail: the state is success and the backup is
        // listed.
        QCOMPARE(m_model->processState(), S::success);
        QCOMPARE(m_model->cachedBackupInfoList().size(), std::size_t(1));
        // Comparing the whole list catches a dialog that is missing, one shown twice and, in the
        // first row, one shown for nothing.
        QCOMPARE(shown, leftOut.isEmpty() ? QStringList() : QStringList{leftOut});
    }

    void faults_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QList<BackupProcessState>>("states");
        QTest::addColumn<QString>("logLine"); // a line the log must hold ("" for none)
        const QString ctrLine =
            "Platform Exception: iCloud container ID is not valid, or user is not signed in for "
            "iCloud, or user denied iCloud permission for this app";
        // Five operations with ten faults each make 50 rows, with names such as "restore / E_CTR".
        for (const char* op : {"backup", "list", "restore", "merge", "delete"}) {
            auto row = [&](const char* fault, QList<S> states, QString line) {
                QTest::newRow(qPrintable(QStringLiteral("%1 / %2").arg(op, fault)))
                    << op << fault << states << line;
            };
            row("none", {S::inProgress, S::success}, "");
            row("E_CTR", {S::inProgress, S::errorICloudConnectionOrPermission}, ctrLine);
            row("E_FNF", {S::inProgress, S::errorFileNotFound}, "Platform Exception: File not found");
            row("E_NAT", {S::inProgress, S::errorUnknown},
                "Platform Exception: Other error from native code");
            row("unknown code", {S::inProgress, S::errorUnknown},
                "Platform Exception: Quota; Details: over by 3 MB");
            // The container itself reports nothing in the time-out rows, so no platform line may
            // be in the log.
            row("slow: time-out", {S::inProgress, S::errorUnknown}, "");
            row("hang", {S::inProgress, S::errorUnknown}, "");
            // The same silence from the container as in the row above, but with the connection
            // gone the time-out is told as a lack of internet.
            row("offline during", {S::inProgress, S::errorNoInternet}, "");
            // The container's error is of the same kind as in the E_NAT row. The lost connection
            // decides the state, while the log still names the native error.
            row("offline before start", {S::inProgress, S::errorNoInternet},
                "Platform Exception: Other error from native code");
            // Only a backup writes to the container.
            row("no space", {S::inProgress, QString(op) == "backup" ? S::errorNoSpace : S::errorUnknown},
                "Platform Exception: Other error from native code");
        }
    }
    void faults() {
        QFETCH(QString, operation);
        QFETCH(QString, fault);
        QFETCH(QList<BackupProcessState>, states);
        QFETCH(QString, logLine);
        // A backup to restore from, written before anything misbehaves.
        runSync(m_model->backupData());
        const BackupInfo existing = m_model->cachedBackupInfoList().front();
        runSync(m_model->clearBackupLocalData()); // no last sync time, state success
        m_states.clear();
        // The lines of the preparing backup must not count for the checks on the log below.
        m_deps->logLines->clear();
        m_deps->fixedClock->advance(std::chrono::hours(1));

        auto& container = *m_deps->container;
        // In these rows the name of the fault is also the error code the container gives.
        if (fault == "E_CTR" || fault == "E_FNF" || fault == "E_NAT")
            container.failWith(fault, "message");
        if (fault == "no space")
            container.failWith("E_NAT", "Cannot write the file", platform::cloud::noSpaceDetails());
        if (fault == "unknown code")
            container.failWith("E_QUOTA", "Quota", "over by 3 MB");
        if (fault == "hang" || fault == "offline during")
            container.hang();
        // Longer than the 30 seconds that pass below, so the time-out comes before the answer.
        if (fault == "slow: time-out")
            container.setDelay(std::chrono::seconds(40));
        if (fault == "offline before start") {
            m_deps->internet.connected = false;
            container.failWith("E_NAT", "Network is unreachable");
        }

        // Earlier steps may have left timers waiting, so the start of the call shows as a rise in
        // the count and not as a fixed number.
        const int timersBefore = m_timers->pending();
        // The task begins at once and runs up to its first wait; it is kept here so the clock can
        // be moved before it is finished.
        QCoro::Task<void> task = operation == "backup"    ? m_model->backupData()
                                 : operation == "list"    ? m_model->updateBackupInfoList()
                                 : operation == "restore" ? m_model->restoreData(existing)
                                 : operation == "merge"   ? m_model->configureBackup()
                                                          : m_model->deleteBackupDataAndSignOut();
        if (fault == "slow: time-out" || fault == "hang" || fault == "offline during") {
            // The call has started once its time-out waits on the test clock.
            QTRY_VERIFY(m_timers->pending() > timersBefore);
            // Dropped only after the call has begun, so a check made at the start still found a
            // connection.
            if (fault == "offline during")
                m_deps->internet.connected = false;
            m_timers->advance(std::chrono::seconds(30));
        }
        bool threw = false;
        try {
            runSync(std::move(task));
        } catch (const BackupUnknownError&) {
            threw = true;
        }
        const bool unknown = states.last() == S::errorUnknown;
        // Only an unknown error leaves the operation as an exception and is reported to analytics.
        // The other errors end as a state, and the task finishes normally.
        QCOMPARE(threw, unknown);
        QCOMPARE(m_deps->analyticsDouble.exceptions, unknown ? 1 : 0);
        if (operation == "delete" && fault == "none")
            states << S::success; // clearing the local data notifies once more
        QCOMPARE(m_states, states);
        if (states.last() == S::errorNoSpace) // named with its place
            QCOMPARE(BackupDependencies::registry().get<BackupProcessStateField>()->noSpaceFolder(),
                     container.location());
        if (!logLine.isEmpty())
            QVERIFY2(m_deps->logLines->contains(logLine), qPrintable(m_deps->logLines->join("\n")));
        // Works both ways: a row without a log line also requires that no platform error was
        // logged.
        QCOMPARE(m_deps->logLines->join("\n").contains("Platform Exception"), !logLine.isEmpty());

        // The diary: restored or merged only on success; otherwise untouched.
        const bool applies = fault == "none" && (operation == "restore" || operation == "merge");
        // Backing up, listing and deleting never hand entries to the diary, and neither does a
        // restore or merge that failed.
        QCOMPARE(m_deps->provider.loaded.size(), std::size_t(applies ? 1 : 0));
        if (applies) {
            QCOMPARE(m_deps->provider.loaded[0].first.size(), std::size_t(3));
            QCOMPARE(m_deps->provider.loaded[0].second,
                     operation == "restore" ? BackupAction::restoreData : BackupAction::configureBackup);
        }
        // The sync time moves only after a success that records it.
        const bool synced = fault == "none" && operation != "list" && operation != "delete";
        QTRY_COMPARE(m_model->lastSyncTime().has_value(), synced);
    }

    void initLoadsTheFieldsAndResumesPhotos() {
        // A backup with one photo, then a fresh start with that photo owed.
        QVERIFY(writeFile(m_photos.filePath("p.jpg"), "photo"));
        m_deps->provider.m_items = {std::make_shared<FakeItem>(entryMap(1, "p.jpg"))};
        runSync(m_model->backupData());
        const BackupInfo info = m_model->cachedBackupInfoList().front();
        QFile::remove(m_photos.filePath("p.jpg"));
        // The mark that photos are still owed, as left by an app that closed before they were
        // fetched.
        runSync(store().setBool("backupImagesNotLoaded", true));
        runSync(store().flush());

        // As at a start: the fields hold nothing until they are loaded.
        auto& registry = BackupDependencies::registry();
        // The fields live in the registry and are shared with m_model, so they still hold the
        // values of the backup. They are emptied first; what the new model shows must then come
        // from the store.
        registry.get<CachedBackupInfoListField>()->setValue({});
        runSync(store().setStringList("backupInfoList", {info.toString()}));
        runSync(registry.get<BackupLastSyncTimeField>()->clear());
        runSync(store().setInt("lastSyncTime", m_deps->fixedClock->nowMs()));
        BackupModel fresh;
        runSync(fresh.init());
        QCOMPARE(fresh.cachedBackupInfoList(), std::vector<BackupInfo>{info});
        QVERIFY(fresh.lastSyncTime());
        QCOMPARE(fresh.lastSyncTime()->toMSecsSinceEpoch(), m_deps->fixedClock->nowMs());
        // init() returns before the photos are there, so the file and the mark are waited for.
        QTRY_COMPARE(readFile(m_photos.filePath("p.jpg")), QByteArray("photo"));
        // A missing mark reads as still owed here, so the test passes only once false has been
        // stored.
        QTRY_VERIFY(!store().getBool("backupImagesNotLoaded").value_or(true));
        QCOMPARE(fresh.imageDownloadingStatesValueNotifier().value().value("p.jpg"),
                 ImageDownloadingState::finished);
    }

    void failedApplyIsNoSync() {
        runSync(m_model->backupData());
        const BackupInfo info = m_model->cachedBackupInfoList().front();
        // Removes the sync time the backup recorded; otherwise the last check could not tell
        // whether the failed restore had set one.
        runSync(m_model->clearBackupLocalData());
        m_deps->provider.beforeApply = []() -> QCoro::Task<void> {
            // The co_return after the throw is never reached but makes the lambda a coroutine, so
            // the error appears when the hook is awaited.
            throw std::runtime_error("SqliteException: disk I/O error");
            co_return;
        };
        QVERIFY_THROWS_EXCEPTION(BackupUnknownError, runSync(m_model->restoreData(info)));
        QCOMPARE(m_model->processState(), S::errorUnknown);
        QTest::qWait(20); // a while with nothing to wait for: no sync time may be stored in it
        QVERIFY(!m_model->lastSyncTime());
    }

    void cancelDuringApplyIsRefused() {
        runSync(m_model->backupData());
        const BackupInfo info = m_model->cachedBackupInfoList().front();
        platform::Completer<platform::Done> applying;
        // Captured by value: the copy and the local one share their result, so complete() below
        // wakes the waiting hook.
        m_deps->provider.beforeApply = [applying]() -> QCoro::Task<void> { co_await applying; };
        QCoro::Task<void> restore = m_model->restoreData(info);
        QTRY_VERIFY(m_model->isApplyingRestore());
        // The stop arrives while the hook is waiting, when the entries are already being applied.
        // It changes nothing: the restore ends in success and the diary is loaded once.
        runSync(m_model->stopAllOperations());
        applying.complete({});
        runSync(std::move(restore));
        QCOMPARE(m_model->processState(), S::success);
        QCOMPARE(m_deps->provider.loaded.size(), std::size_t(1));
        QVERIFY(!m_model->isApplyingRestore());
    }

    // A restore gives its memory back when it ends, applied or stopped: the entries it read
    // do not stay with the process.
    void restoreGivesItsMemoryBack_data() {
        QTest::addColumn<bool>("stopped");
        QTest::newRow("applied") << false;
        QTest::newRow("stopped at the photo listing") << true;
    }
    void restoreGivesItsMemoryBack() {
#ifndef __linux__
        QSKIP("reads the resident size from /proc");
#elif defined(__SANITIZE_ADDRESS__)
        QSKIP("AddressSanitizer keeps freed memory in quarantine");
#else
        QFETCH(bool, stopped);
        constexpr int count = 12000;
        // The file is written directly, not by a backup, so no diary of 12000 items has to be in
        // memory before the measuring starts.
        QByteArray bytes("[");
        for (int id = 1; id <= count; ++id) {
            if (id > 1)
                bytes += ',';
            bytes += QByteArray::fromStdString(entryMap(id, "", 1).dump());
        }
        bytes += ']';
        // The name is made from the time, the number of entries and the size, and the restore
        // finds the file by it.
        const BackupInfo info{m_deps->fixedClock->nowMs(), count, bytes.size(), 5};
        writeFile(m_deps->containerDir.path() + "/backup_diary/notes/" + info.toString(), bytes);
        // Frees the text before the first reading; otherwise its memory would be part of the
        // starting size.
        bytes = QByteArray();

        // The double would otherwise keep the entries it is given, and they would look like memory
        // the restore held on to.
        m_deps->provider.keepLoaded = false;
        qint64 peak = 0;
        m_deps->provider.beforeApply = [&peak]() -> QCoro::Task<void> {
            // Read just before the entries are applied, when all of them are in memory.
            peak = residentBytes();
            co_return;
        };
        auto& container = *m_deps->container;
        if (stopped)
            container.hold(FaultInjectingContainer::List);
#ifdef __GLIBC__
        malloc_trim(0); // what earlier cases freed would be reused unseen
#endif
        const qint64 before = residentBytes();
        QCoro::Task<void> restore = m_model->restoreData(info);
        if (stopped) {
            QTRY_COMPARE(container.heldCount(), 1); // the backup's own listing
            container.releaseHeld();
            QTRY_COMPARE(container.heldCount(), 1); // the photos, listed once the entries are read
            peak = residentBytes();
            runSync(m_model->stopAllOperations());
            // Lifts the hold before letting the waiting call go, so a later listing is not caught
            // again.
            container.hold(0);
            container.releaseHeld();
        }
        runSync(std::move(restore));
        QCOMPARE(m_deps->provider.loaded.size(), std::size_t(stopped ? 0 : 1));
        // The stopped row must really have been interrupted, and the other one must not.
        QCOMPARE(m_states.contains(S::interrupted), stopped);

        const qint64 after = residentBytes();
        // With a small rise the comparison below would say little, so the entries must take more
        // than 8 MB.
        QVERIFY2(peak - before > 8 * 1024 * 1024, "too small a backup to tell");
        // At most an eighth of the rise may stay. From 40 MB before and 120 MB at the peak, the
        // process has to end below 50 MB.
        QVERIFY2(after - before < (peak - before) / 8,
                 qPrintable(QStringLiteral("resident: %1 MB before, %2 MB at the peak, %3 MB after")
                                .arg(before >> 20)
                                .arg(peak >> 20)
                                .arg(after >> 20)));
#endif
    }

    // Cancel a backup, then start another: it completes.
    void stopRequestRegression() {
        auto& container = *m_deps->container;
        container.hold(FaultInjectingContainer::Upload);
        QCoro::Task<void> first = m_model->backupData(); // the entries file upload is held
        // Waits until the upload is really under way; a stop sent earlier would meet no running
        // operation and be dropped.
        QTRY_COMPARE(container.heldCount(), 1);
        runSync(m_model->stopAllOperations());
        container.hold(0);
        container.releaseHeld();
        runSync(std::move(first)); // the waiting upload ended at once with the stop
        QVERIFY(m_model->cachedBackupInfoList().empty());
        // The request must not outlive the operation it ended, or the next backup would stop at
        // its first check.
        QVERIFY(!BackupDependencies::registry().get<InterruptionController>()->isInterruptionRequested());
        QTRY_COMPARE(m_model->processState(), S::success); // reset 50 ms later

        runSync(m_model->backupData());
        QCOMPARE(m_model->processState(), S::success);

        // A stop asked for while nothing runs is dropped.
        runSync(m_model->stopAllOperations());
        runSync(m_model->backupData());
        QCOMPARE(m_model->processState(), S::success);
        // The two completed backups; the cancelled one left no entry in the list.
        QCOMPARE(m_model->cachedBackupInfoList().size(), std::size_t(2));
    }

    void stopInterruptsTheRunningOperation() {
        // Seven photos: a stop during the first batch ends the backup at its next call.
        BackupItemList items;
        for (int i = 1; i <= 7; ++i) {
            const QString name = QStringLiteral("p%1.jpg").arg(i);
            QFile f(m_photos.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("photo");
            items.push_back(std::make_shared<FakeItem>(entryMap(i, name.toStdString())));
        }
        m_deps->provider.m_items = items;
        auto& container = *m_deps->container;
        container.hold(FaultInjectingContainer::Upload);
        QCoro::Task<void> backup = m_model->backupData();
        // Five uploads run at a time, so with seven photos two are still unsent when the stop
        // comes.
        QTRY_COMPARE(container.heldCount(), 5);
        // Counted just before the stop, so the difference below is what the stop itself added.
        const int timers = m_timers->pending();
        runSync(m_model->stopAllOperations());
        container.hold(0);
        container.releaseHeld();
        runSync(std::move(backup));
        // The whole path: no error and no success appear between the start and the interruption.
        QCOMPARE(m_states, (QList<S>{S::inProgress, S::interrupted}));
        // One reset for the stop: a second one, later, could land on the next operation's state.
        QCOMPARE(m_timers->pending(), timers + 1);
        QVERIFY(m_model->cachedBackupInfoList().empty());
        m_timers->advance(std::chrono::milliseconds(50));
        QCOMPARE(m_model->processState(), S::success); // reset by the interruption callback
        // A fresh backup of the same photos completes, which shows that nothing of the stop is
        // left over.
        runSync(m_model->backupData());
        QCOMPARE(m_model->cachedBackupInfoList().size(), std::size_t(1));
    }

    void afterDeleteDataFromPhoneStopsNoLongerInterrupt() {
        // From here on a stop no longer ends cloud calls: the backup below gets the same stop as
        // in the test above but completes and is listed.
        m_model->onDeleteDataFromPhone();
        auto& container = *m_deps->container;
        container.hold(FaultInjectingContainer::Upload);
        QCoro::Task<void> backup = m_model->backupData();
        QTRY_COMPARE(container.heldCount(), 1);
        runSync(m_model->stopAllOperations());
        container.hold(0);
        container.releaseHeld();
        runSync(std::move(backup));
        QCOMPARE(m_model->cachedBackupInfoList().size(), std::size_t(1));
    }

    // A stop is honoured until the read entries are applied, even when it can no longer
    // interrupt the cloud calls (after "Delete data from phone").
    void cancelledRestoreLeavesTheDiary_data() {
        QTest::addColumn<bool>("afterDeleteFromPhone");
        QTest::addColumn<QString>("operation");
        QTest::newRow("restore") << false << "restore";
        QTest::newRow("restore after delete from phone") << true << "restore";
        QTest::newRow("merge after delete from phone") << true << "merge";
    }
    void cancelledRestoreLeavesTheDiary() {
        QFETCH(bool, afterDeleteFromPhone);
        QFETCH(QString, operation);
        runSync(m_model->backupData());
        const BackupInfo info = m_model->cachedBackupInfoList().front();
        // In these rows the held download is not cut short by the stop. The entries are read in
        // full and must be dropped before they reach the diary.
        if (afterDeleteFromPhone)
            m_model->onDeleteDataFromPhone();
        auto& container = *m_deps->container;
        container.hold(FaultInjectingContainer::Download); // the entries file is being read
        QCoro::Task<void> restore =
            operation == "restore" ? m_model->restoreData(info) : m_model->configureBackup();
        // The entries file is being read at this point, so the stop comes before anything could be
        // applied.
        QTRY_COMPARE(container.heldCount(), 1);
        runSync(m_model->stopAllOperations());
        container.hold(0);
        container.releaseHeld();
        runSync(std::move(restore));
        QVERIFY(m_deps->provider.loaded.empty());
        // The state goes back from interrupted to success by a timer of 50 ms, which needs the
        // test clock to move.
        m_timers->advance(std::chrono::milliseconds(50));
        QCOMPARE(m_model->processState(), S::success);

        // The next restore is applied (of another backup: the abandoned read of the first may
        // still be landing in its temporary file).
        m_deps->fixedClock->advance(std::chrono::seconds(1));
        runSync(m_model->backupData());
        runSync(m_model->restoreData(m_model->cachedBackupInfoList().front()));
        QCOMPARE(m_deps->provider.loaded.size(), std::size_t(1));
    }

    // A tap on Back up after a failed automatic backup was switched off starts a backup: the
    // state that attempt left behind does not swallow it.
    void backUpAfterAutomaticBackupFailedAndWasSwitchedOff_data() {
        QTest::addColumn<QString>("failure");
        QTest::newRow("offline at start") << "offline";
        QTest::newRow("container unavailable") << "E_CTR";
    }
    void backUpAfterAutomaticBackupFailedAndWasSwitchedOff() {
        QFETCH(QString, failure);
        AutoBackupModel autoBackup;
        BackupReminderModel reminder;
        reminder.init();
        runSync(autoBackup.setAutoBackupEnabled(true));
        auto& container = *m_deps->container;
        if (failure == "offline")
            m_deps->internet.connected = false;
        else
            container.failWith(failure, QStringLiteral("injected"));
        runSync(m_model->initAutoBackup(autoBackup));
        // The automatic attempt goes on after initAutoBackup() has returned, so its failure is
        // waited for.
        QTRY_VERIFY(isError(m_model->processState()));
        QTest::qWait(20); // a while with nothing to wait for: the state may not change in it
        QVERIFY(isError(m_model->processState())); // it stays

        // Switched off before the connection returns, so the one backup counted below is the work
        // of the tap.
        runSync(autoBackup.setAutoBackupEnabled(false));
        m_deps->internet.connected = true;
        container.reset();
        auto& widgets = m_deps->widgetsDouble;
        // Keeps the progress dialog open until release(), as if it were still on the screen when
        // the backup ends.
        widgets.holdOpen = true;
        widgets.shown.clear();
        runSync(backupData(BackupModels{m_model.get(), &autoBackup, &reminder}, QStringLiteral("settings")));
        // One dialog, and it is the one for progress: the tap was neither ignored nor answered
        // with the old error.
        QCOMPARE(widgets.shown.size(), std::size_t(1));
        QCOMPARE(widgets.shown.front().first, BackupDialogUrls::loadStateDialog());
        QCOMPARE(m_model->processState(), S::success);
        QCOMPARE(m_model->cachedBackupInfoList().size(), std::size_t(1));
        widgets.release();
        QTest::qWait(20); // the released dialog's last steps; nothing marks their end
    }

    // After an automatic backup failed unseen and the restore list was opened offline, a tap on
    // any operation, back online, runs it under its progress dialog: the state that attempt left
    // behind does not swallow it.
    void everyTapRunsAfterAnUnseenAutomaticFailure_data() {
        QTest::addColumn<QString>("tap");
        QTest::addColumn<QString>("failure");
        // Four taps with two failures each, so eight rows.
        for (const char* tap : {"back up", "restore and replace", "log in and restore", "refresh the list"})
            for (const char* failure : {"offline", "E_CTR"})
                QTest::newRow(qPrintable(QStringLiteral("%1 / %2").arg(tap, failure))) << tap << failure;
    }
    void everyTapRunsAfterAnUnseenAutomaticFailure() {
        QFETCH(QString, tap);
        QFETCH(QString, failure);
        // Gives the restore list a row to tap, and the merge a backup to read.
        runSync(m_model->backupData());
        m_deps->fixedClock->advance(std::chrono::hours(24)); // the day's automatic backup is due
        AutoBackupModel autoBackup;
        BackupReminderModel reminder;
        reminder.init();
        runSync(autoBackup.setAutoBackupEnabled(true));
        const BackupModels models{m_model.get(), &autoBackup, &reminder};
        auto& container = *m_deps->container;
        if (failure == "offline")
            m_deps->internet.connected = false;
        else
            container.failWith(failure, QStringLiteral("injected"));
        runSync(m_model->initAutoBackup(autoBackup));
        QTRY_VERIFY(isError(m_model->processState()));

        // The restore list opened offline: its silent refresh does not run.
        m_deps->internet.connected = false;
        RestoreDataScreenController screen;
        // The screen needs its three models before opened() is called.
        screen.setBackupModel(m_model.get());
        screen.setAutoBackupModel(&autoBackup);
        screen.setReminderModel(&reminder);
        screen.opened();
        QTest::qWait(20);
        // Opening the list offline leaves the old error in place, which is the state each tap has
        // to get past.
        QVERIFY(isError(m_model->processState()));

        m_deps->internet.connected = true;
        container.reset();
        auto& widgets = m_deps->widgetsDouble;
        widgets.answer = true; // "Restore", "Replace"
        widgets.shown.clear();
        // A refresh leaves the diary and the number of backups as they were, so its only trace is
        // one more listing than at this point.
        const int listed = container.started(FaultInjectingContainer::List);
        if (tap == "back up") {
            runSync(backupData(models, QStringLiteral("settings")));
            // The backup made at the start and the one from the tap.
            QCOMPARE(m_model->cachedBackupInfoList().size(), std::size_t(2));
        } else if (tap == "restore and replace") {
            // Row 0 is the only backup there is. The tap returns at once and the restore goes on
            // behind it, hence the wait.
            screen.rowTapped(0);
            QTRY_COMPARE(m_deps->provider.loaded.size(), std::size_t(1));
            QCOMPARE(m_deps->provider.loaded.front().second, BackupAction::restoreData);
        } else if (tap == "log in and restore") {
            BackupSignAndConfigureService service(models, {});
            runSync(service.signInAndConfigureBackup());
            QCOMPARE(m_deps->provider.loaded.size(), std::size_t(1));
            QCOMPARE(m_deps->provider.loaded.front().second, BackupAction::configureBackup);
        } else {
            screen.refreshTapped();
            QTRY_VERIFY(container.started(FaultInjectingContainer::List) > listed);
        }
        // Searches all dialogs, since the restore asks its questions before the progress dialog
        // comes up.
        QVERIFY(std::any_of(widgets.shown.cbegin(), widgets.shown.cend(),
                            [](const auto& shown) { return shown.first == BackupDialogUrls::loadStateDialog(); }));
        QTRY_COMPARE(m_model->processState(), S::success);
        QVERIFY(m_deps->toastDouble.toasts.isEmpty());
    }

    // A restore that fails before its first wait still reaches its progress dialog, which then
    // shows the failure instead of spinning.
    void restoreFailingAtOnceReachesItsDialog() {
        runSync(m_model->backupData());
        AutoBackupModel autoBackup;
        BackupReminderModel reminder;
        // Held by a shared pointer for the length of the test, because its confirmations run as a
        // coroutine across several dialogs.
        auto restore = std::make_shared<RestoreDialogService>(BackupModels{m_model.get(), &autoBackup, &reminder},
                                                              [] { return true; });
        auto& widgets = m_deps->widgetsDouble;
        widgets.answer = true;
        widgets.holdOpen = true;
        widgets.releaser.setSingleShot(true); // one release lets the dialogs open now go
        widgets.shown.clear();
        m_deps->container->failWith(QStringLiteral("E_CTR"), QStringLiteral("injected"));
        QCoro::Task<void> confirmations = restore->showRestoreDataDialog(m_model->cachedBackupInfoList().front());
        for (std::size_t dialogs = 1; dialogs <= 2; ++dialogs) { // "Restore", then "Replace"
            // The second question opens only after the first is released, so each pass waits for
            // one more dialog before letting it go.
            QTRY_COMPARE(widgets.shown.size(), dialogs);
            widgets.release();
        }
        runSync(std::move(confirmations));
        // The order is fixed: the two questions at 0 and 1, progress at 2, the error at 3.
        QTRY_VERIFY(widgets.shown.size() >= 4);
        QCOMPARE(widgets.shown.at(2).first, BackupDialogUrls::loadStateDialog());
        // The progress dialog receives its state object among its properties. Reading it shows
        // what the dialog would display: the error, not a turning wheel.
        auto* progress = widgets.shown.at(2).second.value(QStringLiteral("dialogState")).value<QObject*>();
        QCOMPARE(qobject_cast<LoadStateDialogState*>(progress)->processState(),
                 S::errorICloudConnectionOrPermission);
        QCOMPARE(widgets.shown.at(3).first, BackupDialogUrls::backupErrorDialogWithCloudIcon());
        // The state is resolved while the error dialog is still open, since release() comes after
        // this check.
        QTRY_COMPARE(m_model->processState(), S::success);
        widgets.release();
        QTest::qWait(20); // the released dialogs' last steps; nothing marks their end
    }

    // A full disk is told in one message that names it and its place: the container's for a
    // backup, the data folder's for a restore; no toast, no advice to try an older backup.
    void fullDiskIsNamedInOneMessage_data() {
        QTest::addColumn<bool>("restore");
        QTest::newRow("backup into a full container") << false;
        QTest::newRow("restore onto a full data folder") << true;
    }
    void fullDiskIsNamedInOneMessage() {
        QFETCH(bool, restore);
        runSync(m_model->backupData());
        AutoBackupModel autoBackup;
        BackupReminderModel reminder;
        const BackupModels models{m_model.get(), &autoBackup, &reminder};
        auto& widgets = m_deps->widgetsDouble;
        widgets.answer = true;
        widgets.holdOpen = true;
        widgets.releaser.setSingleShot(true);
        widgets.shown.clear();
        // Only a name for the place in the error; the folder itself is not filled.
        const QString dataFolder = m_photos.path();
        const auto failShown = [&] {
            return std::any_of(widgets.shown.begin(), widgets.shown.end(), [](const auto& shown) {
                return shown.first == BackupDialogUrls::backupFailDialog();
            });
        };
        // Filled in one of the two branches and run after them. The service is declared out here
        // as well, so that it outlives the coroutine it started.
        std::optional<QCoro::Task<void>> flow;
        std::shared_ptr<RestoreDialogService> service;
        if (restore) {
            m_deps->provider.beforeApply = [dataFolder]() -> QCoro::Task<void> {
                // Lets the error come after a real wait, unlike the restore that fails at once in
                // the test above.
                co_await QCoro::sleepFor(std::chrono::milliseconds(1));
                throw NoSpaceError(dataFolder, "database or disk is full");
            };
            service = std::make_shared<RestoreDialogService>(models, [] { return true; });
            flow.emplace(service->showRestoreDataDialog(m_model->cachedBackupInfoList().front()));
            for (std::size_t dialogs = 1; dialogs <= 2; ++dialogs) { // "Restore", then "Replace"
                QTRY_COMPARE(widgets.shown.size(), dialogs);
                widgets.release();
            }
        } else {
            m_deps->container->failWith("E_NAT", "Cannot write the file", platform::cloud::noSpaceDetails());
            flow.emplace(backupData(models, QStringLiteral("settings")));
        }
        runSync(std::move(*flow));
        QTRY_VERIFY(failShown());
        // The place kept with the state differs by operation, although both errors mean a full
        // disk.
        QCOMPARE(BackupDependencies::registry().get<BackupProcessStateField>()->noSpaceFolder(),
                 restore ? dataFolder : m_deps->container->location());
        // From here new dialogs close by themselves, and the release lets go those still open, so
        // the flow can reach its end.
        widgets.holdOpen = false;
        widgets.release();
        QTRY_COMPARE(m_model->processState(), S::success); // told and resolved
        QTest::qWait(20); // the released dialogs' last steps; nothing marks their end
        QStringList fails;
        for (const auto& [url, properties] : widgets.shown) {
            QVERIFY(url != BackupDialogUrls::backupErrorDialog());
            if (url == BackupDialogUrls::backupFailDialog())
                fails << properties.value("title").toString() + " | " + properties.value("description").toString();
        }
        // Exactly one message, with its title and text checked together: for a restore
        // "restoreError | diskFullIn". A second message or another advice would change the list.
        QCOMPARE(fails, QStringList{(restore ? "restoreError" : "backupError") + QStringLiteral(" | diskFullIn")});
        QVERIFY(m_deps->toastDouble.toasts.isEmpty());
        QCOMPARE(m_deps->provider.loaded.size(), std::size_t(0));
        // The backup's failure is counted in analytics once; the one on the restore's side is not.
        QCOMPARE(m_deps->analyticsDouble.events.filter("processingErrorAppeared").size(), restore ? 0 : 1);
    }

    void automaticBackupUnderAFixedClock_data() {
        QTest::addColumn<bool>("answersLater");
        QTest::newRow("connection known at once") << false;
        QTest::newRow("connection checked over the network") << true;
    }
    // One model lives through all the days, and each step builds on what the last one left in the
    // store, so the steps cannot be reordered.
    void automaticBackupUnderAFixedClock() {
        QFETCH(bool, answersLater);
        // With true the connection check answers after a wait, and the same results must come out
        // as when it answers at once.
        m_deps->internet.answersLater = answersLater;
        AutoBackupModel autoBackup;
        runSync(autoBackup.setAutoBackupEnabled(true));
        QList<S> dialogs;
        // Collects the states told by dialog, so a silent failure and a repeated message can both
        // be seen.
        m_model->showAutoBackupErrorDialog = [&](S state) { dialogs << state; };

        // Day 1, offline: stored silently.
        m_deps->internet.connected = false;
        runSync(m_model->initAutoBackup(autoBackup));
        QCOMPARE(m_model->processState(), S::errorNoInternet);
        runSync(store().flush());
        QCOMPARE(store().getInt("autoBackupError"), qint64(3));
        QVERIFY(dialogs.isEmpty());
        QCOMPARE(m_deps->container->started(FaultInjectingContainer::List), 0); // no cloud call

        // Day 2, still offline: the dialog.
        m_deps->fixedClock->advance(std::chrono::hours(24));
        runSync(m_model->initAutoBackup(autoBackup));
        // The first day's failure brought no dialog, so the list holds just the one from today.
        QCOMPARE(dialogs, QList<S>{S::errorNoInternet});

        // Day 3, online: the backup runs once, clears the stored error and is not repeated.
        m_deps->fixedClock->advance(std::chrono::hours(24));
        m_deps->internet.connected = true;
        runSync(m_model->initAutoBackup(autoBackup));
        QTRY_COMPARE(m_model->cachedBackupInfoList().size(), std::size_t(1));
        QCOMPARE(m_model->processState(), S::success);
        QTRY_VERIFY(m_model->lastSyncTime().has_value());
        QCOMPARE(store().getInt("autoBackupError"), qint64(-1));
        // A second start on the same day, with the sync time already recorded.
        runSync(m_model->initAutoBackup(autoBackup));
        QTest::qWait(20); // a while with nothing to wait for: no backup may run in it
        QCOMPARE(m_model->cachedBackupInfoList().size(), std::size_t(1));

        // Switched off: nothing runs.
        runSync(autoBackup.setAutoBackupEnabled(false));
        // A day later a backup would be due again, so only the switch can be what holds it back.
        m_deps->fixedClock->advance(std::chrono::hours(24));
        runSync(m_model->initAutoBackup(autoBackup));
        QTest::qWait(20); // a while with nothing to wait for: no backup may run in it
        QCOMPARE(m_model->cachedBackupInfoList().size(), std::size_t(1));
        QCOMPARE(store().getBool("autoBackupEnabled"), false);
    }

    void reminder() {
        BackupReminderModel reminder;
        reminder.init();
        auto& notes = m_deps->notificationsDouble;
        const QDateTime now = m_deps->fixedClock->now();

        // Fresh install: every 7 days at 9:00 from now.
        runSync(reminder.rescheduleBackupReminderIfNeeded(false));
        // The double adds up its calls over the whole test. Each reschedule cancels first, so
        // cancelled rises even when nothing new is planned.
        QCOMPARE(notes.cancelled, 1);
        QCOMPARE(notes.scheduled, 1);
        QCOMPARE(notes.last->hours, 9);
        QCOMPARE(notes.last->minutes, 0);
        QCOMPARE(notes.last->period, 7);
        QCOMPARE(*notes.last->start, now);

        // After a backup today: from tomorrow (noon UTC of today plus a day).
        runSync(m_model->backupData());
        QTRY_VERIFY(m_model->lastSyncTime().has_value());
        runSync(reminder.rescheduleBackupReminderIfNeeded(false));
        // The day is taken in local time but noon is in UTC: a backup on 10 March local time
        // starts the reminder on 11 March at 12:00 UTC.
        QCOMPARE(*notes.last->start, QDateTime(now.toLocalTime().date().addDays(1), QTime(12, 0), Qt::UTC));

        // Automatic backup on, or the reminder off: only cancelled.
        runSync(reminder.rescheduleBackupReminderIfNeeded(true));
        // Two schedules so far, from the fresh install and after the backup. This third call only
        // cancelled, which makes cancelled 3.
        QCOMPARE(notes.scheduled, 2);
        QCOMPARE(notes.cancelled, 3);
        runSync(reminder.setBackupReminderEnabled(false));
        runSync(reminder.rescheduleBackupReminderIfNeeded(false));
        QCOMPARE(notes.scheduled, 2);

        // A new time while on schedules from now; the values are stored.
        runSync(reminder.setBackupReminderEnabled(true));
        runSync(reminder.setBackupReminderTime(21, 30, 3));
        // Switching on and setting the time together planned one reminder, not two.
        QCOMPARE(notes.scheduled, 3);
        QCOMPARE(notes.last->hours, 21);
        QVERIFY(!notes.last->start);
        // Writes may still be waiting, so they are flushed before the store is read.
        runSync(store().flush());
        QCOMPARE(store().getInt("backupReminderPeriodInDays"), qint64(3));
        runSync(reminder.reset());
        // reset() must switch the reminder off both in the model and in the store, or it would be
        // back at the next start.
        QVERIFY(!reminder.isBackupReminderEnabled());
        QCOMPARE(store().getBool("backupReminderEnabled"), false);
    }

private:
    // New in each test and also held by the registry; the tests reach the doubles through it to
    // inject faults and read what was called.
    std::shared_ptr<FakeDependencies> m_deps;
    std::shared_ptr<platform::ManualTimerSource> m_timers;
    std::unique_ptr<BackupModel> m_model;
    // The states since the last clear(), one for each notification, so the same state can appear
    // twice in a row.
    QList<BackupProcessState> m_states;
    // Lives as long as the test object and is not emptied in init(), so photos written by one test
    // are still there in the next.
    QTemporaryDir m_photos;
};

// Starts an application without a window system: the dialogs, toasts and notifications are doubles
// that only record what they were asked to show.
QTEST_GUILESS_MAIN(TestBackupOperations)
#include "tst_backup_operations.moc"
