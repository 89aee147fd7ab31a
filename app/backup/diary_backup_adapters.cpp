#include "diary_backup_adapters.h"

#include "daily_reminders/reminder_notifications.h"
#include "plugin/notifications_plugin.h"
#include "repository/notes_model.h"
#include "service/analytics_service.h"
#include "service/internet_connection_service.h"
#include "util/image_helper.h"

#include <async/spawn.h>

namespace diary {
namespace {
// The backup reminder's notification id.
constexpr int backupReminderId = 40;

QList<Note> notesOf(const backup::BackupItemList& items) {
    QList<Note> notes;
    notes.reserve(qsizetype(items.size()));
    for (const auto& item : items) {
        if (const auto* entry = dynamic_cast<const DiaryBackupItem*>(item.get()))
            notes << entry->note();
        else
            notes << Note::fromMap(item->toMap());
    }
    return notes;
}
} // namespace

backup::BackupItemPtr DiaryBackupItemBuilder::fromMap(const nlohmann::ordered_json& map) const {
    return std::make_shared<DiaryBackupItem>(Note::fromMap(map));
}

backup::BackupItemList DiaryBackupItemProvider::items() const {
    backup::BackupItemList items;
    for (const Note& note : m_notes().notesExpanded())
        items.push_back(std::make_shared<DiaryBackupItem>(note));
    return items;
}

QCoro::Task<void> DiaryBackupItemProvider::onCloudItemsLoaded(backup::BackupItemList items,
                                                              backup::BackupAction action) {
    QList<Note> notes = notesOf(items);
    if (action == backup::BackupAction::restoreData)
        co_await m_notes().replaceWith(std::move(notes));
    else
        co_await m_notes().mergeWith(std::move(notes));
}

QCoro::Task<bool> DiaryBackupInternetConnection::isConnected() {
    return InternetConnectionService::isConnected();
}

QString DiaryBackupMediaHelper::getFileFromImage(const QString& name) const {
    return ImageHelper::getImagePath(name);
}

QCoro::Task<std::optional<QString>> DiaryBackupMediaHelper::onMediaFileReceived(QString path) {
    return ImageHelper::createThumbnail(std::move(path));
}

void DiaryBackupNotifications::scheduleReminder(int hours, int minutes, int repeatPeriodInDays,
                                                std::optional<QDateTime> scheduledDate) {
    BackupReminder::Options options;
    options.hours = hours;
    options.minutes = minutes;
    options.repeatPeriod = repeatPeriodInDays;
    options.scheduledDate = std::move(scheduledDate);
    platform::spawn(m_plugin().scheduleReminder(BackupReminder(options)));
}

QCoro::Task<void> DiaryBackupNotifications::cancel() {
    return m_plugin().cancelReminderById(backupReminderId);
}

void DiaryBackupAnalytics::logException(std::exception_ptr error, const QString& stack) {
    platform::spawn(m_analytics().logException(std::move(error), stack.toStdString()));
}

} // namespace diary
