#pragma once
#include <QCoroTask>
#include <memory>

namespace diary {

class StreakActionsField;

// The rules of the streak: one counted day a day, restarting after a missed day, final at 7.
class StreakActions {
public:
    static constexpr int limit = 7;

    explicit StreakActions(std::shared_ptr<StreakActionsField> field);

    int count() const;
    bool isLimitReached() const { return count() == limit; }
    bool hasAtLeastOne() const { return count() > 0; }
    bool haveAlreadyRecordedToday() const;
    bool isLastActionDateYesterday() const;

    // Clears a broken streak: unless the last action was today or yesterday.
    void checkToReset();
    // Counts today once. The new date is visible at once; the count is stored after it.
    QCoro::Task<void> recordAction();
    QCoro::Task<void> setDebugCount(int n);

private:
    std::shared_ptr<StreakActionsField> m_field;
};

} // namespace diary
