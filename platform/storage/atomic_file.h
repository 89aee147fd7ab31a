#pragma once
#include "platform_export.h"

#include <QByteArray>
#include <QString>

namespace platform {

// Writes `bytes` to `path` whole or not at all: a hidden temporary file in the same folder,
// flushed to disk, then renamed over `path` (created with `permissions`, e.g. 0600). Empty when
// written; else the system's reason ("No space left on device"), and `path` is as it was.
// `error`, when given, receives the system's error number of a failure.
PLATFORM_EXPORT QString writeFileAtomically(const QString& path, const QByteArray& bytes, int permissions = 0600,
                                            int* error = nullptr);
// Whether a system error number means the file system had no room (full, or over quota).
PLATFORM_EXPORT bool isNoSpaceError(int error);

// Puts the folder's names (files made or renamed in it) on disk: after many files, once for
// all of them. Empty when done; else the system's reason.
PLATFORM_EXPORT QString syncFolder(const QString& folder);

} // namespace platform
