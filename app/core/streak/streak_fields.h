#pragma once
#include <QCoroTask>
#include <QDateTime>
#include <memory>
#include <optional>

namespace diary {

class PreferencesService;

// The seven-day writing streak as stored: the days counted and when the last one was.
class StreakActionsField {
public:
    explicit StreakActionsField(std::shared_ptr<PreferencesService> prefs);

    int count() const;
    // Local date and time of the last counted action; none when never (or after a reset).
    std::optional<QDateTime> lastActionDate() const;

    QCoro::Task<void> incrementActionCount();
    // The date goes first; the count follows once the store has committed the date.
    QCoro::Task<void> saveCount(int n);
    QCoro::Task<void> reset();

private:
    QCoro::Task<void> saveDate();

    std::shared_ptr<PreferencesService> m_prefs;
};

// When the streak screen was last shown after a save.
class StreakScreenLastShownDateField {
public:
    explicit StreakScreenLastShownDateField(std::shared_ptr<PreferencesService> prefs);

    bool isLastShownToday() const;
    QCoro::Task<void> setStreakScreenWasShown();

private:
    std::shared_ptr<PreferencesService> m_prefs;
};

// Whether the dialog of the completed streak has been shown.
class CongratulationDisplayedField {
public:
    explicit CongratulationDisplayedField(std::shared_ptr<PreferencesService> prefs);

    bool wasCongratulationShown() const;
    QCoro::Task<void> setCongratulationWasShown() { return setValue(true); }
    QCoro::Task<void> reset() { return setValue(false); }

private:
    QCoro::Task<void> setValue(bool value);

    std::shared_ptr<PreferencesService> m_prefs;
};

// "Now" from the clock in the service locator (the system time when none is registered).
QDateTime streakClockNow();

} // namespace diary
