#include "folder_container.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <algorithm>
#include <async/run_in_pool.h>
#include <channels/method_codec.h>
#include <paths/app_paths.h>
#include <storage/atomic_file.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace platform::cloud {
namespace {

PlatformException error(const char* code, const QString& message, const QString& details = {}) {
    return PlatformException(QString::fromLatin1(code), message,
                             details.isEmpty() ? QCborValue(nullptr) : QCborValue(details));
}

QString systemMessage(int err) {
    return QString::fromStdString(std::generic_category().message(err));
}

QByteArray encoded(const QString& path) {
    return QFile::encodeName(path);
}

// Maps a fresh block's pages in one call before it is written: touching them one at a time
// costs a fault each, which on a virtual machine can take longer than the copy itself. Large
// pages where the system gives them on request: an entries file of megabytes then takes a few
// mappings instead of thousands, each of which its reader would otherwise pay for again.
void populateForWriting(char* data, qint64 size) {
#if defined(MADV_POPULATE_WRITE)
    const auto page = quintptr(sysconf(_SC_PAGESIZE));
    const quintptr from = (quintptr(data) + page - 1) & ~(page - 1);
    const quintptr to = (quintptr(data) + quintptr(size)) & ~(page - 1);
    if (to <= from)
        return;
#if defined(MADV_HUGEPAGE)
    madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE); // best effort
#endif
    madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE); // best effort
#else
    Q_UNUSED(data);
    Q_UNUSED(size);
#endif
}

PlatformException interrupted() {
    return error(nativeError, QStringLiteral("Transfer interrupted"), QStringLiteral("Connection lost"));
}

// A file being written under a hidden name in its target's folder (AtomicFile), published by
// rename once flushed; removed when it is dropped unpublished. Throws PlatformException.
class PartFile : public FileSink {
public:
    // `failAfter`: the test hook's byte count (-1: never).
    PartFile(const QString& folder, const QString& stem, qint64 failAfter)
        : m_folder(folder)
        , m_failAfter(failAfter)
        , m_file(partPathIn(folder, stem)) {
        if (!m_file.isOpen())
            throw cannotWrite();
    }

    // At most this many bytes may still be written before the test hook fails the transfer.
    qint64 allowance(qint64 wanted) const {
        return m_failAfter < 0 ? wanted : std::min(wanted, m_failAfter - m_file.written());
    }

    void write(const char* data, qint64 size) override {
        const qint64 allowed = allowance(size);
        if (!m_file.write(data, std::max<qint64>(0, allowed)))
            throw cannotWrite();
        if (allowed < size)
            throw interrupted();
    }
    qint64 written() const override { return m_file.written(); }

    // Flushes the bytes to disk and gives them the target's name; with `syncFolder` the name
    // is on disk as well.
    void publish(const QString& target, bool syncFolder) {
        if (!m_file.flush())
            throw cannotWrite();
        if (!m_file.rename(target))
            throw error(nativeError, QStringLiteral("Cannot publish the file"), m_file.errorString());
        if (syncFolder)
            platform::syncFolder(m_folder);
    }

    // Closes the file unflushed and hands it over under its hidden name, for a batch to
    // publish or remove.
    QByteArray keep() {
        QByteArray path = m_file.keep();
        if (path.isEmpty())
            throw cannotWrite();
        return path;
    }

private:
    static QString partPathIn(const QString& folder, const QString& stem) {
        if (!QDir().mkpath(folder))
            throw error(nativeError, QStringLiteral("Cannot create the folder"), folder);
        return folder + QStringLiteral("/.") + stem + QStringLiteral(".diary-") +
               QStringLiteral("%1").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0')) +
               QStringLiteral(".part");
    }
    PlatformException cannotWrite() const {
        // The reason in the message too: it is what the user is shown.
        return error(nativeError, QStringLiteral("Cannot write the file: ") + m_file.errorString(),
                     m_file.errorString());
    }

    QString m_folder;
    qint64 m_failAfter;
    platform::AtomicFile m_file;
};

} // namespace

// The files of a batch written under hidden names, waiting for its commit; removed when
// the batch goes without publishing them.
struct FolderContainer::BatchFiles {
    struct File {
        QByteArray part;
        QString target;
    };
    std::mutex mutex;
    std::vector<File> written;

