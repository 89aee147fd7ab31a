/*
 * Owns the adapters that the backup engine asks for and hands them out by reference, so the engine
 * may use them only while this object lives. The analytics, item provider and notification
 * adapters reach app objects through accessors given at construction; the other adapters are
 * default-built.
 */
#pragma once
#include "diary_backup_adapters.h"

#include <backup/dependencies/backup_dependencies.h>

namespace diary {

// The app's side of the backup engine's dependencies.
class DiaryBackupDependencies : public backup::BackupDependencies {
public:
    // The three objects are kept by reference and not copied, so they must outlive this one.
    DiaryBackupDependencies(NotesModel& notes, NotificationsPlugin& notifications,
                            AnalyticsService& analytics);
    // Over the process-wide app objects (the start-up of today's layout).
    DiaryBackupDependencies();

    QString mainRouteName() const override { return QStringLiteral("/main"); }
    backup::BackupAnalytics& analytics() override { return m_analytics; }
    backup::InternetConnection& internetConnection() override { return m_internet; }
    backup::MediaHelper& mediaHelper() override { return m_media; }
    backup::BackupItemBuilder& itemBuilder() override { return m_builder; }
    backup::BackupItemProvider& itemProvider() override { return m_provider; }
    backup::BackupLocalizationStrings& strings() override { return m_strings; }
    backup::BackupTheme& theme() override { return m_theme; }
    backup::BackupToast& toast() override { return m_toast; }
    backup::BackupWidgets& widgets() override { return m_widgets; }
    backup::BackupNotifications& notifications() override { return m_notifications; }
    // Unlike the getters above, this makes a new logger on each call, and the caller owns it.
    std::unique_ptr<backup::BackupOperationLogger> createLogger(const QString& tag) override;

private:
    DiaryBackupAnalytics m_analytics;
    DiaryBackupInternetConnection m_internet;
    DiaryBackupMediaHelper m_media;
    DiaryBackupItemBuilder m_builder;
    DiaryBackupItemProvider m_provider;
    DiaryBackupStrings m_strings;
    DiaryBackupTheme m_theme;
    DiaryBackupToast m_toast;
    DiaryBackupWidgets m_widgets;
    DiaryBackupNotifications m_notifications;
};

} // namespace diary
