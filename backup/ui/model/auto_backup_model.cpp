#include "auto_backup_model.h"

#include <backup/logic/base/backup_preferences.h>

namespace backup {

void AutoBackupModel::init() {
    m_enabled = preferences::getBool(QString::fromLatin1(enabledKey), false);
}

QCoro::Task<void> AutoBackupModel::setAutoBackupEnabled(bool value) {
    m_enabled = value;
    Q_EMIT changed();
    return preferences::setBool(QString::fromLatin1(enabledKey), value);
}

} // namespace backup

#include "moc_auto_backup_model.cpp"
