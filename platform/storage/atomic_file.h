#pragma once
#include "platform_export.h"

#include <QByteArray>
#include <QString>

namespace platform {

// The one way the app writes a file: every file is written under a hidden temporary name in its
// target's folder, each write checked, flushed to disk, then renamed over the target. On any
// failure the target is as it was and the temporary file is gone.
class PLATFORM_EXPORT AtomicFile {
public:
    // Makes a new file at `temporaryPath` (which must not exist) with `permissions`, e.g. 0600.
    explicit AtomicFile(const QString& temporaryPath, int permissions = 0600);
    ~AtomicFile(); // removes the file unless it was published or kept
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // A hidden name beside `target`, new at each call.
    static QString temporaryPathFor(const QString& target);

    bool isOpen() const { return m_fd >= 0; }
    // False when not every byte was written (error() says why); the file is then unusable.
    bool write(const char* data, qint64 size);
    bool write(const QByteArray& bytes) { return write(bytes.constData(), bytes.size()); }
    qint64 written() const { return m_written; }
    // Puts the bytes on disk and closes the file.
    bool flush();
    // Gives the flushed file the name `target`.
    bool rename(const QString& target);
    bool publish(const QString& target) { return flush() && rename(target); }
    // Closes the file unflushed and hands it over under its hidden name, for the caller to flush
    // (e.g. one sync of the disk for many files) and rename or remove.
    QByteArray keep();

    // The system's error number of the first failure, and its text.
    int error() const { return m_error; }
    QString errorString() const;

private:
    bool fail(int error);

    QByteArray m_path;
    int m_fd = -1;
    int m_error = 0;
    qint64 m_written = 0;
    bool m_done = false;
};

// Writes `bytes` to `path` whole or not at all (AtomicFile), created with `permissions`. Empty
// when written; else the system's reason ("No space left on device"), and `path` is as it was.
// `error`, when given, receives the system's error number of a failure.
PLATFORM_EXPORT QString writeFileAtomically(const QString& path, const QByteArray& bytes, int permissions = 0600,
                                            int* error = nullptr);
// Copies the file `from` to `to` as writeFileAtomically writes. Empty when copied; else the
// reason, `to` as it was, and `sourceUnreadable` set when it was `from` that could not be read.
PLATFORM_EXPORT QString copyFileAtomically(const QString& from, const QString& to, int permissions = 0600,
                                           int* error = nullptr, bool* sourceUnreadable = nullptr);
// Whether a system error number means the file system had no room (full, or over quota).
PLATFORM_EXPORT bool isNoSpaceError(int error);

// Puts the folder's names (files made or renamed in it) on disk: after many files, once for
// all of them. Empty when done; else the system's reason.
PLATFORM_EXPORT QString syncFolder(const QString& folder);

} // namespace platform
