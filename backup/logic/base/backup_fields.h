#pragma once
#include <backup/logic/base/backup_info.h>
#include <backup/logic/base/backup_process_state.h>

#include <QCoroTask>
#include <QDateTime>
#include <memory>
#include <optional>
#include <vector>

namespace platform {
class Clock;
}

namespace backup {

// Each field changes its value at once; the store write follows.

// "lastSyncTime": milliseconds since the epoch, 0 for none.
class BackupLastSyncTimeField {
public:
    static constexpr const char* key = "lastSyncTime";
    explicit BackupLastSyncTimeField(std::shared_ptr<platform::Clock> clock);

    const std::optional<QDateTime>& value() const { return m_value; }
    void loadFromPreferences();
    QCoro::Task<void> update();
    QCoro::Task<void> clear();

private:
    std::shared_ptr<platform::Clock> m_clock;
    std::optional<QDateTime> m_value;
};

// "autoBackupError": the stored state's index, -1 for none.
class AutoBackupErrorField {
public:
    static constexpr const char* key = "autoBackupError";

    const std::optional<BackupProcessState>& value() const { return m_value; }
    void loadFromPreferences();
    QCoro::Task<void> update(BackupProcessState state);
    QCoro::Task<void> clear();

private:
    std::optional<BackupProcessState> m_value;
};

// "backupInfoList": the names of the backups known from the cloud, newest first.
class CachedBackupInfoListField {
public:
    static constexpr const char* key = "backupInfoList";

    const std::vector<BackupInfo>& value() const { return m_value; }
    // Replaces the list and stores it (the write is not awaited).
    void setValue(std::vector<BackupInfo> backups);
    // Appends the stored backups; names that do not parse are dropped.
    void loadFromPreferences();
    QCoro::Task<void> clear();

private:
    std::vector<BackupInfo> m_value;
};

// The state of backup operations, in memory only.
class BackupProcessStateField {
public:
    BackupProcessState value() const { return m_value; }
    // `noSpaceFolder`: where the disk is full, for `errorNoSpace`.
    void setValue(BackupProcessState state, QString noSpaceFolder = {}) {
        m_value = state;
        m_noSpaceFolder = std::move(noSpaceFolder);
    }
    const QString& noSpaceFolder() const { return m_noSpaceFolder; }

private:
    BackupProcessState m_value = BackupProcessState::success;
    QString m_noSpaceFolder;
};

} // namespace backup
