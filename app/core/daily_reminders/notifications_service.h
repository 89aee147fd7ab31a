#pragma once
#include <QCoroTask>

namespace diary {

class ModelScope;

// Resets or rebuilds every kind of reminder at once (daily, themes, and backup while the root
// provides the backup models). Each operation is started, not awaited.
struct NotificationsService {
    static void resetAllReminders(ModelScope& context);
    // The same, awaited: fails with the first failure of its writes once all were tried.
    static QCoro::Task<void> resetAllRemindersAwaited(ModelScope& context);
    static void rescheduleAllReminders(ModelScope& context);
};

} // namespace diary
