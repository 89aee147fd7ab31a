#pragma once
#include "streak_dialog_behavior.h"

#include <QCoroTask>
#include <memory>

namespace diary {

class CongratulationDisplayedField;
class ModelScope;
class StreakActions;
class StreakScreenLastShownDateField;

// The streak as the app uses it: counting saves, clearing broken streaks, locking the gift
// themes and deciding what to show after a save.
class StreakService {
public:
    // Takes its collaborators from the service locator.
    StreakService();
    StreakService(std::shared_ptr<StreakActions> actions, std::shared_ptr<CongratulationDisplayedField> congratulation,
                  std::shared_ptr<StreakScreenLastShownDateField> lastShown);

    // A new entry with content is being saved: counts today while the streak is open and
    // rebuilds the reminders (from the service locator's scheduler), both started, not awaited.
    void recordValuableAction(ModelScope& context);

    // A broken streak reads 0.
    int getStreakActionsCount();
    // True until the streak is complete.
    bool shouldLockNewThemes();
    // The stored count is 1 to 6 (no check for a broken streak).
    bool shouldScheduleStreakNotification() const;
    bool shouldScheduleStreakNotificationForToday() const;
    StreakDialogBehavior getStreakDialogBehavior() const;

    // The debug screen's count. The congratulation mark follows the count read right after
    // the call, which is still the old one: the new count is stored after the date.
    QCoro::Task<void> setDebugActionsCount(int n);

private:
    bool isStreakStarted() const;
    void updateStreakCount();

    std::shared_ptr<StreakActions> m_actions;
    std::shared_ptr<CongratulationDisplayedField> m_congratulation;
    std::shared_ptr<StreakScreenLastShownDateField> m_lastShown;
};

} // namespace diary
