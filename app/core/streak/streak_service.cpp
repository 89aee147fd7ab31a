/*
 * Decides whether a save counts towards the streak, whether reminders are due, whether new themes
 * stay locked and which dialog follows a save. Everything turns on one test: the streak is open
 * until StreakActions reports its limit reached, and from then on saves are no longer counted.
 * getStreakActionsCount and shouldLockNewThemes first let a broken streak be cleared, while the
 * const queries judge the stored state as it stands.
 */
#include "streak_service.h"

#include "daily_reminders/daily_notification_scheduler.h"
#include "streak_actions.h"
#include "streak_fields.h"

#include <async/spawn.h>
#include <locator/service_locator.h>

namespace diary {

// The three collaborators are looked up once, here, so they must be registered before the service
// is built; the scheduler is instead looked up at each counted save.
StreakService::StreakService()
    : StreakService(platform::ServiceLocator::instance().get<StreakActions>(),
                    platform::ServiceLocator::instance().get<CongratulationDisplayedField>(),
                    platform::ServiceLocator::instance().get<StreakScreenLastShownDateField>())
{
}

StreakService::StreakService(std::shared_ptr<StreakActions> actions,
                             std::shared_ptr<CongratulationDisplayedField> congratulation,
                             std::shared_ptr<StreakScreenLastShownDateField> lastShown)
    : m_actions(std::move(actions))
    , m_congratulation(std::move(congratulation))
    , m_lastShown(std::move(lastShown))
{
}

bool StreakService::isStreakStarted() const { return !m_actions->isLimitReached(); }

void StreakService::updateStreakCount()
{
    // A complete streak skips the check, so days missed after completion do not send it to
    // checkToReset.
    if (isStreakStarted())
        m_actions->checkToReset();
}

void StreakService::recordValuableAction(ModelScope& context)
{
    // Once the streak is complete, a save neither counts nor rebuilds the reminders from here.
    if (!isStreakStarted())
        return;
    platform::spawn(m_actions->recordAction());
    // Also when today was already counted: the reminders for today change after a save.
    auto scheduler = platform::ServiceLocator::instance().get<DailyNotificationScheduler>();
    platform::spawn(scheduler->reschedule(context));
}

int StreakService::getStreakActionsCount()
{
    updateStreakCount();
    return m_actions->count();
}

bool StreakService::shouldLockNewThemes()
{
    updateStreakCount();
    return !m_actions->isLimitReached();
}

bool StreakService::shouldScheduleStreakNotification() const
{
    return isStreakStarted() && m_actions->hasAtLeastOne();
}

bool StreakService::shouldScheduleStreakNotificationForToday() const
{
    // With a count of 3 and today already recorded this is false, while
    // shouldScheduleStreakNotification is still true.
    return isStreakStarted() && !m_actions->haveAlreadyRecordedToday() && m_actions->hasAtLeastOne();
}

StreakDialogBehavior StreakService::getStreakDialogBehavior() const
{
    // Tested first because the save that completes the streak also counts for today: the
    // congratulations must win over the ordinary streak screen.
    if (m_actions->isLimitReached())
        return m_congratulation->wasCongratulationShown() ? StreakDialogBehavior::doNothing
                                                          : StreakDialogBehavior::showCongratulationsDialog;
    // Only reads the last-shown date; whoever shows the screen has to record it, or the screen is
    // offered again on the next save that day.
    if (m_actions->haveAlreadyRecordedToday() && !m_lastShown->isLastShownToday())
        return StreakDialogBehavior::showStreakScreen;
    return StreakDialogBehavior::doNothing;
}

QCoro::Task<void> StreakService::setDebugActionsCount(int n)
{
    // Judged by the count before the change, read before the write starts: the write may
    // change it at once.
    const bool wasAtLimit = m_actions->count() == StreakActions::limit;
    auto write = m_actions->setDebugCount(n);
    // The copy lives in the coroutine, so the field outlasts the waits even if the service does
    // not; nothing below touches a member.
    auto congratulation = m_congratulation;
    auto mark = wasAtLimit ? congratulation->setCongratulationWasShown() : congratulation->reset();
    // Both writes are already running here, since a QCoro task starts when it is called; the waits
    // only collect their ends.
    co_await std::move(write);
    co_await std::move(mark);
}

} // namespace diary
