#pragma once
#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QVariantList>

namespace diary {

// What the month calendar shows, for the calendar tab and the calendar dialog alike.

// The weekday row: the locale's standalone short names, Sunday moved to the end when the week
// starts on Monday, upper-cased in Russian and Ukrainian.
QStringList calendarWeekdays();

// The 42 cells of the month of `monthStart` (its first day): six weeks from the week that holds
// the 1st. Each: key ("2024-09-01"), day, inMonth, today, selected (the day of `selected`),
// hasNotes.
QVariantList calendarMonthCells(const QDateTime& monthStart, QDate selected);

} // namespace diary
