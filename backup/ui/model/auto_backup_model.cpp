#include "auto_backup_model.h"

#include "switch_write.h"

#include <backup/logic/base/backup_preferences.h>

#include <QPointer>

namespace backup {

void AutoBackupModel::init() {
    m_enabled = preferences::getBool(QString::fromLatin1(enabledKey), false);
}

QCoro::Task<void> AutoBackupModel::setAutoBackupEnabled(bool value) {
    const bool before = m_enabled;
    m_enabled = value;
    Q_EMIT changed();
    const QString key = QString::fromLatin1(enabledKey);
    // Not stored: the switch shows the stored value again, unless it was changed meanwhile.
    auto goBack = [self = QPointer(this), value, before] {
        if (!self || self->m_enabled != value)
            return false;
        self->m_enabled = before;
        Q_EMIT self->changed();
        return true;
    };
    return followSwitchWrite(preferences::setBool(key, value), key, before, std::move(goBack));
}

} // namespace backup

#include "moc_auto_backup_model.cpp"
