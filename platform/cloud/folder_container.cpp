#include "folder_container.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <async/run_in_pool.h>
#include <channels/method_codec.h>
#include <paths/app_paths.h>

#include <fcntl.h>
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

void fsyncDirectory(const QString& dir) {
    const int fd = ::open(encoded(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Copies `from` to `to` through a hidden file in the target's folder, published by rename
// once flushed. Throws PlatformException; nothing is left at `to` on failure.
template <typename Progress>
void copyAtomically(const QString& from, const QString& to, qint64 chunkSize, qint64 failAfter,
                    Progress progress) {
    QFile source(from);
    if (!QFileInfo(from).isFile())
        throw error(fileNotFound, QStringLiteral("File not found"), from);
    if (!source.open(QIODevice::ReadOnly))
        throw error(nativeError, QStringLiteral("Cannot read the file"), source.errorString());
    const qint64 total = source.size();

    const QFileInfo target(to);
    const QString folder = target.absolutePath();
    if (!QDir().mkpath(folder))
        throw error(nativeError, QStringLiteral("Cannot create the folder"), folder);
    const QString temp = folder + QStringLiteral("/.") + target.fileName() + u'.' +
                         QString::number(QRandomGenerator::global()->generate64(), 16) +
                         QStringLiteral(".part");
    const int fd = ::open(encoded(temp).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        throw error(nativeError, QStringLiteral("Cannot write the file"), systemMessage(errno));

    auto abandon = [&](const PlatformException& e) {
        ::close(fd);
        ::unlink(encoded(temp).constData());
        throw e;
    };
    QByteArray buffer;
    qint64 written = 0;
    while (true) {
        qint64 want = chunkSize;
        if (failAfter >= 0)
            want = std::min(want, failAfter - written);
        if (want <= 0)
            abandon(error(nativeError, QStringLiteral("Transfer interrupted"),
                          QStringLiteral("Connection lost")));
        buffer = source.read(want);
        if (buffer.isEmpty()) {
            if (source.error() != QFileDevice::NoError)
                abandon(error(nativeError, QStringLiteral("Cannot read the file"), source.errorString()));
            break;
        }
        const char* data = buffer.constData();
        qint64 left = buffer.size();
        while (left > 0) {
            const ssize_t n = ::write(fd, data, size_t(left));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                abandon(error(nativeError, QStringLiteral("Cannot write the file"), systemMessage(errno)));
            }
            data += n;
            left -= n;
        }
        written += buffer.size();
        progress(written, total);
    }
    if (::fsync(fd) != 0)
        abandon(error(nativeError, QStringLiteral("Cannot write the file"), systemMessage(errno)));
    if (::close(fd) != 0) {
        ::unlink(encoded(temp).constData());
        throw error(nativeError, QStringLiteral("Cannot write the file"), systemMessage(errno));
    }
    if (::rename(encoded(temp).constData(), encoded(to).constData()) != 0) {
        const int err = errno;
        ::unlink(encoded(temp).constData());
        throw error(nativeError, QStringLiteral("Cannot publish the file"), systemMessage(err));
    }
    fsyncDirectory(folder);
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

// Removes the unfinished copies that no copy has written to for a while: what a killed copy
// left. Other hidden files (a sync client's, the signed-out marker) are not ours.
void sweepLeftovers(const QString& root) {
    static const QRegularExpression leftover(QStringLiteral("^\\..+\\.[0-9a-f]{1,16}\\.part$"));
    const QDateTime quietSince =
        QDateTime::currentDateTimeUtc().addSecs(-std::chrono::seconds(FolderContainer::leftoverQuietTime).count());
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        if (leftover.match(info.fileName()).hasMatch() && info.lastModified().toUTC() < quietSince)
            ::unlink(encoded(info.absoluteFilePath()).constData());
    }
}

void checkPath(const QString& relativePath) {
    if (!isValidRelativePath(relativePath))
        throw error(nativeError, QStringLiteral("Invalid path"), relativePath);
}
} // namespace

QCoro::Task<QList<CloudFileEntry>> FolderContainer::gather() {
    return runInPool<QList<CloudFileEntry>>(m_pool, [root = m_root, create = m_createRoot] {
        checkRoot(root, create);
        sweepLeftovers(root);
        QList<CloudFileEntry> entries;
        QDirIterator it(root, QDir::Files | QDir::NoSymLinks, QDirIterator::Subdirectories);
        const QDir base(root);
        while (it.hasNext()) {
            it.next();
            const QFileInfo info = it.fileInfo();
            const QString relative = base.relativeFilePath(info.absoluteFilePath());
            if (isHiddenPath(relative))
                continue;
            QDateTime created = info.birthTime();
            if (!created.isValid())
                created = info.lastModified();
            entries.push_back({relative, created, info.size()});
        }
        return entries;
    });
}

TransferStreamPtr FolderContainer::upload(const QString& localPath, const QString& relativePath) {
    return transfer(localPath, m_root + u'/' + relativePath, true, relativePath);
}

TransferStreamPtr FolderContainer::download(const QString& relativePath, const QString& localPath) {
    return transfer(m_root + u'/' + relativePath, localPath, false, relativePath);
}

TransferStreamPtr FolderContainer::transfer(QString from, QString to, bool toContainer,
                                            QString relativePath) {
    TransferStreamPtr stream = makeTransferStream();
    const qint64 chunk = m_chunkSize;
    const qint64 failAfter = m_failAfterBytes;
    m_pool.start([=, root = m_root, create = m_createRoot, keep = stream] {
        auto post = [&keep](auto f) {
            QMetaObject::invokeMethod(
                keep.get(), [keep, f] { f(*keep); }, Qt::QueuedConnection);
        };
        try {
            checkRoot(root, create);
            checkPath(relativePath);
            if (!toContainer && !QFileInfo(from).isFile())
                throw error(fileNotFound, QStringLiteral("File not found"), relativePath);
            copyAtomically(from, to, chunk, failAfter, [&](qint64 done, qint64 total) {
                post([done, total](TransferStream& s) { s.reportProgress(done, total); });
            });
            post([](TransferStream& s) { s.finish(); });
        } catch (const PlatformException& e) {
            const QString details = e.details.isString() ? e.details.toString() : QString();
            post([code = e.code, message = e.message, details](TransferStream& s) {
                s.fail(code, message, details);
            });
        } catch (const std::exception& e) {
            post([what = QString::fromUtf8(e.what())](TransferStream& s) {
                s.fail(QString::fromLatin1(nativeError), QStringLiteral("Transfer failed"), what);
            });
        }
    });
    return stream;
}

namespace {
QCoro::Task<void> discard(QCoro::Task<Done> task) {
    co_await std::move(task);
}
} // namespace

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
