#pragma once
#include "platform_export.h"

#include <QByteArray>
#include <QString>

namespace platform {

// Writes `bytes` to `path` whole or not at all: a hidden temporary file in the same folder,
// flushed to disk, then renamed over `path` (created with `permissions`, e.g. 0600). Empty when
// written; else the system's reason ("No space left on device"), and `path` is as it was.
PLATFORM_EXPORT QString writeFileAtomically(const QString& path, const QByteArray& bytes, int permissions = 0600);

} // namespace platform
