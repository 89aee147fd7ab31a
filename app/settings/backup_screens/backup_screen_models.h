#pragma once
#include "models/model_scope.h"

#include <backup/logic/backup_model.h>
#include <backup/ui/model/auto_backup_model.h>
#include <backup/ui/model/backup_reminder_model.h>

#include <QJSEngine>
#include <QtQml/qqml.h>

// The backup models as the backup screens see them: the ones the app root provides. Wrappers,
// because the backup library declares them without knowing the root.
namespace diary::qml {

struct BackupModelForeign {
    Q_GADGET
    QML_FOREIGN(backup::BackupModel)
    QML_NAMED_ELEMENT(BackupModel)
    QML_SINGLETON
public:
    static backup::BackupModel* create(QQmlEngine*, QJSEngine*) { return ModelScope::current().get<backup::BackupModel>(); }
};

struct AutoBackupModelForeign {
    Q_GADGET
    QML_FOREIGN(backup::AutoBackupModel)
    QML_NAMED_ELEMENT(AutoBackupModel)
    QML_SINGLETON
public:
    static backup::AutoBackupModel* create(QQmlEngine*, QJSEngine*)
    {
        return ModelScope::current().get<backup::AutoBackupModel>();
    }
};

struct BackupReminderModelForeign {
    Q_GADGET
    QML_FOREIGN(backup::BackupReminderModel)
    QML_NAMED_ELEMENT(BackupReminderModel)
    QML_SINGLETON
public:
    static backup::BackupReminderModel* create(QQmlEngine*, QJSEngine*)
    {
        return ModelScope::current().get<backup::BackupReminderModel>();
    }
};

} // namespace diary::qml
