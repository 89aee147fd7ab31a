#include "diary_backup_dependencies.h"

#include "diary_operation_logger.h"
#include "host_channels/notifications_plugin.h"
#include "repository/notes_model.h"
#include "service/analytics_service.h"

namespace diary {

DiaryBackupDependencies::DiaryBackupDependencies(NotesModel& notes, NotificationsPlugin& notifications,
                                                 AnalyticsService& analytics)
    : m_analytics([&analytics]() -> AnalyticsService& { return analytics; })
    , m_provider([&notes]() -> NotesModel& { return notes; })
    , m_notifications([&notifications]() -> NotificationsPlugin& { return notifications; }) {}

// The process-wide objects are looked up when first used: building this object must not
// create the entry model before its services are registered.
DiaryBackupDependencies::DiaryBackupDependencies()
    : m_analytics([]() -> AnalyticsService& { return AnalyticsService::instance(); })
    , m_provider([]() -> NotesModel& { return NotesModel::instance(); })
    , m_notifications([]() -> NotificationsPlugin& { return NotificationsPlugin::instance(); }) {}

std::unique_ptr<backup::BackupOperationLogger> DiaryBackupDependencies::createLogger(const QString& tag) {
    return std::make_unique<DiaryOperationLogger>(tag);
}

} // namespace diary
