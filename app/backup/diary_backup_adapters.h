#pragma once
#include "repository/note.h"

#include <backup/dependencies/backup_adapters.h>

#include <functional>

namespace diary {

class AnalyticsService;
class NotesModel;
class NotificationsPlugin;

// An entry as the backup engine sees it.
class DiaryBackupItem : public backup::BackupItem {
public:
    explicit DiaryBackupItem(Note note)
        : m_note(std::move(note)) {}
    nlohmann::ordered_json toMap() const override { return m_note.toMap(); }
    QStringList imageNameList() const override { return m_note.imageNameList(); }
    const Note& note() const { return m_note; }

private:
    Note m_note;
};

class DiaryBackupItemBuilder : public backup::BackupItemBuilder {
public:
    backup::BackupItemPtr fromMap(const nlohmann::ordered_json& map) const override;
};

class DiaryBackupItemProvider : public backup::BackupItemProvider {
public:
    // `notes` gives the app's one entry model (looked up when first needed).
    explicit DiaryBackupItemProvider(std::function<NotesModel&()> notes)
        : m_notes(std::move(notes)) {}
    // Every entry: days in the index's order, each day's entries in their stored order.
    backup::BackupItemList items() const override;
    int dataVersion() const override { return 5; }
    // Restore replaces the diary, configure-backup merges into it.
    QCoro::Task<void> onCloudItemsLoaded(backup::BackupItemList items, backup::BackupAction action) override;

private:
    std::function<NotesModel&()> m_notes;
};

class DiaryBackupInternetConnection : public backup::InternetConnection {
public:
    QCoro::Task<bool> isConnected() override;
};

class DiaryBackupMediaHelper : public backup::MediaHelper {
public:
    QString getFileFromImage(const QString& name) const override;
    QCoro::Task<std::optional<QString>> onMediaFileReceived(QString path) override;
};

class DiaryBackupNotifications : public backup::BackupNotifications {
public:
    explicit DiaryBackupNotifications(std::function<NotificationsPlugin&()> plugin)
        : m_plugin(std::move(plugin)) {}
    void scheduleReminder(int hours, int minutes, int repeatPeriodInDays,
                          std::optional<QDateTime> scheduledDate) override;
    QCoro::Task<void> cancel() override;

private:
    std::function<NotificationsPlugin&()> m_plugin;
};

// Only the failure report is used by the engine so far; the screens' events join it.
class DiaryBackupAnalytics : public backup::BackupAnalytics {
public:
    explicit DiaryBackupAnalytics(std::function<AnalyticsService&()> analytics)
        : m_analytics(std::move(analytics)) {}
    void logException(std::exception_ptr error, const QString& stack) override;

private:
    std::function<AnalyticsService&()> m_analytics;
};

class DiaryBackupStrings : public backup::BackupLocalizationStrings {};
class DiaryBackupTheme : public backup::BackupTheme {};
class DiaryBackupToast : public backup::BackupToast {};
class DiaryBackupWidgets : public backup::BackupWidgets {};

} // namespace diary
