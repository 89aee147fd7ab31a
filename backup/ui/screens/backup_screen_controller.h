#pragma once
#include "backup_flows.h"

#include <QObject>
#include <QtQml/qqml.h>

namespace backup {

// The backup screen: the backup card, the automatic-backup switch, the reminder row while
// automatic backup is off, and the restore row. QML sets the three models from the view tree.
class BackupScreenController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* backupModel READ backupModel WRITE setBackupModel NOTIFY modelsChanged)
    Q_PROPERTY(QObject* autoBackupModel READ autoBackupModel WRITE setAutoBackupModel NOTIFY modelsChanged)
    Q_PROPERTY(QObject* reminderModel READ reminderModel WRITE setReminderModel NOTIFY modelsChanged)
    Q_PROPERTY(QString cardDescription READ cardDescription NOTIFY changed)
    Q_PROPERTY(bool autoBackupEnabled READ autoBackupEnabled NOTIFY changed)
    Q_PROPERTY(bool reminderRowVisible READ reminderRowVisible NOTIFY changed)
    Q_PROPERTY(QString reminderDescription READ reminderDescription NOTIFY changed)
public:
    explicit BackupScreenController(QObject* parent = nullptr);

    QObject* backupModel() const;
    QObject* autoBackupModel() const;
    QObject* reminderModel() const;
    void setBackupModel(QObject* model);
    void setAutoBackupModel(QObject* model);
    void setReminderModel(QObject* model);
    const BackupModels& models() const { return m_models; }

    // "Last sync: " with "Today" or the date and time, or the invitation when never synced.
    QString cardDescription() const;
    bool autoBackupEnabled() const;
    bool reminderRowVisible() const { return !autoBackupEnabled(); }
    // "Every 7 days at 9:00 AM" while the reminder is on, else the text of the off state.
    QString reminderDescription() const;

    Q_INVOKABLE void backUpTapped();
    Q_INVOKABLE void setAutoBackupEnabled(bool value);
    Q_INVOKABLE void reminderTapped();
    Q_INVOKABLE void restoreTapped();
    // The header's back control: closes the screen, or opens the main route in its place when
    // the screen is the first route (opened from the reminder notification).
    Q_INVOKABLE void backTapped();
    // The page left the navigator.
    Q_INVOKABLE void removed() { m_shown = false; }

Q_SIGNALS:
    void modelsChanged();
    void changed();

private:
    void follow(QObject* model);

    BackupModels m_models;
    bool m_shown = true;
};

} // namespace backup
