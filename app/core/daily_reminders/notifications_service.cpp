/*
 * Passes one reset or rebuild request on to the daily, themes and backup reminders. The daily
 * scheduler comes from the service locator, while the other models come from the given scope and
 * are skipped when it lacks them. The plain variants spawn their work and return at once; the
 * awaited one runs the resets one after another.
 */
#include "notifications_service.h"

#include "daily_notification_scheduler.h"
#include "themes_reminder_model.h"
#include "models/model_scope.h"

#include <async/spawn.h>
#include <backup/ui/model/auto_backup_model.h>
#include <backup/ui/model/backup_reminder_model.h>
#include <locator/service_locator.h>

namespace diary {

namespace {
// The root's themes reminder model, while the root provides one.
ThemesReminderModel* themesReminderModel(ModelScope& context)
{
    return context.has<ThemesReminderModel>() ? context.get<ThemesReminderModel>() : nullptr;
}
} // namespace

void NotificationsService::resetAllReminders(ModelScope& context)
{
    // Not wrapped in spawn like the two below, because this reset returns nothing and spawns its
    // own task.
    platform::ServiceLocator::instance().get<DailyNotificationScheduler>()->reset();
    if (auto* themes = themesReminderModel(context))
        platform::spawn(themes->reset());
    if (context.has<backup::BackupReminderModel>())
        platform::spawn(context.get<backup::BackupReminderModel>()->reset());
}

QCoro::Task<void> NotificationsService::resetAllRemindersAwaited(ModelScope& context)
{
    // Holds the first exception until all kinds have been tried. If the daily and backup resets
    // both fail, themes is still reset and the daily failure is the one thrown.
    std::exception_ptr failure;
    try {
        // The call itself stands inside the try, so an exception thrown before there is a task to
        // await is caught as well.
        auto resetting = platform::ServiceLocator::instance().get<DailyNotificationScheduler>()->resetAwaited();
        co_await std::move(resetting);
    } catch (...) {
        failure = std::current_exception();
    }
    // Looked up after the daily reset has finished, so it reflects what the scope provides at that
    // time.
    if (auto* themes = themesReminderModel(context)) {
        try {
            auto resetting = themes->reset();
            co_await std::move(resetting);
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (context.has<backup::BackupReminderModel>()) {
        try {
            auto resetting = context.get<backup::BackupReminderModel>()->reset();
            co_await std::move(resetting);
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

void NotificationsService::rescheduleAllReminders(ModelScope& context)
{
    // The daily scheduler checks its own switch, so a rebuild does not turn on a reminder the user
    // has off.
    platform::spawn(platform::ServiceLocator::instance().get<DailyNotificationScheduler>()->reschedule(context));
    if (auto* themes = themesReminderModel(context))
        platform::spawn(themes->reschedule(context));
    // The backup reminder runs only while automatic backup is off.
    if (context.has<backup::BackupReminderModel>() && context.has<backup::AutoBackupModel>())
        platform::spawn(context.get<backup::BackupReminderModel>()->rescheduleBackupReminderIfNeeded(
            context.get<backup::AutoBackupModel>()->isAutoBackupEnabled()));
}

} // namespace diary
