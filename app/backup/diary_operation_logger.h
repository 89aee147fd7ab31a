#pragma once
#include <backup/dependencies/backup_operation_logger.h>

namespace diary {

// The engine's operation log, written to the app's logger.
class DiaryOperationLogger : public backup::BackupOperationLogger {
public:
    using BackupOperationLogger::BackupOperationLogger;
    void info(const QString& line) override;
    void error(const QString& line, const QString& errorText) override;
};

} // namespace diary
