/*
 * Lets views read and change the daily reminder settings, which live in the shared storage and not
 * in the model. A change runs in a fixed order: update the storage, start the rebuild, notify the
 * views, then follow the writes in the background. If a write fails, the rebuild and the
 * notification run a second time with the values the storage then holds.
 */
#include "daily_reminder_model.h"

#include "daily_notification_scheduler.h"
#include "daily_reminder_storage.h"

#include <async/spawn.h>
#include <locator/service_locator.h>

namespace diary {

DailyReminderModel::DailyReminderModel(QObject* parent)
    : DailyReminderModel(platform::ServiceLocator::instance().get<DailyNotificationScheduler>(),
                         platform::ServiceLocator::instance().get<DailyReminderStorage>(), parent)
{
}

DailyReminderModel::DailyReminderModel(std::shared_ptr<DailyNotificationScheduler> scheduler,
                                       std::shared_ptr<DailyReminderStorage> storage, QObject* parent)
    : QObject(parent)
    , m_scheduler(std::move(scheduler))
    , m_storage(std::move(storage))
{
}

bool DailyReminderModel::isReminderEnabled() const { return m_storage->isReminderEnabled(); }
int DailyReminderModel::reminderHour() const { return m_storage->reminderHour(); }
int DailyReminderModel::reminderMinute() const { return m_storage->reminderMinute(); }

void DailyReminderModel::setReminderSettings(ModelScope& context, std::optional<bool> isEnabled,
                                             std::optional<int> hour, std::optional<int> minute)
{
    // Each setter changes its field during the call and returns a task for the write. A value not
    // given is left alone; with none given, the rebuild and the signal still happen.
    std::vector<QCoro::Task<void>> writes;
    if (isEnabled)
        writes.push_back(m_storage->setIsReminderEnabled(*isEnabled));
    if (hour)
        writes.push_back(m_storage->setReminderHour(*hour));
    if (minute)
        writes.push_back(m_storage->setReminderMinute(*minute));
    // Must follow the setters, because the scheduler reads the switch, hour and minute from the
    // same storage.
    platform::spawn(m_scheduler->reschedule(context));
    Q_EMIT changed();
    platform::spawn(followWrites(this, &context, std::move(writes)));
}

// Static and given a QPointer, since the model may be destroyed while the writes are pending.
QCoro::Task<void> DailyReminderModel::followWrites(QPointer<DailyReminderModel> self, ModelScope* context,
                                                   std::vector<QCoro::Task<void>> writes)
{
    std::exception_ptr failure;
    // Every write is awaited even after one has failed, so the second rebuild does not start while
    // another is still open. Only the first exception is kept.
    for (auto& write : writes) {
        try {
            co_await std::move(write);
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (!failure)
        co_return;
    // The storage holds the stored values again: the reminders and the views follow them, and
    // the failure is told once for all the writes.
    if (self) {
        platform::spawn(self->m_scheduler->reschedule(*context));
        Q_EMIT self->changed();
    }
    // Rethrown even when the model is gone, so the failure still reaches the spawned task.
    std::rethrow_exception(failure);
}

} // namespace diary

#include "moc_daily_reminder_model.cpp"
