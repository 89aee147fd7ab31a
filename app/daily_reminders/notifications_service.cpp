/*
 * Fans one reset or reschedule request out to the daily scheduler, the themes model and a backup
 * hook, in that order. The scheduler comes from the service locator, the themes model from the
 * caller's scope, and the hook from static functions that another package assigns.
 */
#include "notifications_service.h"

#include "daily_notification_scheduler.h"
#include "themes_reminder_model.h"
#include "ui/di/model_scope.h"

#include <async/spawn.h>
#include <locator/service_locator.h>

namespace diary {

std::function<void(ModelScope&)> NotificationsService::resetBackupReminder;
std::function<void(ModelScope&)> NotificationsService::rescheduleBackupReminder;

namespace {
// The root's themes reminder model, while the root provides one.
ThemesReminderModel* themesReminderModel(ModelScope& context)
{
    // Null when the scope lacks the model, which callers must test.
    return context.has<ThemesReminderModel>() ? context.get<ThemesReminderModel>() : nullptr;
}
} // namespace

void NotificationsService::resetAllReminders(ModelScope& context)
{
    platform::ServiceLocator::instance().get<DailyNotificationScheduler>()->reset();
    if (auto* themes = themesReminderModel(context))
        platform::spawn(themes->reset());
    // An empty std::function throws when called, so an unset hook is skipped.
    if (resetBackupReminder)
        platform::guarded([&] { resetBackupReminder(context); });
}

void NotificationsService::rescheduleAllReminders(ModelScope& context)
{
    platform::spawn(platform::ServiceLocator::instance().get<DailyNotificationScheduler>()->reschedule(context));
    if (auto* themes = themesReminderModel(context))
        platform::spawn(themes->reschedule(context));
    if (rescheduleBackupReminder)
        platform::guarded([&] { rescheduleBackupReminder(context); });
}

} // namespace diary
