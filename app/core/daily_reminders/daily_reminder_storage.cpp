#include "daily_reminder_storage.h"

#include "service/preference_keys.h"
#include "service/preferences_service.h"

#include <async/spawn.h>
#include <locator/service_locator.h>

namespace diary {

DailyReminderStorage::DailyReminderStorage()
    : DailyReminderStorage(platform::ServiceLocator::instance().get<PreferencesService>())
{
}

DailyReminderStorage::DailyReminderStorage(std::shared_ptr<PreferencesService> prefs)
    : m_prefs(std::move(prefs))
{
}

void DailyReminderStorage::init()
{
    m_isReminderEnabled = read(*m_prefs, prefs::dailyLoggingReminderEnabled);
    m_reminderHour = int(read(*m_prefs, prefs::dailyLoggingReminderHours));
    m_reminderMinute = int(read(*m_prefs, prefs::dailyLoggingReminderMinutes));
}

void DailyReminderStorage::setIsReminderEnabled(bool value)
{
    m_isReminderEnabled = value;
    platform::spawn(m_prefs->setBool(prefs::dailyLoggingReminderEnabled.key(), value));
}

void DailyReminderStorage::setReminderHour(int value)
{
    m_reminderHour = value;
    platform::spawn(m_prefs->setInt(prefs::dailyLoggingReminderHours.key(), value));
}

void DailyReminderStorage::setReminderMinute(int value)
{
    m_reminderMinute = value;
    platform::spawn(m_prefs->setInt(prefs::dailyLoggingReminderMinutes.key(), value));
}

} // namespace diary
