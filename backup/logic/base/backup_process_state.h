#pragma once
#include <QString>
#include <optional>

namespace backup {

// The state of backup operations; the index is what "autoBackupError" stores.
enum class BackupProcessState {
    inProgress,
    success,
    interrupted,
    errorNoInternet,
    errorNoSpace,
    errorUnknown,
    errorFileNotFound,
    errorICloudConnectionOrPermission,
};

inline constexpr int backupProcessStateCount = 8;

// The "error" parameter of the processing-error event.
QString analyticsName(BackupProcessState state);
bool isError(BackupProcessState state);
inline int indexOf(BackupProcessState state) {
    return static_cast<int>(state);
}
// None for an index out of range.
std::optional<BackupProcessState> backupProcessStateAt(qint64 index);

} // namespace backup
