/*
 * Keeps the one-time themes reminder in step with the stored default theme. Rescheduling cancels
 * the pending reminder first, then asks the settings model whether the default was stored just
 * now, and schedules again on a yes.
 */
#include "themes_reminder_model.h"

#include "host_channels/notifications_plugin.h"
#include "reminder_notifications.h"
#include "service/user_name_field.h"
#include "models/model_scope.h"
#include "models/settings_model.h"

#include <QPointer>
#include <locator/service_locator.h>

namespace diary {

ThemesReminderModel::ThemesReminderModel(QObject* parent)
    : ThemesReminderModel(platform::ServiceLocator::instance().get<UserNameField>(),
                          platform::ServiceLocator::instance().get<NotificationsPlugin>(), parent)
{
}

ThemesReminderModel::ThemesReminderModel(std::shared_ptr<UserNameField> userName,
                                         std::shared_ptr<NotificationsPlugin> plugin, QObject* parent)
    : QObject(parent)
    , m_userName(std::move(userName))
    , m_plugin(std::move(plugin))
{
}

QCoro::Task<void> ThemesReminderModel::cancelReminder() { return m_plugin->cancelReminderById(reminderId); }

QCoro::Task<void> ThemesReminderModel::reschedule(ModelScope& context)
{
    // Local shared copies keep both services alive if this model is destroyed while the coroutine
    // is suspended.
    auto plugin = m_plugin;
    auto userName = m_userName;
    // Fetched before the first suspension, as `context` is a reference; the QPointer turns null if
    // the model dies meanwhile, hence the check after the await.
    QPointer<SettingsModel> settings = context.get<SettingsModel>();
    co_await plugin->cancelReminderById(reminderId);
    // Only the first call stores the default theme; later calls just cancel.
    if (!settings || !co_await settings->setDefaultThemeIfNeeded())
        co_return;
    co_await plugin->scheduleReminder(ThemesReminder(userName->value(), {.hours = 12}));
}

QCoro::Task<void> ThemesReminderModel::reset() { return cancelReminder(); }

} // namespace diary

#include "moc_themes_reminder_model.cpp"
