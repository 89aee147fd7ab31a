// The folder container: what the backup engine relies on of any cloud container.
#include <cloud/fault_injecting_container.h>
#include <cloud/folder_container.h>

#include "cloud_test_support.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTest>
#include <QDirIterator>
#include <QSignalSpy>
#include <channels/method_codec.h>
#include <paths/app_paths.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace platform;
using namespace platform::cloud;
using cloudtest::readFile;
using cloudtest::writeFile;

namespace {
// Byte i is the letter 'a' + i % 26, so byte 0 and byte 26 are both 'a'. Patterns of different
// sizes share their beginning and differ in length: comparing a copy with pattern(1001) therefore
// catches a file cut short as well as one holding another pattern's bytes.
QByteArray pattern(int size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char('a' + i % 26);
    return bytes;
}

// The code a call failed with, or "" when it succeeded.
template <typename Work> QString codeOf(Work work) {
    // Work that reports through a task or stream has to be run to its end inside `work`, as the
    // callers do with runSync; merely starting it would give "". An exception other than
    // PlatformException is not caught here and goes on to the caller.
    try {
        work();
    } catch (const PlatformException& e) {
        return e.code;
    }
    return {};
}

// The container's worker posts the end of a stream to the stream's own thread as a queued call, so
// something must run that thread's event loop. runSync does so in a nested loop, which also
// delivers the progress signals posted before the end.
QString awaitStream(const TransferStreamPtr& stream) {
    return codeOf([&] { cloudtest::runSync(stream->untilEnd()); });
}

// The order in which a folder is walked is not defined, so the paths are sorted before a test
// compares them with a fixed list. A failed listing is rethrown by runSync and can be read with
// codeOf.
QStringList listed(CloudContainer& container) {
    QStringList paths;
    for (const auto& e : cloudtest::runSync(container.gather()))
        paths << e.relativePath;
    paths.sort();
    return paths;
}

// Writes `size` bytes of the pattern in pieces of 100, then names the file "<length>.json"
// unless given another name; throws after `throwAfter` bytes when that is not -1.
FileProducer producer(int size, QString name = {}, int throwAfter = -1) {
    // Everything is captured by value, because the producer runs on a pool thread after this
    // function has returned.
    return [=](FileSink& sink) {
        const QByteArray bytes = pattern(size);
        for (int at = 0; at < size; at += 100) {
            // The test comes before the piece is written. With throwAfter 5000 the pieces at 0 to
            // 4900 have gone to the sink, 5000 bytes in all, and the pass for 5000 throws. It is
            // deliberately not a PlatformException: finishOn has to turn a foreign exception into
            // the native error code.
            if (throwAfter >= 0 && at >= throwAfter)
                throw std::runtime_error("the entries are gone");
            sink.write(bytes.constData() + at, std::min(100, size - at));
        }
        // The sink's count includes bytes still waiting in its buffer. For 10000 bytes in chunks
        // of 256, pieces of 100 leave in pairs: 9800 bytes have reached the file and 200 are
        // buffered here, yet the name is "10000.json". The buffer is flushed after the producer
        // returns.
        return name.isEmpty() ? QString::number(sink.written()) + QStringLiteral(".json") : name;
    };
}

constexpr const char* childFlag = "--write-until-killed";

// The child of `killedWriteLeavesTheOldFile`: writes part of a file, says so, and waits.
int writeUntilKilled(const QString& root, const QString& ready) {
    // The chunk size is set before the upload starts, since uploadFrom reads it at that moment.
    // The 64 KiB piece is larger than a chunk of 1024, so the sink passes it straight to the
    // hidden file instead of keeping it in its buffer.
    auto container = std::make_shared<FolderContainer>(root);
    container->setChunkSize(1024);
    auto stream = container->uploadFrom("backup_diary/notes", [ready](FileSink& sink) -> QString {
        const QByteArray bytes = pattern(64 * 1024);
        sink.write(bytes.constData(), bytes.size());
        // The ready file is made after the write has returned, so once the parent sees it the
        // hidden file has been given its bytes. The producer then sleeps for good: it returns no
        // name, and the upload cannot get as far as its rename.
        writeFile(ready, "writing");
        for (;;)
            QThread::sleep(1);
    });
    // Keeps the process, and with it `container` and `stream`, alive until the parent kills it.
    // Returning would run the container's destructor, which waits for a worker that does not end.
    return QCoreApplication::exec();
}

constexpr const char* batchChildFlag = "--publish-until-killed";

// The child of `killedBatchLeavesTheOldFiles`: writes a batch (uploads, or downloads into
// `local`) and is killed in its commit, its files' bytes on disk and none renamed yet.
int publishUntilKilled(const QString& root, const QString& local, const QString& ready) {
    auto container = std::make_shared<FolderContainer>(root);
    // The hook runs on the commit's worker between the sync of the disks and the first rename.
    // Blocking there holds the process in exactly the state the test wants to kill it in. It is
    // set before commit() because commit copies the hook into its work.
    container->setBeforeBatchRenames([ready] {
        writeFile(ready, "synced");
        for (;;)
            QThread::sleep(1);
    });
    // An empty `local` selects uploads. Their sources are found through "/../source/" beside the
    // container folder, where the parent test has put them.
    const bool uploads = local.isEmpty();
    auto batch = container->startBatch();
    std::vector<TransferStreamPtr> streams;
    for (int i = 0; i < 3; ++i) {
        const QString name = QStringLiteral("p%1.jpg").arg(i);
        streams.push_back(uploads ? batch->upload(root + "/../source/" + name, "backup_diary/images/" + name)
                                  : batch->download("backup_diary/images/" + name, local + u'/' + name));
    }
    // A commit takes the files handed over by the time it is called. A worker adds its file to the
    // batch before it posts the stream's end, so waiting for all three streams guarantees that all
    // three files are in this commit.
    for (auto& stream : streams)
        cloudtest::runSync(stream->untilEnd());
    cloudtest::runSync(batch->commit());
    return 1; // never here
}

// Every file under `dir`, hidden ones included.
QStringList everyFile(const QString& dir) {
    // Unlike the container's own listing this one shows hidden files, so it can prove that no
    // unfinished copy was left behind. Folders are not reported: one created for a target that
    // then failed does not count as a difference. Paths are relative to `dir` and sorted for
    // comparison.
    QStringList files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(dir).relativeFilePath(it.next());
    files.sort();
    return files;
}
} // namespace

