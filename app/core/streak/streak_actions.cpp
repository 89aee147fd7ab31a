/*
 * Applies the streak rules on top of a field that stores the count and the last action's date.
 * Recording first rules out a second count today and a finished streak, then clears a broken one,
 * then increments.
 */
#include "streak_actions.h"

#include "streak_fields.h"
#include "util/date_time_extension.h"

#include <async/spawn.h>

namespace diary {

StreakActions::StreakActions(std::shared_ptr<StreakActionsField> field)
    : m_field(std::move(field))
{
}

int StreakActions::count() const { return m_field->count(); }

bool StreakActions::haveAlreadyRecordedToday() const
{
    const auto last = m_field->lastActionDate();
    // With no recorded date this is false, as is the check for yesterday, so `checkToReset` then
    // resets.
    return last && DateTimeExtension::isToday(*last);
}

bool StreakActions::isLastActionDateYesterday() const
{
    const auto last = m_field->lastActionDate();
    return last && DateTimeExtension::isYesterday(*last);
}

void StreakActions::checkToReset()
{
    if (isLastActionDateYesterday() || haveAlreadyRecordedToday())
        return;
    // The reset's values are read at once; nobody waits for the commit.
    platform::spawn(m_field->reset());
}

QCoro::Task<void> StreakActions::recordAction()
{
    if (haveAlreadyRecordedToday() || isLimitReached())
        co_return;
    // Must run before the increment, which reads the count: a 4 last raised three days ago becomes
    // 0 here and then 1.
    checkToReset();
    co_await m_field->incrementActionCount();
}

QCoro::Task<void> StreakActions::setDebugCount(int n) { return m_field->saveCount(n); }

} // namespace diary
