#include "auto_backup_model.h"

#include <backup/logic/base/backup_preferences.h>

#include <QPointer>
#include <async/on_failure.h>

namespace backup {

void AutoBackupModel::init() {
    m_enabled = preferences::getBool(QString::fromLatin1(enabledKey), false);
}

QCoro::Task<void> AutoBackupModel::setAutoBackupEnabled(bool value) {
    m_enabled = value;
    Q_EMIT changed();
    // Not stored: the store holds what its file holds again, and the switch shows that.
    return platform::onFailure(preferences::setBool(QString::fromLatin1(enabledKey), value), [self = QPointer(this)] {
        if (self) {
            self->init();
            Q_EMIT self->changed();
        }
    });
}

} // namespace backup

#include "moc_auto_backup_model.cpp"
