#pragma once
#include <QCoroTask>
#include <functional>

namespace diary {

class ModelScope;

// Resets or rebuilds every kind of reminder at once. Each operation is started, not awaited.
struct NotificationsService {
    static void resetAllReminders(ModelScope& context);
    static void rescheduleAllReminders(ModelScope& context);

    // The backup reminder's part, set by the backup package's model once it exists.
    static std::function<void(ModelScope&)> resetBackupReminder;
    static std::function<void(ModelScope&)> rescheduleBackupReminder;
};

} // namespace diary