// Each test works on a fresh pair of folders, one as the container and one as the local side, and
// checks the results on disk beside what the container reports. Some tests wrap the container to
// inject faults; the two about killed processes start this same executable again as a child.
class TestCloudContainer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        // Qt Test calls init() before each test function and each of its data rows. The new
        // temporary folder does more than separate their files: sweepOnFirstWrite remembers, for
        // the life of the process, which folders it has swept. A reused path would not be swept
        // again, and the leftover rows after the first would fail.
        m_dir.emplace();
        m_root = m_dir->filePath(QStringLiteral("container"));
        QDir().mkpath(m_root);
        m_local = m_dir->filePath(QStringLiteral("local"));
        QDir().mkpath(m_local);
        m_container = std::make_shared<FolderContainer>(m_root);
    }

    void uploadListDownloadDelete() {
        writeFile(m_local + "/a.jpg", pattern(1000));
        // 700 KiB is more than the default chunk of 256 KiB, so this copy takes three reads of
        // 256, 256 and 188 KiB, while the 1000 bytes of a.jpg fit in one.
        writeFile(m_local + "/notes", pattern(700 * 1024));
        QCOMPARE(awaitStream(m_container->upload(m_local + "/a.jpg", "backup_diary/images/a.jpg")),
                 QString());
        QCOMPARE(awaitStream(m_container->upload(m_local + "/notes", "backup_diary/notes/1_2_3_5")),
                 QString());

        // The date is the file's modification time, so files uploaded a moment ago must be dated
        // within the last minute.
        const auto entries = cloudtest::runSync(m_container->gather());
        QCOMPARE(entries.size(), 2);
        for (const auto& e : entries) {
            QVERIFY(e.creationDate.isValid());
            QVERIFY(e.creationDate.secsTo(QDateTime::currentDateTime()) < 60);
        }
        QCOMPARE(listed(*m_container),
                 (QStringList{"backup_diary/images/a.jpg", "backup_diary/notes/1_2_3_5"}));

        // A download replaces what is at its target, and only when complete.
        writeFile(m_local + "/back/notes", "old");
        QCOMPARE(awaitStream(m_container->download("backup_diary/notes/1_2_3_5", m_local + "/back/notes")),
                 QString());
        QCOMPARE(readFile(m_local + "/back/notes"), pattern(700 * 1024));
        // The listing includes hidden files, so this also shows that the copy's hidden file was
        // renamed over the old one and did not stay beside it.
        QCOMPARE(everyFile(m_local + "/back"), QStringList{"notes"});

        cloudtest::runSync(m_container->remove("backup_diary/images/a.jpg"));
        QCOMPARE(listed(*m_container), QStringList{"backup_diary/notes/1_2_3_5"});
        // Uploading over an existing file replaces it.
        writeFile(m_local + "/a.jpg", "new");
        QCOMPARE(awaitStream(m_container->upload(m_local + "/a.jpg", "backup_diary/notes/1_2_3_5")),
                 QString());
        QCOMPARE(readFile(m_root + "/backup_diary/notes/1_2_3_5"), QByteArray("new"));
    }

    // A sync client brings files in any order and keeps their modification times: each is dated
    // by the time it carries, not by when it arrived here.
    void filesAreDatedByTheTimeTheyCarry() {
        // A whole second, so that the comparison below does not depend on how finely the file
        // system stores times.
        const QDateTime made(QDate(2023, 5, 1), QTime(9, 30), Qt::UTC);
        writeFile(m_root + "/backup_diary/notes/arrived_first", "[]");
        writeFile(m_root + "/backup_diary/notes/arrived_later", "[]");
        QFile later(m_root + "/backup_diary/notes/arrived_later");
        // ReadWrite opens the file without emptying it, and setFileTime needs an open file. The
        // file written second gets the older date, so a listing that dated files by arrival would
        // fail the comparison.
        QVERIFY(later.open(QIODevice::ReadWrite));
        QVERIFY(later.setFileTime(made, QFileDevice::FileModificationTime));
        later.close();

        QHash<QString, QDateTime> dates;
        for (const auto& e : cloudtest::runSync(m_container->gather()))
            dates.insert(e.relativePath, e.creationDate);
        QCOMPARE(dates.value("backup_diary/notes/arrived_later").toUTC(), made);
        QVERIFY(dates.value("backup_diary/notes/arrived_first").secsTo(QDateTime::currentDateTime()) < 60);
    }

    void progressIsQueuedToTheCaller() {
        writeFile(m_local + "/big", pattern(1024 * 1024));
        // Must come before the upload, which takes the chunk size when it starts. 1 MiB in chunks
        // of 64 KiB gives 16 reads and one progress report after each, the 16 expected below.
        m_container->setChunkSize(64 * 1024);
        auto stream = m_container->upload(m_local + "/big", "big");
        QList<qint64> done;
        bool onCallerThread = true;
        // Connecting after the upload has started loses nothing: the worker posts its reports to
        // the stream's thread, and they are delivered once that thread's event loop runs, in
        // awaitStream.
        connect(stream.get(), &TransferStream::progress, this, [&](qint64 d, qint64 total) {
            onCallerThread = onCallerThread && QThread::currentThread() == thread();
            QCOMPARE(total, qint64(1024 * 1024));
            done << d;
        });
        QSignalSpy finished(stream.get(), &TransferStream::finished);
        QCOMPARE(awaitStream(stream), QString());
        QCOMPARE(finished.size(), 1);
        QVERIFY(onCallerThread);
        // The reports and the end are queued from one worker to one object, so they arrive in the
        // order they were posted. All 16 have been seen when the wait is over, and the last one
        // carries the full size.
        QCOMPARE(done.size(), 16);
        QCOMPARE(done.last(), qint64(1024 * 1024));
    }

    // `setup` changes the container before the call and `path` is the name inside it. Several rows
    // would break more than one rule, so the codes also fix the order of the checks: the container
    // first, then the path, then whether the file exists.
    void errorCodes_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("code");
        QTest::newRow("list, root missing") << "list"
                                            << "noRoot"
                                            << ""
                                            << "E_CTR";
        QTest::newRow("list, signed out") << "list"
                                          << "signedOut"
                                          << ""
                                          << "E_CTR";
        QTest::newRow("list, root is a file") << "list"
                                              << "rootIsFile"
                                              << ""
                                              << "E_CTR";
        QTest::newRow("upload, root missing") << "upload"
                                              << "noRoot"
                                              << "x"
                                              << "E_CTR";
        // "x" does not exist either, but the root is checked before the file: the expected code is
        // the one for an unavailable container, not the one for a missing file.
        QTest::newRow("download, signed out") << "download"
                                              << "signedOut"
                                              << "x"
                                              << "E_CTR";
        QTest::newRow("delete, signed out") << "delete"
                                            << "signedOut"
                                            << "x"
                                            << "E_CTR";
        QTest::newRow("download, missing file") << "download"
                                                << ""
                                                << "nothing/here"
                                                << "E_FNF";
        // The path exists, but a folder is not a regular file and so counts as not found.
        QTest::newRow("download, a folder") << "download"
                                            << ""
                                            << "folder"
                                            << "E_FNF";
        QTest::newRow("delete, missing file") << "delete"
                                              << ""
                                              << "nothing"
                                              << "E_FNF";
        // The source is checked before the hidden file is created, so this failure has nothing to
        // clean up at the target.
        QTest::newRow("upload, missing local file") << "uploadMissing"
                                                    << ""
                                                    << "x"
                                                    << "E_FNF";
        // The copy itself succeeds here. The failure comes from the last step, as a file cannot be
        // renamed over a folder, and the finished hidden file must then be removed.
        QTest::newRow("upload over a folder") << "upload"
                                              << ""
                                              << "folder"
                                              << "E_NAT";
        // "file" is a regular file, so the folder for "file/x" cannot be made and the transfer
        // fails before it opens a hidden file.
        QTest::newRow("upload, parent is a file") << "upload"
                                                  << ""
                                                  << "file/x"
                                                  << "E_NAT";
        for (const char* bad : {"../escape", "/etc/passwd", "a//b", "a/./b", "a/", ""})
            QTest::newRow(qPrintable(QStringLiteral("upload refuses \"%1\"").arg(bad)))
                << "upload"
                << "" << bad << "E_NAT";
        // The test does create local/src beside the container, so the path leads to a real file.
        // E_NAT rather than E_FNF shows that the path was refused by its form before anything
        // looked at the disk.
        QTest::newRow("download refuses ..") << "download"
                                             << ""
                                             << "../local/src"
                                             << "E_NAT";
        QTest::newRow("delete refuses ..") << "delete"
                                           << ""
                                           << "../local/src"
                                           << "E_NAT";
        // The string is put together from parts because a plain literal would end at its NUL
        // character and leave just "a".
        QTest::newRow("upload refuses NUL") << "upload"
                                            << "" << QString("a") + QChar(0) + "b"
                                            << "E_NAT";
    }
    void errorCodes() {
        QFETCH(QString, operation);
        QFETCH(QString, setup);
        QFETCH(QString, path);
        QFETCH(QString, code);
        writeFile(m_local + "/src", "bytes");
        QDir().mkpath(m_root + "/folder/inside");
        writeFile(m_root + "/file", "f");
        // The container was built with `createRoot` false, so the missing folder is not made again
        // and the operation has to report it.
        if (setup == "noRoot")
            QVERIFY(QDir(m_root).removeRecursively());
        if (setup == "rootIsFile") {
            QVERIFY(QDir(m_root).removeRecursively());
            writeFile(m_root, "not a folder");
        }
        if (setup == "signedOut")
            writeFile(m_root + "/.signed-out", "");
        // Taken after the setup, so that the marker or the file put in place of the root is part
        // of what must stay unchanged. It covers the whole temporary folder, the local side
        // included.
        const QStringList before = everyFile(m_dir->path());

        QString actual;
        if (operation == "list")
            actual = codeOf([&] { cloudtest::runSync(m_container->gather()); });
        else if (operation == "upload")
            actual = awaitStream(m_container->upload(m_local + "/src", path));
        else if (operation == "uploadMissing")
            actual = awaitStream(m_container->upload(m_local + "/missing", path));
        else if (operation == "download")
            actual = awaitStream(m_container->download(path, m_local + "/out"));
        else
            actual = codeOf([&] { cloudtest::runSync(m_container->remove(path)); });
        QCOMPARE(actual, code);
        QCOMPARE(everyFile(m_dir->path()), before); // a failure leaves nothing behind
        // From the container folder "../escape" leads here. The listing above shows files alone;
        // this check would notice a folder of that name too.
        QVERIFY(!QFileInfo::exists(m_dir->path() + "/escape"));
    }

    void otherErrorsCarryTheSystemMessage() {
        writeFile(m_local + "/src", "bytes");
        // The folder is not empty, and a rename of a file onto it fails with the system's "Is a
        // directory" error, whose text must come through as the details.
        QDir().mkpath(m_root + "/folder/inside");
        auto stream = m_container->upload(m_local + "/src", "folder");
        QString details;
        connect(stream.get(), &TransferStream::failed, this,
                [&](const QString&, const QString&, const QString& d) { details = d; });
        QCOMPARE(awaitStream(stream), QStringLiteral("E_NAT"));
        QCOMPARE(details, QStringLiteral("Is a directory"));
    }

    void unreadableRootIsUnavailable() {
        // Permission bits do not stop root, so the folder would stay readable and there would be
        // no failure to test.
        if (::geteuid() == 0)
            QSKIP("root reads every folder");
        QVERIFY(QFile::setPermissions(m_root, QFile::WriteOwner));
        QCOMPARE(codeOf([&] { cloudtest::runSync(m_container->gather()); }), QStringLiteral("E_CTR"));
        // Restored so that the temporary folder can be cleaned up afterwards.
        QFile::setPermissions(m_root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // A transfer that fails part-way publishes nothing.
    void atomicPublish_data() {
        QTest::addColumn<bool>("upload");
        QTest::addColumn<qint64>("failAfter");
        // With chunks of 256 bytes, a limit of 1000 lets three whole chunks through (768), then
        // cuts the next read to 232. At 1000 the allowance is 0 and the transfer fails, with 9000
        // of the file's 10000 bytes still to come.
        QTest::newRow("upload after 1000 bytes") << true << qint64(1000);
        // The allowance is 0 before the first read. The hidden file has been created by then, so
        // even this case has something to remove.
        QTest::newRow("upload before any byte") << true << qint64(0);
        QTest::newRow("download after 1000 bytes") << false << qint64(1000);
    }
    void atomicPublish() {
        QFETCH(bool, upload);
        QFETCH(qint64, failAfter);
        auto faulty = std::make_shared<FaultInjectingContainer>(m_container);
        m_container->setChunkSize(256);
        writeFile(m_local + "/photo.jpg", pattern(10000));
        writeFile(m_root + "/backup_diary/images/old.jpg", pattern(10000));
        faulty->failAfterBytes(failAfter);
        const QString code =
            upload ? awaitStream(faulty->upload(m_local + "/photo.jpg", "backup_diary/images/photo.jpg"))
                   : awaitStream(faulty->download("backup_diary/images/old.jpg", m_local + "/old.jpg"));
        QCOMPARE(code, QStringLiteral("E_NAT"));
        QCOMPARE(listed(*faulty), QStringList{"backup_diary/images/old.jpg"});
        // The listing above skips hidden files and would not show a leftover, so the folders
        // themselves are searched as well.
        QCOMPARE(everyFile(m_root), QStringList{"backup_diary/images/old.jpg"});
        QCOMPARE(everyFile(m_local), QStringList{"photo.jpg"});

        // A half-written file of another writer (a crash, a sync client) is never listed.
        writeFile(m_root + "/backup_diary/images/.photo.jpg.1f.part", pattern(10));
        // This name is not hidden, but its folder is: a path is left out when any of its segments
        // begins with a dot.
        writeFile(m_root + "/.sync/state", pattern(10));
        QCOMPARE(listed(*faulty), QStringList{"backup_diary/images/old.jpg"});
    }

    // A file its producer writes appears whole, under the name the producer gives once it has
    // written it; one that fails part-way leaves nothing, and the file before it as it was.
    void writtenUpload_data() {
        QTest::addColumn<qint64>("failAfter");
        QTest::addColumn<int>("throwAfter");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");
        QTest::newRow("whole") << qint64(-1) << -1 << QString() << QString();
        // The sink passes on 200 bytes at a time here, so the limit of 3000 is reached after 15
        // writes. The sixteenth throws out of the producer's own call to write, and the exception
        // has to travel through the producer.
        QTest::newRow("interrupted part-way") << qint64(3000) << -1 << QString() << "E_NAT";
        QTest::newRow("interrupted before any byte") << qint64(0) << -1 << QString() << "E_NAT";
        QTest::newRow("producer fails part-way") << qint64(-1) << 5000 << QString() << "E_NAT";
        // The name is known once the producer has written everything, so it is checked after the
        // last byte and before the rename. Any slash is refused, which covers this row and the
        // next one, whose path would stay inside the container.
        QTest::newRow("name outside its folder") << qint64(-1) << -1 << "../escaped"
                                                 << "E_NAT";
        QTest::newRow("name with a folder") << qint64(-1) << -1 << "deeper/x"
                                            << "E_NAT";
    }
    void writtenUpload() {
        QFETCH(qint64, failAfter);
        QFETCH(int, throwAfter);
        QFETCH(QString, name);
        QFETCH(QString, code);
        auto faulty = std::make_shared<FaultInjectingContainer>(m_container);
        m_container->setChunkSize(256);
        writeFile(m_root + "/backup_diary/notes/old.json", pattern(500));
        faulty->failAfterBytes(failAfter);
        QCOMPARE(awaitStream(faulty->uploadFrom("backup_diary/notes", producer(10000, name, throwAfter))),
                 code);
        if (code.isEmpty()) {
            QCOMPARE(listed(*faulty),
                     (QStringList{"backup_diary/notes/10000.json", "backup_diary/notes/old.json"}));
            QCOMPARE(readFile(m_root + "/backup_diary/notes/10000.json"), pattern(10000));
        } else {
            // Searches the whole temporary folder, hence the "container/" in front. A hidden
            // leftover or a file published outside its folder would show up here.
            QCOMPARE(everyFile(m_dir->path()), QStringList{"container/backup_diary/notes/old.json"});
        }
        QCOMPARE(readFile(m_root + "/backup_diary/notes/old.json"), pattern(500));
    }

    // A process killed while it writes a file leaves the files before it readable and its own
    // unfinished file hidden.
    void killedWriteLeavesTheOldFile() {
        writeFile(m_root + "/backup_diary/notes/old.json", pattern(500));
        const QString ready = m_dir->filePath("ready");
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        // Starts this same executable. The flag makes main() run writeUntilKilled instead of the
        // tests.
        child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(childFlag), m_root, ready});
        QVERIFY(child.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(ready), 15000);
        const QStringList writing = everyFile(m_root + "/backup_diary/notes");
        QCOMPARE(writing.size(), 2);
        // kill() sends SIGKILL, which a process cannot handle: no destructor runs in the child, so
        // the hidden file stays as a crash would leave it.
        child.kill();
        QVERIFY(child.waitForFinished());

        QCOMPARE(listed(*m_container), QStringList{"backup_diary/notes/old.json"});
        QCOMPARE(readFile(m_root + "/backup_diary/notes/old.json"), pattern(500));
        // One of the two names is old.json; the other, whichever place it sorts to, is the
        // unfinished file.
        const QString part = writing.at(writing.at(0) == "old.json" ? 1 : 0);
        QVERIFY2(part.startsWith(u'.') && part.endsWith(".part"), qPrintable(part));
        QVERIFY(QFileInfo(m_root + "/backup_diary/notes/" + part).size() >= 1024);
    }

    // A batch's files are seen only once it commits, all of them whole; a commit publishes what
    // has finished by then; a failed transfer, or one the batch drops uncommitted, leaves nothing.
    void batchPublishesTogether() {
        auto faulty = std::make_shared<FaultInjectingContainer>(m_container);
        m_container->setChunkSize(256);
        // The sizes 1000, 1001 and 1002 let the later comparisons tell the three files apart.
        for (int i = 0; i < 3; ++i)
            writeFile(m_local + QStringLiteral("/p%1.jpg").arg(i), pattern(1000 + i));
        writeFile(m_root + "/backup_diary/images/old.jpg", pattern(500));
        writeFile(m_root + "/backup_diary/images/p0.jpg", "replaced");

        auto batch = faulty->startBatch();
        QCOMPARE(awaitStream(batch->upload(m_local + "/p0.jpg", "backup_diary/images/p0.jpg")), QString());
        QCOMPARE(awaitStream(batch->upload(m_local + "/p1.jpg", "backup_diary/images/p1.jpg")), QString());
        QCOMPARE(awaitStream(batch->download("backup_diary/images/old.jpg", m_local + "/back/old.jpg")), QString());
        // The limit applies to transfers started from now on, so the three finished ones are not
        // affected. p2.jpg fails after 300 of its 1002 bytes, before it is handed to the batch,
        // and the commit below must leave it out.
        faulty->failAfterBytes(300);
        QCOMPARE(awaitStream(batch->upload(m_local + "/p2.jpg", "backup_diary/images/p2.jpg")), "E_NAT");
        faulty->failAfterBytes(-1);
        QCOMPARE(listed(*faulty), (QStringList{"backup_diary/images/old.jpg", "backup_diary/images/p0.jpg"}));
        QCOMPARE(readFile(m_root + "/backup_diary/images/p0.jpg"), QByteArray("replaced"));
        // The one file is the finished download under its hidden name; the next line checks that
        // its real name does not exist yet.
        QCOMPARE(everyFile(m_local + "/back").size(), 1);
        QVERIFY(!QFileInfo::exists(m_local + "/back/old.jpg"));

        cloudtest::runSync(batch->commit());
        QCOMPARE(everyFile(m_root), (QStringList{"backup_diary/images/old.jpg", "backup_diary/images/p0.jpg",
                                                 "backup_diary/images/p1.jpg"}));
        QCOMPARE(readFile(m_root + "/backup_diary/images/p0.jpg"), pattern(1000));
        QCOMPARE(readFile(m_root + "/backup_diary/images/p1.jpg"), pattern(1001));
        QCOMPARE(everyFile(m_local + "/back"), QStringList{"old.jpg"});
        QCOMPARE(readFile(m_local + "/back/old.jpg"), pattern(500));
        QCOMPARE(faulty->started(FaultInjectingContainer::Publish), 1);

        // The batch goes on after a commit; what it drops unpublished is removed.
        QCOMPARE(awaitStream(batch->upload(m_local + "/p2.jpg", "backup_diary/images/p2.jpg")), QString());
        cloudtest::runSync(batch->commit());
        QCOMPARE(readFile(m_root + "/backup_diary/images/p2.jpg"), pattern(1002));
        QCOMPARE(awaitStream(batch->upload(m_local + "/p2.jpg", "backup_diary/images/dropped.jpg")), QString());
        // Four published files (old, p0, p1 and p2) and the hidden copy of dropped.jpg, which is
        // waiting for a commit.
        QCOMPARE(everyFile(m_root).size(), 5);
        batch.reset();
        // Removed when the last holder lets go, which may be the finished transfer's worker.
        QTRY_COMPARE(everyFile(m_root).size(), 4);
        QVERIFY(!QFileInfo::exists(m_root + "/backup_diary/images/dropped.jpg"));

        // A failed commit publishes nothing of it.
        batch = faulty->startBatch();
        QCOMPARE(awaitStream(batch->upload(m_local + "/p1.jpg", "backup_diary/images/late.jpg")), QString());
        faulty->failWith("E_NAT", "Input/output error", {}, FaultInjectingContainer::Publish);
        QCOMPARE(codeOf([&] { cloudtest::runSync(batch->commit()); }), QStringLiteral("E_NAT"));
        // The files of the failed commit are removed when their last holder goes, so the test lets
        // go of the batch before it counts again.
        batch.reset();
        QTRY_COMPARE(everyFile(m_root).size(), 4);
    }

    // A process killed in a batch's commit, its files' bytes on disk but none renamed, leaves no
    // file of the batch under its name and the files before it as they were.
    void killedBatchLeavesTheOldFiles_data() {
        QTest::addColumn<bool>("uploads");
        QTest::newRow("uploads") << true;
        QTest::newRow("downloads") << false;
    }
    void killedBatchLeavesTheOldFiles() {
        QFETCH(bool, uploads);
        const QString source = m_dir->filePath("source");
        for (int i = 0; i < 3; ++i) {
            writeFile(source + QStringLiteral("/p%1.jpg").arg(i), pattern(100000 + i));
            if (!uploads)
                writeFile(m_root + QStringLiteral("/backup_diary/images/p%1.jpg").arg(i), pattern(100000 + i));
        }
        // For uploads this is the old version that the batch would replace. For downloads it is
        // the same content the loop has just written, so that p0.jpg remains a proper source.
        writeFile(m_root + "/backup_diary/images/p0.jpg", uploads ? QByteArray("old") : pattern(100000));
        // Stands at the target of one download, so the test can tell whether the killed batch
        // touched an existing local file.
        writeFile(m_local + "/p1.jpg", "old");
        const QStringList containerBefore = everyFile(m_root);
        const QString ready = m_dir->filePath("ready");
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        // The empty third argument is still passed on as an argument, so the child counts five in
        // both cases and takes the empty one to mean uploads.
        child.start(QCoreApplication::applicationFilePath(),
                    {QString::fromLatin1(batchChildFlag), m_root, uploads ? QString() : m_local, ready});
        QVERIFY(child.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(ready), 15000);
        child.kill();
        QVERIFY(child.waitForFinished());

        // The hidden copies lie beside their targets: in the container for uploads, in the local
        // folder for downloads.
        const QString written = uploads ? m_root : m_local;
        QStringList parts = everyFile(written);
        parts.removeIf([](const QString& f) { return !f.endsWith(".part"); });
        QCOMPARE(parts.size(), 3); // whole, and hidden
        for (const QString& part : std::as_const(parts))
            QVERIFY2(QFileInfo(part).fileName().startsWith(u'.'), qPrintable(part));
        QStringList containerAfter = everyFile(m_root);
        containerAfter.removeIf([](const QString& f) { return f.endsWith(".part"); });
        QCOMPARE(containerAfter, containerBefore);
        QCOMPARE(readFile(m_root + "/backup_diary/images/p0.jpg"), uploads ? QByteArray("old") : pattern(100000));
        QStringList localAfter = everyFile(m_local);
        localAfter.removeIf([](const QString& f) { return f.endsWith(".part"); });
        // p1.jpg was there before the batch. If p0.jpg or p2.jpg appeared beside it, a download
        // would have been published.
        QCOMPARE(localAfter, QStringList{"p1.jpg"});
        QCOMPARE(readFile(m_local + "/p1.jpg"), QByteArray("old"));
    }

    // A backup run (a listing, a photo upload, the entries file, a download) sweeps what a killed
    // copy of ours left beside its target, and nothing else of the container: the user's and a
    // sync client's files, hidden or not, stay wherever they are.
    void leftoversOfKilledCopiesAreSwept_data() {
        // A row is swept when three things hold: the name has the form of our copies, the file has
        // been quiet for longer than the limit, and it lies directly in a folder this run writes
        // to. The other rows miss at least one of them. A path starting with "local:" belongs to
        // the local folder.
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("quietMinutes"); // since its last change
        QTest::addColumn<bool>("swept");
        // The limit is 10 minutes, so `quiet + 1` is 11 minutes, just past it, and `quiet + 60` is
        // 70, where age cannot be what saves the file.
        const int quiet = int(FolderContainer::leftoverQuietTime.count());
        QTest::newRow("killed photo upload") << "backup_diary/images/.photo.jpg.diary-00000000001f3a9c.part"
                                             << quiet + 1 << true;
        // "upload" is the stem uploadFrom gives its hidden file, whose final name is not known
        // while it is being written.
        QTest::newRow("killed entries file") << "backup_diary/notes/.upload.diary-0123456789abcdef.part"
                                             << quiet + 60 << true;
        QTest::newRow("copy under way") << "backup_diary/images/.photo.jpg.diary-00000000001f3a9c.part" << 0
                                        << false;
        QTest::newRow("user's file in their folder") << "MyStuff/.report.docx.a1b2c3.part" << quiet + 60 << false;
        QTest::newRow("sync client's file at the top") << ".usersync.ff.part" << quiet + 60 << false;
        QTest::newRow("user's file in backup_diary") << "backup_diary/.report.docx.a1b2c3.part" << quiet + 60
                                                     << false;
        QTest::newRow("user's file beside the photos") << "backup_diary/images/.report.docx.a1b2c3.part"
                                                       << quiet + 60 << false;
        QTest::newRow("user's file beside the entries") << "backup_diary/notes/.usersync.ff.part" << quiet + 60
                                                        << false;
        QTest::newRow("our form in a folder we never write")
            << "MyStuff/.photo.jpg.diary-00000000001f3a9c.part" << quiet + 60 << false;
        // The name and the age fit, but the run writes into folders below the root and not into
        // the root itself, and a sweep does not look above or below its folder.
        QTest::newRow("our form at the top") << ".notes.diary-00000000000000ff.part" << quiet + 60 << false;
        QTest::newRow("a sync client's own hidden folder") << ".sync/state.part" << quiet + 60 << false;
        QTest::newRow("signed-out marker") << FolderContainer::signedOutMarker << quiet + 60 << false;
        // A download's hidden copy lies beside its target, in the local folder.
        QTest::newRow("killed download") << "local:.p0.jpg.diary-0000000000077e1a.part" << quiet + 1 << true;
        QTest::newRow("download under way") << "local:.p0.jpg.diary-0000000000077e1a.part" << 0 << false;
        QTest::newRow("not a copy of ours, locally") << "local:.p0.jpg.77e1.part" << quiet + 60 << false;
    }
    void leftoversOfKilledCopiesAreSwept() {
        QFETCH(QString, file);
        QFETCH(int, quietMinutes);
        QFETCH(bool, swept);
        const bool local = file.startsWith(u"local:");
        const QString path = local ? m_local + u'/' + file.mid(6) : m_root + u'/' + file;
        writeFile(m_root + "/backup_diary/images/kept.jpg", pattern(10));
        writeFile(m_local + "/photo.jpg", pattern(20));
        writeFile(path, pattern(1000));
        QFile leftover(path);
        QVERIFY(leftover.open(QIODevice::ReadWrite));
        // The time is set after the content, as a later write would renew it. For 11 minutes the
        // file is dated 660 seconds back, against a limit of 600.
        QVERIFY(leftover.setFileTime(QDateTime::currentDateTime().addSecs(-60 * quietMinutes),
                                     QFileDevice::FileModificationTime));
        leftover.close();

        const bool signedOut = file == QLatin1String(FolderContainer::signedOutMarker);
        // The items of a braced list are evaluated from left to right, and each waits for its end,
        // so this is one run in order. The upload, the entries file and the download write into
        // three different folders, and each is the first write into its own, which is what starts
        // a sweep.
        const QStringList codes{
            codeOf([&] { cloudtest::runSync(m_container->gather()); }),
            awaitStream(m_container->upload(m_local + "/photo.jpg", "backup_diary/images/photo.jpg")),
            awaitStream(m_container->uploadFrom("backup_diary/notes", producer(300))),
            awaitStream(m_container->download("backup_diary/images/kept.jpg", m_local + "/p0.jpg")),
        };
        // With the marker in place the root check fails before any sweep or copy, so all four
        // calls report an unavailable container. In the other rows a sweep must not disturb the
        // transfer it comes with.
        QCOMPARE(codes, signedOut ? QStringList(4, QStringLiteral("E_CTR")) : QStringList(4, QString()));
        QCOMPARE(QFileInfo::exists(path), !swept);
        if (!swept)
            QCOMPARE(readFile(path), pattern(1000));
        QCOMPARE(readFile(m_root + "/backup_diary/images/kept.jpg"), pattern(10));
    }

    // Five uploads started together are all under way before any ends: held at their start,
    // all five arrive there.
    void fiveUploadsRunTogether() {
        auto faulty = std::make_shared<FaultInjectingContainer>(m_container);
        faulty->hold(FaultInjectingContainer::Upload);
        for (int i = 0; i < 5; ++i)
            writeFile(m_local + QStringLiteral("/p%1.jpg").arg(i), pattern(50000));

        std::vector<TransferStreamPtr> streams;
        for (int i = 0; i < 5; ++i)
            streams.push_back(faulty->upload(m_local + QStringLiteral("/p%1.jpg").arg(i),
                                             QStringLiteral("batch/p%1.jpg").arg(i)));
        // Were the uploads run one after another, the first would wait here for its release and
        // the count would stay below five until the time ran out. The container's pool has eight
        // threads, so five fit.
        QVERIFY(QTest::qWaitFor([&] { return faulty->heldCount() == 5; }, 30000));
        faulty->hold(0);
        faulty->releaseHeld();
        for (auto& s : streams)
            QCOMPARE(awaitStream(s), QString());
        QCOMPARE(listed(*faulty).size(), 5);
    }

    void injectedFaults() {
        auto faulty = std::make_shared<FaultInjectingContainer>(m_container);
        writeFile(m_local + "/src", "bytes");
        writeFile(m_root + "/backup_diary/notes/1_1_1_5", "[]");

        faulty->failWith("E_XYZ", "Quota", "over by 3 MB", FaultInjectingContainer::List);
        // Written out instead of using codeOf because the message and the details must arrive
        // unchanged too.
        try {
            cloudtest::runSync(faulty->gather());
            QFAIL("no failure");
        } catch (const PlatformException& e) {
            QCOMPARE(e.code, QStringLiteral("E_XYZ"));
            QCOMPARE(e.message, QStringLiteral("Quota"));
            QCOMPARE(e.details.toString(), QStringLiteral("over by 3 MB"));
        }
        QCOMPARE(awaitStream(faulty->upload(m_local + "/src", "ok")),
                 QString()); // other operations unaffected
        faulty->failWith("E_CTR", {}, {}, FaultInjectingContainer::All);
        QCOMPARE(awaitStream(faulty->download("ok", m_local + "/x")), QStringLiteral("E_CTR"));
        // The refused removal leaves "ok" in the container; the listing further down relies on it
        // still being there.
        QCOMPARE(codeOf([&] { cloudtest::runSync(faulty->remove("ok")); }), QStringLiteral("E_CTR"));
        faulty->reset();

        // Hang: the stream never ends.
        faulty->hang(FaultInjectingContainer::Download);
        auto stream = faulty->download("ok", m_local + "/x");
        QTest::qWait(300); // a while with nothing to wait for: the stream may not end in it
        QVERIFY(!stream->isEnded());
        QVERIFY(!QFileInfo::exists(m_local + "/x"));
        faulty->reset();

        // Vanish: listed, then gone when read.
        faulty->vanishAfterList();
        // The listing must still show both files; the download after it must then fail as if the
        // file had gone in between.
        QCOMPARE(listed(*faulty), (QStringList{"backup_diary/notes/1_1_1_5", "ok"}));
        QCOMPARE(awaitStream(faulty->download("backup_diary/notes/1_1_1_5", m_local + "/n")),
                 QStringLiteral("E_FNF"));
        // The three are the download refused with E_CTR, the one that hung and the one whose file
        // had vanished. Failed and unfinished calls count as started, and reset() does not set the
        // count back.
        QCOMPARE(faulty->started(FaultInjectingContainer::Download), 3);
    }

    void containerFolderInDataRoot() {
        const QString dataRoot = AppPaths::root();
        // This folder lies under the data root and not in the test's temporary folder, so one from
        // an earlier run must go first: the test is about the folder being made.
        QDir(dataRoot + "/cloud-container").removeRecursively();

        // The default folder is the app's own: made on first use, owner-only.
        auto byDefault = FolderContainer::inDataRoot("iCloud.test");
        QCOMPARE(byDefault->root(), dataRoot + "/cloud-container/iCloud.test");
        // Building the container does not touch the disk. The folder is made by the root check of
        // this first operation, so the listing has to come before the permissions are read.
        QVERIFY(cloudtest::runSync(byDefault->gather()).isEmpty());
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(byDefault->root()).constData(), &st), 0);
        // The mask drops the file type from the mode and leaves the permission bits: 0700 gives
        // the owner full access and group and others none.
        QCOMPARE(int(st.st_mode & 0777), 0700);

        // A folder the user names is used as it is and never made.
        const QString named = m_dir->filePath("sync/Diary");
        FolderContainer configured(named, false);
        QCOMPARE(configured.root(), named);
        QCOMPARE(codeOf([&] { cloudtest::runSync(configured.gather()); }), QStringLiteral("E_CTR"));
        QVERIFY(!QFileInfo::exists(named));
    }

private:
    // An optional, so that init() can destroy the old temporary folder, which deletes it from
    // disk, and build a new one in its place.
    std::optional<QTemporaryDir> m_dir;
    QString m_root;
    QString m_local;
    // Declared after the folder and so destroyed before it. The container's destructor waits for
    // its workers, so none of its copies is still writing when the temporary folder is removed.
    std::shared_ptr<FolderContainer> m_container;
};

// Written by hand rather than with Qt's macro because the executable also serves as the child that
// the tests kill. The child modes are checked before any test object exists, and the application
// object comes first because streams and tasks need an event loop.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The count includes the program's own name: here that name, the flag, the container folder
    // and the ready file. The batch child takes one more, the local folder.
    if (args.size() == 4 && args.at(1) == QLatin1String(childFlag))
        return writeUntilKilled(args.at(2), args.at(3));
    if (args.size() == 5 && args.at(1) == QLatin1String(batchChildFlag))
        return publishUntilKilled(args.at(2), args.at(3), args.at(4));
    TestCloudContainer test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_cloud_container.moc"
