#include "daily_reminder_storage.h"

#include "service/preference_keys.h"
#include "service/preferences_service.h"
#include "service/write_or_restore.h"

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
    m_isReminderEnabled = value;
    return followStore(weak_from_this(), writeOrRestore(m_prefs, prefs::dailyLoggingReminderEnabled.key(), value));
}

QCoro::Task<void> DailyReminderStorage::setReminderHour(int value)
{
    m_reminderHour = value;
    return followStore(weak_from_this(),
                       writeOrRestore(m_prefs, prefs::dailyLoggingReminderHours.key(), qint64(value)));
}

QCoro::Task<void> DailyReminderStorage::setReminderMinute(int value)
{
    m_reminderMinute = value;
    return followStore(weak_from_this(),
                       writeOrRestore(m_prefs, prefs::dailyLoggingReminderMinutes.key(), qint64(value)));
}

QCoro::Task<void> DailyReminderStorage::followStore(std::weak_ptr<DailyReminderStorage> self,
                                                    QCoro::Task<void> write)
{
    std::exception_ptr failure;
    try {
        co_await std::move(write);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    // The key is back to what the file holds: the fields follow it.
    if (auto storage = self.lock())
        storage->init();
    std::rethrow_exception(failure);
}

} // namespace diary