    ~BatchFiles() {
        for (const File& file : written)
            ::unlink(file.part.constData());
    }
    void add(File file) {
        const std::lock_guard lock(mutex);
        written.push_back(std::move(file));
    }
    std::vector<File> take() {
        const std::lock_guard lock(mutex);
        return std::exchange(written, {});
    }
};

namespace {

// Removes from `folder` (not below it) the unfinished copies that no copy has written to for a
// while: what a killed copy left. Only names of the form our copies get are ours; every other
// file, hidden or not (a sync client's, the user's own), is left as it is.
void sweepLeftovers(const QString& folder) {
    static const QRegularExpression leftover(QStringLiteral("^\\..+\\.diary-[0-9a-f]{16}\\.part$"));
    const QDateTime quietSince =
        QDateTime::currentDateTimeUtc().addSecs(-std::chrono::seconds(FolderContainer::leftoverQuietTime).count());
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        if (leftover.match(info.fileName()).hasMatch() && info.lastModified().toUTC() < quietSince)
            ::unlink(encoded(info.absoluteFilePath()).constData());
    }
}

// Sweeps `folder` when no copy of this process has written into it yet: the leftovers of a
// killed copy lie beside its target, so the folders our copies write are the only ones swept.
void sweepOnFirstWrite(const QString& folder) {
    static std::mutex mutex;
    static QSet<QString> swept;
    {
        const std::lock_guard lock(mutex);
        if (swept.contains(folder))
            return;
        swept.insert(folder);
    }
    sweepLeftovers(folder);
}

// Copies `from` to `to` through a hidden file in the target's folder, published by rename once
// flushed (the folder is left to sync), or handed to `batch` unflushed. Throws
// PlatformException; nothing is left at `to` on failure.
template <typename Progress>
void copyAtomically(const QString& from, const QString& to, qint64 chunkSize, qint64 failAfter,
                    Progress progress, FolderContainer::BatchFiles* batch) {
    QFile source(from);
    if (!QFileInfo(from).isFile())
        throw error(fileNotFound, QStringLiteral("File not found"), from);
    if (!source.open(QIODevice::ReadOnly))
        throw error(nativeError, QStringLiteral("Cannot read the file"), source.errorString());
    const qint64 total = source.size();

    const QFileInfo target(to);
    PartFile part(target.absolutePath(), target.fileName(), failAfter);
    QByteArray buffer;
    while (true) {
        const qint64 want = part.allowance(chunkSize);
        if (want <= 0)
            throw interrupted();
        buffer = source.read(want);
        if (buffer.isEmpty()) {
            if (source.error() != QFileDevice::NoError)
                throw error(nativeError, QStringLiteral("Cannot read the file"), source.errorString());
            break;
        }
        part.write(buffer.constData(), buffer.size());
        progress(part.written(), total);
    }
    if (batch)
        batch->add({part.keep(), to});
    else
        part.publish(to, false);
}

