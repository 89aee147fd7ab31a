#include "diary_backup_dependencies.h"

#include "diary_operation_logger.h"
#include "plugin/notifications_plugin.h"
#include "repository/notes_model.h"
#include "service/analytics_service.h"

namespace diary {

DiaryBackupDependencies::DiaryBackupDependencies(NotesModel& notes, NotificationsPlugin& notifications,
                                                 AnalyticsService& analytics)
    : m_analytics(analytics)
    , m_provider(notes)
    , m_notifications(notifications)
{
}

DiaryBackupDependencies::DiaryBackupDependencies()
    : DiaryBackupDependencies(NotesModel::instance(), NotificationsPlugin::instance(), AnalyticsService::instance())
{
}

std::unique_ptr<backup::BackupOperationLogger> DiaryBackupDependencies::createLogger(const QString& tag)
{
    return std::make_unique<DiaryOperationLogger>(tag);
}

} // namespace diary
