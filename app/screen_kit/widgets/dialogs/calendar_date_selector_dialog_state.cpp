/*
 * Keeps the month page and the chosen day of a calendar dialog and feeds its title and cells. The
 * page is an offset from the month of the initial value, while the chosen day lives in the
 * observable that selected() returns, so swiping and picking stay independent. Changes end in
 * signals that make QML read the computed properties again; only showToday sets both page and day.
 */
#include "calendar_date_selector_dialog_state.h"

#include "analytics/analytics_events.h"
#include "localizations/app_localizations.h"
#include "localizations/date_format.h"
#include "repository/notes_model.h"
#include "service/analytics_service.h"
#include "widgets/calendar/calendar_month.h"
#include "widgets/pickers/picker_locale.h"
#include "util/date_helper.h"

#include <async/spawn.h>
#include <time/clock.h>
#include <time/local_time.h>

namespace diary {

namespace {

QDateTime now() {
    return platform::Clock::current()->now();
}

} // namespace

CalendarDateSelectorDialogState::CalendarDateSelectorDialogState(QObject* parent)
    : SelectorDialogState(parent) {
    // The signals form a chain: a new initial value changes the month shown, and a new month
    // changes the cells. A new selected day refreshes the cells alone.
    connect(this, &SelectorDialogState::initialChanged, this, &CalendarDateSelectorDialogState::monthChanged);
    connect(this, &CalendarDateSelectorDialogState::monthChanged, this,
            &CalendarDateSelectorDialogState::daysChanged);
    connect(selected(), &DateTimeObservable::valueChanged, this,
            &CalendarDateSelectorDialogState::daysChanged);
}

QString CalendarDateSelectorDialogState::locale() const {
    return pickerLocale({});
}

void CalendarDateSelectorDialogState::setPage(int page) {
    if (page == m_page)
        return;
    m_page = page;
    Q_EMIT monthChanged();
}

QDateTime CalendarDateSelectorDialogState::monthStart() const {
    // With an initial value in January 2024, page 100002 gives March 2024 and page 99999 gives
    // December 2023.
    const QDate month = DateHelper::addMonths(initial(), m_page - initialPage).date();
    return QDateTime(QDate(month.year(), month.month(), 1), QTime(12, 0), Qt::UTC);
}

QString CalendarDateSelectorDialogState::monthTitle() const {
    return DateFormat(QStringLiteral("LLLL y"), locale()).format(monthStart());
}

QStringList CalendarDateSelectorDialogState::weekdays() const {
    return calendarWeekdays();
}

QVariantList CalendarDateSelectorDialogState::days() const {
    return calendarMonthCells(monthStart(), value().date());
}

void CalendarDateSelectorDialogState::selectDay(const QString& key) {
    // A key that is no ISO date is dropped before an event is sent or the day changes.
    const QDate day = QDate::fromString(key, Qt::ISODate);
    if (!day.isValid())
        return;
    const QDateTime noon(day, QTime(12, 0), Qt::UTC);
    AnalyticsService::trackInBackground(CalendarTabEvents::dayClick(!NotesModel::instance().getNotesForDay(noon).isEmpty()));
    // Only the date changes: 2024-09-03 18:45 UTC with key "2024-09-10" becomes 2024-09-10 18:45
    // UTC. A value in another time spec is rebuilt as local time.
    const QDateTime current = selected()->value();
    selected()->setValue(current.timeSpec() == Qt::UTC ? QDateTime(day, current.time(), Qt::UTC)
                                                       : platform::localDateTime(day, current.time()));
}

void CalendarDateSelectorDialogState::showNextMonth() {
    AnalyticsService::trackInBackground(CalendarTabEvents::nextMonthSwipe());
    setPage(m_page + 1);
}

void CalendarDateSelectorDialogState::showPreviousMonth() {
    AnalyticsService::trackInBackground(CalendarTabEvents::previousMonthSwipe());
    setPage(m_page - 1);
}

void CalendarDateSelectorDialogState::showToday() {
    AnalyticsService::trackInBackground(CalendarTabEvents::todayClick());
    // Read once, so the page and the selected day come from the same moment.
    const QDateTime today = now();
    setPage(initialPage + DateHelper::getMonthDiff(initial(), today));
    selected()->setValue(today);
}

} // namespace diary

#include "moc_calendar_date_selector_dialog_state.cpp"
