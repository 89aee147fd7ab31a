#pragma once
#include <QDateTime>
#include <QString>
#include <optional>

namespace backup {

// One backup in the cloud container, named by its four numbers:
// "<createdMs>_<noteCount>_<sizeBytes>_<dataVersion>".
struct BackupInfo {
    qint64 createdMs = 0;
    qint64 noteCount = 0;
    qint64 sizeBytes = 0;
    qint64 dataVersion = 0;

    // The first four "_"-separated parts as decimal numbers; further parts are ignored.
    static std::optional<BackupInfo> fromString(const QString& name);
    QString toString() const;

    QDateTime dateTime() const { return QDateTime::fromMSecsSinceEpoch(createdMs, Qt::LocalTime); }
    int compareTo(const BackupInfo& other) const {
        return createdMs < other.createdMs ? -1 : createdMs > other.createdMs;
    }
    bool operator==(const BackupInfo&) const = default;
};

} // namespace backup
