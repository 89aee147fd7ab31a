#pragma once
#include <QCoroTask>
#include <memory>

namespace diary {

class PreferencesService;

// The daily writing reminder's settings. Loaded once; afterwards the fields are the source
// of truth and every setter also starts the write of its key, completing with it. A write the
// store could not commit leaves its key as it was, and the fields take the stored values again.
class DailyReminderStorage : public std::enable_shared_from_this<DailyReminderStorage> {
public:
    // Takes the preferences from the service locator.
    DailyReminderStorage();
    explicit DailyReminderStorage(std::shared_ptr<PreferencesService> prefs);

    void init();

    bool isReminderEnabled() const { return m_isReminderEnabled; }
    int reminderHour() const { return m_reminderHour; }
    int reminderMinute() const { return m_reminderMinute; }
    QCoro::Task<void> setIsReminderEnabled(bool value);
    QCoro::Task<void> setReminderHour(int value);
    QCoro::Task<void> setReminderMinute(int value);

private:
    QCoro::Task<void> followStore(QCoro::Task<void> write);

    std::shared_ptr<PreferencesService> m_prefs;
    bool m_isReminderEnabled = false;
    int m_reminderHour = 21;
    int m_reminderMinute = 0;
};

} // namespace diary
