#pragma once
#include "backup_flows.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqml.h>
#include <memory>

namespace backup {

// The restore-data screen: the backups in the cloud, newest first; a tap restores one after two
// confirmations. QML sets the three models from the view tree, then calls `opened`.
class RestoreDataScreenController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* backupModel READ backupModel WRITE setBackupModel NOTIFY modelsChanged)
    Q_PROPERTY(QObject* autoBackupModel READ autoBackupModel WRITE setAutoBackupModel NOTIFY modelsChanged)
    Q_PROPERTY(QObject* reminderModel READ reminderModel WRITE setReminderModel NOTIFY modelsChanged)
    // One {"title", "description"} per backup shown.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
public:
    explicit RestoreDataScreenController(QObject* parent = nullptr);

    // Defined where the models' classes are complete (a QPointer converts only then).
    QObject* backupModel() const;
    QObject* autoBackupModel() const;
    QObject* reminderModel() const;
    void setBackupModel(QObject* model);
    void setAutoBackupModel(QObject* model);
    void setReminderModel(QObject* model);

    QVariantList rows() const;
    const std::vector<BackupInfo>& shownList() const { return m_shown; }

    // The stored list at once, then a silent refresh when online.
    Q_INVOKABLE void opened();
    // The header's refresh action, under its progress dialog.
    Q_INVOKABLE void refreshTapped();
    Q_INVOKABLE void rowTapped(int index);
    Q_INVOKABLE void removed() { m_isShown = false; }

    // "Today, " when made today, then "d MMM, y, hh:mm a" (12-hour clock) or "d MMM, y, HH:mm".
    static QString formatTitle(const BackupInfo& info, const QDateTime& now);
    // "< 1KB" below 2048 bytes, whole units of 2048 bytes as KB, of 2,097,152 bytes as MB.
    static QString formatSize(qint64 sizeBytes);
    static QString formatDescription(const BackupInfo& info);

Q_SIGNALS:
    void modelsChanged();
    void rowsChanged();

private:
    void show(const std::vector<BackupInfo>& list);
    QCoro::Task<void> updateBackupInfoListSilently();
    QCoro::Task<void> updateBackupInfoList();
    RestoreDialogService& dialogService();

    BackupModels m_models;
    std::vector<BackupInfo> m_shown;
    std::shared_ptr<RestoreDialogService> m_dialogService;
    bool m_isShown = true;
};

} // namespace backup
