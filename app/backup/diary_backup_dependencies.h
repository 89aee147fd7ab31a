#pragma once
#include <backup/dependencies/backup_dependencies.h>

namespace diary {

// The app's side of the backup engine's dependencies.
class DiaryBackupDependencies : public backup::BackupDependencies {
public:
    QString mainRoute() const override { return QStringLiteral("/main"); }
};

} // namespace diary
