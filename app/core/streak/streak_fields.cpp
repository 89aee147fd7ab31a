/*
 * Stores the streak's state in the preferences: the day count with its last date, when the streak
 * screen was last shown, and whether the congratulation was displayed. Instants are kept as
 * milliseconds since the epoch and stamped from one shared clock. The fields cache nothing, so
 * separate instances over the same preferences agree.
 */
#include "streak_fields.h"

#include "service/preference_keys.h"
#include "service/preferences_service.h"
#include "util/date_time_extension.h"

#include <time/clock.h>

namespace diary {

// Goes through the platform's current clock, so replacing that clock moves the stamps written
// here.
QDateTime streakClockNow()
{
    return platform::Clock::current()->now();
}

namespace {
// A stored instant in milliseconds; a negative value means none.
std::optional<QDateTime> readInstant(const PreferencesService& prefs, const prefs::IntKey& key)
{
    const qint64 ms = read(prefs, key);
    // Zero is a valid instant, the epoch itself, so only values below it mean none. Both instant
    // keys default to -1, which makes a missing key read as none too.
    if (ms < 0)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime);
}
} // namespace

StreakActionsField::StreakActionsField(std::shared_ptr<PreferencesService> prefs)
    : m_prefs(std::move(prefs))
{
}

int StreakActionsField::count() const { return int(read(*m_prefs, prefs::streakActionsCount)); }

std::optional<QDateTime> StreakActionsField::lastActionDate() const
{
    return readInstant(*m_prefs, prefs::streakLastActionDate);
}

// The new count is worked out before any write starts.
QCoro::Task<void> StreakActionsField::incrementActionCount() { return saveCount(count() + 1); }

QCoro::Task<void> StreakActionsField::saveCount(int n)
{
    auto prefs = m_prefs; // the field may go before the write finishes
    // The date goes first, so a second action on the same day is already refused while the count
    // is still being stored. If this write fails, the exception skips the count.
    co_await saveDate();
    co_await prefs->setInt(prefs::streakActionsCount.key(), n);
}

QCoro::Task<void> StreakActionsField::saveDate()
{
    return m_prefs->setInt(prefs::streakLastActionDate.key(), streakClockNow().toMSecsSinceEpoch());
}

QCoro::Task<void> StreakActionsField::reset()
{
    // Both writes are started before either is awaited. A caller that does not wait, as
    // `checkToReset` does, then reads no date and a count of 0 straight away; awaiting the first
    // before starting the second could leave the old count readable.
    auto date = m_prefs->setInt(prefs::streakLastActionDate.key(), -1);
    auto count = m_prefs->setInt(prefs::streakActionsCount.key(), 0);
    co_await std::move(date);
    co_await std::move(count);
}

StreakScreenLastShownDateField::StreakScreenLastShownDateField(std::shared_ptr<PreferencesService> prefs)
    : m_prefs(std::move(prefs))
{
}

bool StreakScreenLastShownDateField::isLastShownToday() const
{
    // Never shown gives no instant and so counts as not today.
    const auto shown = readInstant(*m_prefs, prefs::streakScreenLastShownTimestamp);
    return shown && DateTimeExtension::isToday(*shown);
}

QCoro::Task<void> StreakScreenLastShownDateField::setStreakScreenWasShown()
{
    return m_prefs->setInt(prefs::streakScreenLastShownTimestamp.key(), streakClockNow().toMSecsSinceEpoch());
}

CongratulationDisplayedField::CongratulationDisplayedField(std::shared_ptr<PreferencesService> prefs)
    : m_prefs(std::move(prefs))
{
}

bool CongratulationDisplayedField::wasCongratulationShown() const
{
    return read(*m_prefs, prefs::congratulationStreakDialogDisplayed);
}

QCoro::Task<void> CongratulationDisplayedField::setValue(bool value)
{
    return m_prefs->setBool(prefs::congratulationStreakDialogDisplayed.key(), value);
}

} // namespace diary
