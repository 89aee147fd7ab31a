/*
 * Builds the weekday row and the day cells of a month grid as plain values for QML. Both take the
 * first day of the week from AppLocalizations, so the headings line up with the columns. Today and
 * the notes are read anew on each call, so callers must ask again when one of them changes.
 */
#include "calendar_month.h"

#include "localizations/app_localizations.h"
#include "localizations/date_format.h"
#include "repository/notes_model.h"
#include "widgets/pickers/picker_locale.h"
#include "util/date_helper.h"

#include <time/clock.h>

namespace diary {

QStringList calendarWeekdays()
{
    const QString locale = pickerLocale({});
    QStringList names = DateFormat::standaloneShortWeekdays(locale); // Sunday first
    const QString language = locale.section(QLatin1Char('_'), 0, 0);
    if (language == QLatin1String("ru") || language == QLatin1String("uk"))
        for (QString& name : names)
            name = name.toUpper();
    // 2 stands for Monday: Sun, Mon ... Sat becomes Mon ... Sat, Sun. A list that is not a full
    // week stays as it is.
    if (AppLocalizations::firstDayOfWeek() == 2 && names.size() == 7)
        names.append(names.takeFirst());
    return names;
}

QVariantList calendarMonthCells(const QDateTime& monthStart, QDate selected)
{
    const NotesModel& notes = NotesModel::instance();
    // The month number is enough for inMonth, as six weeks never reach the same month of another
    // year.
    const int month = monthStart.date().month();
    const QDate today = DiaryDate::fromDateTime(platform::Clock::current()->now()).date();
    QVariantList cells;
    cells.reserve(42);
    for (const auto& week : DateHelper::getMonthDays(monthStart, AppLocalizations::firstDayOfWeek())) {
        for (const QDateTime& cell : week) {
            const QDate d = cell.date();
            cells << QVariantMap{{QStringLiteral("key"), DiaryDate::fromDate(d).toString()},
                                 {QStringLiteral("day"), d.day()},
                                 {QStringLiteral("inMonth"), d.month() == month},
                                 {QStringLiteral("today"), d == today},
                                 {QStringLiteral("selected"), d == selected},
                                 {QStringLiteral("hasNotes"), notes.hasTrackedNotes(cell)}};
        }
    }
    return cells;
}

} // namespace diary