// Puts the bytes of every file written so far in these folders on disk: one sync of each
// disk, where a flush of each file would cost a flush of the disk's cache each.
void syncDisksOf(const QSet<QString>& folders) {
    QSet<dev_t> synced;
    for (const QString& folder : folders) {
        const int fd = ::open(encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        struct stat st {};
        if (fd < 0 || ::fstat(fd, &st) != 0) {
            const int err = errno;
            if (fd >= 0)
                ::close(fd);
            throw error(nativeError, QStringLiteral("Cannot write the file"), systemMessage(err));
        }
        const bool done = synced.contains(st.st_dev) || ::syncfs(fd) == 0;
        const int err = errno;
        ::close(fd);
        if (!done)
            throw error(nativeError, QStringLiteral("Cannot write the file"), systemMessage(err));
        synced.insert(st.st_dev);
    }
}

// Gives the written files their names, all on disk when it returns: their bytes, then the
// renames, then each folder once. What is not renamed is left to `files` to remove.
void publishAll(FolderContainer::BatchFiles& files, const std::function<void()>& beforeRenames) {
    auto& written = files.written;
    QSet<QString> folders;
    for (const auto& file : written)
        folders.insert(QFileInfo(file.target).absolutePath());
    syncDisksOf(folders);
    if (beforeRenames)
        beforeRenames();
    for (std::size_t i = 0; i < written.size(); ++i) {
        if (::rename(written[i].part.constData(), encoded(written[i].target).constData()) != 0) {
            const int err = errno;
            written.erase(written.begin(), written.begin() + qsizetype(i));
            throw error(nativeError, QStringLiteral("Cannot publish the file"), systemMessage(err));
        }
    }
    written.clear();
    for (const QString& folder : std::as_const(folders))
        platform::syncFolder(folder);
}

// Writes what `produce` makes into a hidden file of `folder`, in chunks, and publishes it under
// the name it returns.
template <typename BeforePublish>
void produceAtomically(const QString& folder, const FileProducer& produce, qint64 chunkSize, qint64 failAfter,
                       BeforePublish beforePublish) {
    // Whole chunks reach the file: a producer writes many small pieces.
    class Chunked : public FileSink {
    public:
        Chunked(PartFile& part, qint64 chunkSize)
            : m_part(part)
            , m_chunkSize(std::max<qint64>(1, chunkSize)) {
            m_buffer.reserve(std::size_t(m_chunkSize));
        }
        void write(const char* data, qint64 size) override {
            if (qint64(m_buffer.size()) + size > m_chunkSize)
                flush();
            if (size >= m_chunkSize)
                m_part.write(data, size);
            else
                m_buffer.append(data, std::size_t(size));
        }
        qint64 written() const override { return m_part.written() + qint64(m_buffer.size()); }
        void flush() {
            if (!m_buffer.empty())
                m_part.write(m_buffer.data(), qint64(m_buffer.size()));
            m_buffer.clear(); // keeps its room for the next chunk
        }

    private:
        PartFile& m_part;
        qint64 m_chunkSize;
        std::string m_buffer;
    };

    sweepOnFirstWrite(QDir::cleanPath(folder));
    PartFile part(folder, QStringLiteral("upload"), failAfter);
    Chunked sink(part, chunkSize);
    const QString name = produce(sink);
    sink.flush();
    if (failAfter >= 0 && part.written() >= failAfter)
        throw interrupted();
    const QString target = folder + u'/' + name;
    if (name.isEmpty() || name.contains(u'/') || !isValidRelativePath(name))
        throw error(nativeError, QStringLiteral("Invalid path"), target);
    beforePublish();
    part.publish(target, true);
}

bool isHiddenPath(const QString& relativePath) {
    for (const QStringView segment : QStringView(relativePath).split(u'/'))
        if (segment.startsWith(u'.'))
            return true;
    return false;
}

} // namespace

FolderContainer::FolderContainer(QString root, bool createRoot)
    : m_root(QDir::cleanPath(QDir(root).absolutePath()))
    , m_createRoot(createRoot) {
    // Copies wait on the disk or the network, not the processor: enough threads for the
    // engine's five uploads at once on any machine.
    m_pool.setMaxThreadCount(8);
}

FolderContainer::~FolderContainer() {
    m_pool.waitForDone();
}

std::shared_ptr<FolderContainer> FolderContainer::inDataRoot(const QString& containerId) {
    return std::make_shared<FolderContainer>(AppPaths::root() + QStringLiteral("/cloud-container/") + containerId,
                                             true);
}

