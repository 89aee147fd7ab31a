/*
 * Keeps the reminder settings in memory and writes each change to the preferences. Reads are
 * answered from the fields, so init has to run before they reflect the stored values; until then
 * the defaults apply.
 */
#include "daily_reminder_storage.h"

#include "service/preference_keys.h"
#include "service/preferences_service.h"
#include <async/on_failure.h>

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

QCoro::Task<void> DailyReminderStorage::setIsReminderEnabled(bool value)
{
    // The field changes before the write starts, so a rebuild begun right after this call already
    // sees the new value.
    m_isReminderEnabled = value;
    return followStore(m_prefs->setBool(prefs::dailyLoggingReminderEnabled.key(), value));
}

QCoro::Task<void> DailyReminderStorage::setReminderHour(int value)
{
    m_reminderHour = value;
    return followStore(m_prefs->setInt(prefs::dailyLoggingReminderHours.key(), value));
}

QCoro::Task<void> DailyReminderStorage::setReminderMinute(int value)
{
    m_reminderMinute = value;
    return followStore(m_prefs->setInt(prefs::dailyLoggingReminderMinutes.key(), value));
}

QCoro::Task<void> DailyReminderStorage::followStore(QCoro::Task<void> write)
{
    // Not stored: the store holds what its file holds again, and the fields follow it.
    return platform::onFailure(std::move(write), [self = weak_from_this()] {
        if (auto storage = self.lock())
            storage->init();
    });
}

} // namespace diary
