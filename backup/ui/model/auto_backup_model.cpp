#include "auto_backup_model.h"

#include <backup/logic/base/backup_preferences.h>

namespace backup {

void AutoBackupModel::init() { m_enabled = preferences::getBool(QString::fromLatin1(enabledKey), false); }

} // namespace backup
