/*
 * Gives states their analytics names, tells errors from the rest and turns a stored index back
 * into a state; the last two depend on the enum's order.
 */
#include "backup_process_state.h"

namespace backup {

QString analyticsName(BackupProcessState state) {
    switch (state) {
    case BackupProcessState::inProgress:
        return QStringLiteral("in_progress");
    case BackupProcessState::success:
        return QStringLiteral("success");
    case BackupProcessState::interrupted:
        return QStringLiteral("interrupted");
    case BackupProcessState::errorNoInternet:
        return QStringLiteral("internet");
    case BackupProcessState::errorNoSpace:
        return QStringLiteral("free_space");
    case BackupProcessState::errorUnknown:
        return QStringLiteral("unknown");
    case BackupProcessState::errorFileNotFound:
        return QStringLiteral("file_not_found");
    case BackupProcessState::errorICloudConnectionOrPermission:
        return QStringLiteral("icloud_connection_or_permission");
    }
    return {};
}

bool isError(BackupProcessState state) {
    // Everything from errorNoInternet (3) onwards is an error, so interrupted (2) is not. A new
    // state must be placed on the right side of that line.
    return indexOf(state) >= indexOf(BackupProcessState::errorNoInternet);
}

std::optional<BackupProcessState> backupProcessStateAt(qint64 index) {
    // Checked at full 64-bit width before the cast: 7 is the last index accepted, while -1 and 8
    // give none.
    if (index < 0 || index >= backupProcessStateCount)
        return std::nullopt;
    return static_cast<BackupProcessState>(index);
}

} // namespace backup
