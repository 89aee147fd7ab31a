/*
 * Writes bytes to a new file under a temporary name, then fsyncs, closes and renames it. The order
 * is fixed: any number of writes, then flush, then rename, with keep as the other ending in place
 * of those two. The descriptor, the first error and the done flag carry the state: after a failed
 * write, flush or rename the descriptor is -1, later steps return false and the destructor unlinks
 * the file. The free functions run the whole course in one call and return the error as text.
 */
#include "atomic_file.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace platform {
namespace {
QString reasonOf(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}
} // namespace

// Not QSaveFile: it publishes a file whose buffered tail failed to reach the disk.
AtomicFile::AtomicFile(const QString& temporaryPath, int permissions)
    : m_path(QFile::encodeName(temporaryPath)) {
    // O_EXCL makes the open fail when the name exists, so another file is never overwritten; the
    // done flag set below then keeps the destructor from unlinking it.
    m_fd = ::open(m_path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode_t(permissions));
    if (m_fd < 0) {
        m_error = errno;
        m_done = true; // nothing of ours to remove
    }
}

AtomicFile::~AtomicFile() {
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_done)
        ::unlink(m_path.constData());
}

QString AtomicFile::temporaryPathFor(const QString& target) {
    // The same folder keeps the rename within one file system: /a/b.json with the random number
    // 0x1f gives /a/.b.json.1f.tmp.
    const QFileInfo info(target);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + u'.' +
           QString::number(QRandomGenerator::global()->generate64(), 16) + QStringLiteral(".tmp");
}

bool AtomicFile::fail(int error) {
    if (m_error == 0)
        m_error = error;
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    return false;
}

bool AtomicFile::write(const char* data, qint64 size) {
    if (m_fd < 0)
        return false;
    while (size > 0) {
        // One call may take fewer bytes than asked: if 60 of 100 are taken, the pointer moves on
        // by 60 and 40 remain for the next round.
        const ssize_t n = ::write(m_fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        // A result of 0 carries no errno and could repeat for ever, so it counts as a full disk.
        if (n <= 0)
            return fail(n < 0 ? errno : ENOSPC);
        data += n;
        size -= n;
        m_written += n;
    }
    return true;
}

bool AtomicFile::flush() {
    if (m_fd < 0)
        return false;
    if (::fsync(m_fd) != 0)
        return fail(errno);
    // The descriptor is given up whatever close returns, so neither fail nor the destructor closes
    // it again.
    const int closed = ::close(m_fd);
    m_fd = -1;
    return closed == 0 || fail(errno);
}

bool AtomicFile::rename(const QString& target) {
    if (m_fd >= 0 || m_done || m_error != 0)
        return false; // not flushed, or failed
    if (::rename(m_path.constData(), QFile::encodeName(target).constData()) != 0)
        return fail(errno);
    m_done = true;
    return true;
}

QByteArray AtomicFile::keep() {
    if (m_fd < 0)
        return {};
    const int closed = ::close(m_fd);
    m_fd = -1;
    if (closed != 0) {
        fail(errno);
        return {};
    }
    m_done = true;
    return m_path;
}

QString AtomicFile::errorString() const {
    return reasonOf(m_error);
}

bool isNoSpaceError(int error) {
    return error == ENOSPC || error == EDQUOT;
}

QString writeFileAtomically(const QString& path, const QByteArray& bytes, int permissions, int* errorOut) {
    AtomicFile file(AtomicFile::temporaryPathFor(path), permissions);
    if (file.write(bytes) && file.publish(path))
        return {};
    if (errorOut)
        *errorOut = file.error();
    return file.errorString();
}

QString copyFileAtomically(const QString& from, const QString& to, int permissions, int* errorOut,
                           bool* sourceUnreadable) {
    const auto failed = [&](int error, bool source) {
        if (errorOut)
            *errorOut = error;
        if (sourceUnreadable)
            *sourceUnreadable = source;
        return reasonOf(error);
    };
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return failed(errno, true);
    AtomicFile out(AtomicFile::temporaryPathFor(to), permissions);
    char buffer[1 << 16];
    while (out.isOpen()) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            ::close(in);
            return failed(error, true);
        }
        // A failed write leaves the descriptor at -1, so publish below returns false and the
        // write's own error is returned.
        if (n == 0 || !out.write(buffer, n))
            break;
    }
    ::close(in);
    if (out.publish(to))
        return {};
    return failed(out.error(), false);
}

QString syncFolder(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return reasonOf(errno);
    const int result = ::fsync(fd);
    // Saved first, since close may change errno.
    const int error = errno;
    ::close(fd);
    return result == 0 ? QString() : reasonOf(error);
}

} // namespace platform
