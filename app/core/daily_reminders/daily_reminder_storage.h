#pragma once
#include <memory>

namespace diary {

class PreferencesService;

// The daily writing reminder's settings. Loaded once; afterwards the fields are the source
// of truth and every setter also starts the write of its key.
class DailyReminderStorage {
public:
    // Takes the preferences from the service locator.
    DailyReminderStorage();
    explicit DailyReminderStorage(std::shared_ptr<PreferencesService> prefs);

    void init();

    bool isReminderEnabled() const { return m_isReminderEnabled; }
    int reminderHour() const { return m_reminderHour; }
    int reminderMinute() const { return m_reminderMinute; }
    void setIsReminderEnabled(bool value);
    void setReminderHour(int value);
    void setReminderMinute(int value);

private:
    std::shared_ptr<PreferencesService> m_prefs;
    bool m_isReminderEnabled = false;
    int m_reminderHour = 21;
    int m_reminderMinute = 0;
};

} // namespace diary
