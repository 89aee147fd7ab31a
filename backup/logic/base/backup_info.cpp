/*
 * Converts a backup's four numbers to its name and back, giving no value when one of them does not
 * parse.
 */
#include "backup_info.h"

#include <QStringList>

namespace backup {

std::optional<BackupInfo> BackupInfo::fromString(const QString& name) {
    const QStringList parts = name.split(u'_');
    if (parts.size() < 4)
        return std::nullopt;
    qint64 numbers[4];
    for (int i = 0; i < 4; ++i) {
        const QString& part = parts[i];
        // Decimal digits with an optional sign, as a plain integer parse takes them.
        bool ok = !part.isEmpty() && !part.front().isSpace() && !part.back().isSpace();
        // toLongLong would skip surrounding spaces, hence the check before it; it clears ok on
        // overflow. "17_3__1" fails at its empty third part.
        numbers[i] = ok ? part.toLongLong(&ok, 10) : 0;
        if (!ok)
            return std::nullopt;
    }
    return BackupInfo{numbers[0], numbers[1], numbers[2], numbers[3]};
}

QString BackupInfo::toString() const {
    return QStringLiteral("%1_%2_%3_%4").arg(createdMs).arg(noteCount).arg(sizeBytes).arg(dataVersion);
}

} // namespace backup
