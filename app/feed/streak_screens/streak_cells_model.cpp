/*
 * Presents the streak as a fixed row of day cells, one for each action up to the limit, and marks
 * the first ones done from a single count. A changed count refreshes only the affected cells.
 */
#include "streak_cells_model.h"

#include "localizations/app_localizations.h"
#include "localizations/localization_strings.h"
#include "streak/streak_actions.h"

#include <algorithm>

namespace diary {

int StreakCellsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : StreakActions::limit;
}

QVariant StreakCellsModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // Rows start at 0 and days at 1, so with a count of 2 rows 0 and 1 are done.
    const int day = index.row() + 1;
    switch (role) {
    case DayRole:
        return day;
    case DayTextRole:
        return AppLocalizations::localizationStrings()->days(day);
    case DoneRole:
        return day <= m_actionsCount;
    case LastRole:
        return day == StreakActions::limit;
    default:
        return {};
    }
}

QHash<int, QByteArray> StreakCellsModel::roleNames() const
{
    return {{DayRole, "day"}, {DayTextRole, "dayText"}, {DoneRole, "done"}, {LastRole, "last"}};
}

void StreakCellsModel::setActionsCount(int count)
{
    if (count == m_actionsCount)
        return;
    // Only the cells between the old and the new count change.
    const int first = std::clamp(std::min(count, m_actionsCount), 0, StreakActions::limit);
    // Going from 2 to 4 with a limit of at least 4 gives first 2 and last 4, so rows 2 and 3
    // refresh. Clamping keeps the rows valid, and two counts beyond the limit give an empty range
    // and no signal.
    const int last = std::clamp(std::max(count, m_actionsCount), 0, StreakActions::limit);
    m_actionsCount = count;
    if (first < last)
        Q_EMIT dataChanged(index(first), index(last - 1), {DoneRole});
}

} // namespace diary

#include "moc_streak_cells_model.cpp"