namespace {
// Throws "E_CTR" when the container cannot be used.
void checkRoot(const QString& root, bool create) {
    if (create && !QFileInfo::exists(root))
        AppPaths::ensurePrivateDir(root);
    const QFileInfo info(root);
    if (!info.isDir())
        throw error(containerUnavailable, QStringLiteral("The container folder is missing"), root);
    if (!info.isReadable() || !info.isExecutable())
        throw error(containerUnavailable, QStringLiteral("The container folder cannot be read"), root);
    if (QFileInfo::exists(root + u'/' + QString::fromLatin1(FolderContainer::signedOutMarker)))
        throw error(containerUnavailable, QStringLiteral("Signed out of the container"), root);
}

void checkPath(const QString& relativePath) {
    if (!isValidRelativePath(relativePath))
        throw error(nativeError, QStringLiteral("Invalid path"), relativePath);
}

// Runs `f` on the stream's behalf and hands the stream's end to its thread.
template <typename F> void post(const TransferStreamPtr& keep, F f) {
    QMetaObject::invokeMethod(
        keep.get(), [keep, f] { f(*keep); }, Qt::QueuedConnection);
}

template <typename Work> void finishOn(const TransferStreamPtr& keep, Work work) {
    try {
        work();
        post(keep, [](TransferStream& s) { s.finish(); });
    } catch (const PlatformException& e) {
        const QString details = e.details.isString() ? e.details.toString() : QString();
        post(keep, [code = e.code, message = e.message, details](TransferStream& s) {
            s.fail(code, message, details);
        });
    } catch (const std::exception& e) {
        post(keep, [what = QString::fromUtf8(e.what())](TransferStream& s) {
            s.fail(QString::fromLatin1(nativeError), QStringLiteral("Transfer failed"), what);
        });
    } catch (...) {
        post(keep, [](TransferStream& s) {
            s.fail(QString::fromLatin1(nativeError), QStringLiteral("Transfer failed"), QString());
        });
    }
}
} // namespace

QCoro::Task<QList<CloudFileEntry>> FolderContainer::gather() {
    return runInPool<QList<CloudFileEntry>>(m_pool, [root = m_root, create = m_createRoot] {
        checkRoot(root, create);
        QList<CloudFileEntry> entries;
        QDirIterator it(root, QDir::Files | QDir::NoSymLinks, QDirIterator::Subdirectories);
        const QDir base(root);
        while (it.hasNext()) {
            it.next();
            const QFileInfo info = it.fileInfo();
            const QString relative = base.relativeFilePath(info.absoluteFilePath());
            if (isHiddenPath(relative))
                continue;
            // A published file is never written again, so its modification time is when it was
            // made; a sync client keeps that time when it brings the file to another machine,
            // where the file's birth time is only the moment it arrived.
            entries.push_back({relative, info.lastModified(), info.size()});
        }
        return entries;
    });
}

TransferStreamPtr FolderContainer::upload(const QString& localPath, const QString& relativePath) {
    return transfer(localPath, m_root + u'/' + relativePath, true, relativePath);
}

TransferStreamPtr FolderContainer::uploadFrom(const QString& relativeFolder, FileProducer produce) {
    TransferStreamPtr stream = makeTransferStream();
    const qint64 chunk = m_chunkSize;
    const qint64 failAfter = m_failAfterBytes;
    m_pool.start(
        [=, this, root = m_root, create = m_createRoot, keep = stream, produce = std::move(produce)] {
            finishOn(keep, [&] {
                checkRoot(root, create);
                checkPath(relativeFolder);
                produceAtomically(root + u'/' + relativeFolder, produce, chunk, failAfter,
                                  [this] { syncUploadedFolders(); });
            });
        });
    return stream;
}

void FolderContainer::syncUploadedFolders() {
    QSet<QString> folders;
    {
        const std::lock_guard lock(m_unsyncedMutex);
        folders.swap(m_unsynced);
    }
    for (const QString& folder : std::as_const(folders))
        platform::syncFolder(folder);
}

TransferStreamPtr FolderContainer::download(const QString& relativePath, const QString& localPath) {
    return transfer(m_root + u'/' + relativePath, localPath, false, relativePath);
}

TransferStreamPtr FolderContainer::transfer(QString from, QString to, bool toContainer,
                                            QString relativePath, std::shared_ptr<BatchFiles> batch) {
    TransferStreamPtr stream = makeTransferStream();
    const qint64 chunk = m_chunkSize;
    const qint64 failAfter = m_failAfterBytes;
    // `this` outlives the copy: the destructor waits for the pool.
    m_pool.start([=, this, root = m_root, create = m_createRoot, keep = stream] {
        finishOn(keep, [&] {
            checkRoot(root, create);
            checkPath(relativePath);
            if (!toContainer && !QFileInfo(from).isFile())
                throw error(fileNotFound, QStringLiteral("File not found"), relativePath);
            sweepOnFirstWrite(QFileInfo(to).absolutePath());
            // The folder is synced once after many files: by the caller after its last download, by
            // the next written file after uploads.
            copyAtomically(
                from, to, chunk, failAfter,
                [&](qint64 done, qint64 total) {
                    post(keep, [done, total](TransferStream& s) { s.reportProgress(done, total); });
                },
                batch.get());
            if (toContainer && !batch) {
                const std::lock_guard lock(m_unsyncedMutex);
                m_unsynced.insert(QFileInfo(to).absolutePath());
            }
        });
    });
    return stream;
}

namespace {
QCoro::Task<void> discard(QCoro::Task<Done> task) {
    co_await std::move(task);
}
} // namespace

QCoro::Task<QByteArray> FolderContainer::read(QString relativePath) {
    // The bytes go into a block made on the calling thread: one made on a worker would stay in
    // that worker's heap once the caller has freed it.
    const QString path = m_root + u'/' + relativePath;
    auto size = [root = m_root, create = m_createRoot, relativePath, path] {
        checkRoot(root, create);
        checkPath(relativePath);
        if (!QFileInfo(path).isFile())
            throw error(fileNotFound, QStringLiteral("File not found"), relativePath);
        return QFileInfo(path).size();
    };
    const qint64 expected = co_await runInPool<qint64>(m_pool, std::move(size));
    auto bytes = std::make_shared<QByteArray>(expected, Qt::Uninitialized);
    auto fill = [bytes, path] {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw error(nativeError, QStringLiteral("Cannot read the file"), file.errorString());
        populateForWriting(bytes->data(), bytes->size());
        qint64 done = 0;
        while (done < bytes->size()) {
            const qint64 n = file.read(bytes->data() + done, bytes->size() - done);
            if (n < 0)
                throw error(nativeError, QStringLiteral("Cannot read the file"), file.errorString());
            if (n == 0)
                break;
            done += n;
        }
        return done;
    };
    // A published file is never written again: its size is the one listed.
    const qint64 read = co_await runInPool<qint64>(m_pool, std::move(fill));
    bytes->truncate(read);
    co_return std::move(*bytes);
}

// The batch of a folder container: its transfers run as single ones do, but hand their files
// over unflushed; a commit publishes them on the container's threads.
class FolderBatch : public TransferBatch {
public:
    explicit FolderBatch(FolderContainer& container)
        : m_container(container)
        , m_files(std::make_shared<FolderContainer::BatchFiles>()) {}

    TransferStreamPtr upload(const QString& localPath, const QString& relativePath) override {
        return m_container.transfer(localPath, m_container.m_root + u'/' + relativePath, true, relativePath,
                                    m_files);
    }
    TransferStreamPtr download(const QString& relativePath, const QString& localPath) override {
        return m_container.transfer(m_container.m_root + u'/' + relativePath, localPath, false, relativePath,
                                    m_files);
    }
    QCoro::Task<void> commit() override {
        // The files finished by now; one finishing later waits for the next commit.
        auto files = std::make_shared<FolderContainer::BatchFiles>();
        files->written = m_files->take();
        return discard(runInPool<Done>(m_container.m_pool,
                                       [files, hook = m_container.m_beforeBatchRenames] {
                                           if (!files->written.empty())
                                               publishAll(*files, hook);
                                           return Done{};
                                       }));
    }

private:
    FolderContainer& m_container;
    std::shared_ptr<FolderContainer::BatchFiles> m_files;
};

TransferBatchPtr FolderContainer::startBatch() {
    return std::make_shared<FolderBatch>(*this);
}

QCoro::Task<void> FolderContainer::remove(QString relativePath) {
    // Not a coroutine itself: the work is built before anything waits.
    auto work = [root = m_root, create = m_createRoot, relativePath = std::move(relativePath)] {
        checkRoot(root, create);
        checkPath(relativePath);
        const QString path = root + u'/' + relativePath;
        if (!QFileInfo(path).isFile())
            throw error(fileNotFound, QStringLiteral("File not found"), relativePath);
        if (::unlink(encoded(path).constData()) != 0)
            throw error(nativeError, QStringLiteral("Cannot delete the file"), systemMessage(errno));
        return Done{};
    };
    return discard(runInPool<Done>(m_pool, std::move(work)));
}

} // namespace platform::cloud
