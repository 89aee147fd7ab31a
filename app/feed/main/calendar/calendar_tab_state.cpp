/*
 * Keeps the calendar tab's selected day and shown month in step with the main screen. Pages are
 * numbered by months from m_startDate, which sits at kInitialPage, so a page number has meaning
 * only together with that date. The selected day lives in an observable, and each change of it
 * passes through onSelectedChanged, which informs the main screen and refreshes header and cells.
 * Changes made through select() leave the page alone, while changes from elsewhere also bring
 * their month into view. Moves are requested with navigateTo, and the view must answer with
 * navigationFinished for a waiting selection to take effect.
 */
#include "calendar_tab_state.h"
#include "widgets/calendar/calendar_month.h"

#include "analytics/analytics_events.h"
#include "localizations/app_localizations.h"
#include "localizations/date_format.h"
#include "repository/notes_model.h"
#include "service/analytics_service.h"
#include "main/main_screen_controller.h"
#include "main/note_opening.h"
#include "widgets/dialogs/diary_dialogs.h"
#include "widgets/pickers/observables.h"
#include "widgets/pickers/picker_locale.h"
#include "util/date_helper.h"

#include <async/spawn.h>
#include <time/clock.h>
#include <time/local_time.h>

namespace diary {

namespace {

QDateTime calendarNow()
{
    return platform::Clock::current()->now();
}

QDate calendarDayOf(const QDateTime& value)
{
    return DiaryDate::fromDateTime(value).date();
}

// The cells' form of a day: noon UTC, which no daylight-saving change moves to another date.
QDateTime calendarNoonOf(QDate day)
{
    return QDateTime(day, QTime(12, 0), Qt::UTC);
}

} // namespace

// The tab's own observable is put in place at once, so there is a selected day before a shared one
// is set.
CalendarTabState::CalendarTabState(QObject* parent)
    : QObject(parent)
    , m_ownSelected(new DateTimeObservable(calendarNow(), this))
    , m_notes(&NotesModel::instance())
{
    connect(m_notes, &NotesModel::changed, this, &CalendarTabState::refreshCells);
    setSelectedDate(m_ownSelected);
}

void CalendarTabState::setMainController(MainScreenController* controller)
{
    if (m_main == controller)
        return;
    // Links run both ways, so both are cut; otherwise the old controller would go on receiving
    // this tab's page changes.
    if (m_main) {
        disconnect(m_main, nullptr, this, nullptr);
        disconnect(this, nullptr, m_main, nullptr);
    }
    m_main = controller;
    if (m_main) {
        connect(m_main, &MainScreenController::selectedDateChanged, this,
                [this] { selectedDate()->setValue(m_main->selectedDate()); });
        connect(m_main, &MainScreenController::calendarTodayTappedChanged, this,
                [this] { setBounce(m_main->calendarTodayTapped()); });
        connect(m_main, &MainScreenController::animateCalendarToInitialPage, this, &CalendarTabState::showSelectedMonth);
        // The main screen keeps the page (its tab button compares it with the initial one).
        connect(this, &CalendarTabState::pageChanged, m_main, [this] { m_main->setCalendarPage(m_page); });
        // Comes after the connections, so that the pageChanged it emits also sets the main
        // screen's page. The tapped flag is read once by hand because it may have been set before
        // this tab was listening.
        startAt(m_main->selectedDate());
        setBounce(m_main->calendarTodayTapped());
    }
    Q_EMIT mainControllerChanged();
}

DateTimeObservable* CalendarTabState::selectedDate() const
{
    return m_selected ? m_selected.data() : m_ownSelected;
}

// Null goes back to the tab's own observable.
void CalendarTabState::setSelectedDate(DateTimeObservable* date)
{
    if (!date)
        date = m_ownSelected;
    if (m_selected == date)
        return;
    if (m_selected)
        disconnect(m_selected, nullptr, this, nullptr);
    m_selected = date;
    connect(m_selected, &DateTimeObservable::valueChanged, this, &CalendarTabState::onSelectedChanged);
    // The tab opens on the selected day's month; an earlier page is not restored.
    m_startDate = m_selected->value();
    // Start date and page change together before the signals go out, as monthOfPage reads both.
    m_page = kInitialPage;
    Q_EMIT selectedDateChanged();
    Q_EMIT pageChanged();
    Q_EMIT headerChanged();
    refreshCells();
}

void CalendarTabState::setBounce(bool bounce)
{
    if (bounce == m_bounce)
        return;
    m_bounce = bounce;
    Q_EMIT bounceChanged();
    // Today was already selected: the tab button still brings today's month back.
    if (bounce)
        showSelectedMonth();
}

// With a start date of 15 March, the page two before kInitialPage gives 1 January.
QDateTime CalendarTabState::monthOfPage(int page) const
{
    const QDate month = DateHelper::addMonths(m_startDate, page - kInitialPage).date();
    return calendarNoonOf(QDate(month.year(), month.month(), 1));
}

// Counts from the same start date as monthOfPage, so a result must not be kept across a change of
// m_startDate.
int CalendarTabState::pageOf(const QDateTime& date) const
{
    return kInitialPage + DateHelper::getMonthDiff(m_startDate, date);
}

QString CalendarTabState::monthTitle() const
{
    const QDateTime month = monthOfPage(m_page);
    // The year is shown only when it differs from the current one.
    const bool thisYear = month.date().year() == calendarDayOf(calendarNow()).year();
    const QString title =
        DateFormat(thisYear ? QStringLiteral("LLLL") : QStringLiteral("LLLL y"), pickerLocale({})).format(month);
    // Some languages write month names in lower case, but here the name stands as a heading.
    return title.isEmpty() ? title : title.left(1).toUpper() + title.mid(1);
}

// Hidden only when today is selected and its month is shown: swiping to another month brings the
// icon back even though today stays selected.
bool CalendarTabState::showTodayIcon() const
{
    const QDate today = calendarDayOf(calendarNow());
    const QDate shown = monthOfPage(m_page).date();
    const bool todaySelected = calendarDayOf(selectedDate()->value()) == today;
    const bool currentMonth = shown.year() == today.year() && shown.month() == today.month();
    return !(todaySelected && currentMonth);
}

int CalendarTabState::todayDay() const
{
    return calendarDayOf(calendarNow()).day();
}

QStringList CalendarTabState::weekdays() const
{
    return calendarWeekdays();
}

QString CalendarTabState::selectedDayKey() const
{
    return DiaryDate::fromDate(calendarDayOf(selectedDate()->value())).toString();
}

bool CalendarTabState::selectedDayHasNotes() const
{
    return m_notes && m_notes->hasTrackedNotes(selectedDate()->value());
}

// Cells are worked out anew at each call from the page and the selected day; refreshCells tells
// the view when to ask again.
QVariantList CalendarTabState::monthDays(int page) const
{
    return calendarMonthCells(monthOfPage(page), calendarDayOf(selectedDate()->value()));
}

void CalendarTabState::pageChangedTo(int page, double fractionalPage)
{
    // The direction follows from where the swipe stands relative to its target: 4.6 on the way to
    // page 5 comes from the left and is a next month, 5.4 comes from the right and is a previous
    // one.
    AnalyticsService::trackInBackground(fractionalPage < page ? CalendarTabEvents::nextMonthSwipe() : CalendarTabEvents::previousMonthSwipe());
    if (page == m_page)
        return;
    m_page = page;
    Q_EMIT pageChanged();
    Q_EMIT headerChanged();
}

void CalendarTabState::tapDay(const QString& key)
{
    const QDate day = QDate::fromString(key, Qt::ISODate);
    if (!day.isValid())
        return;
    // The lookup uses the cells' noon UTC form, while the selection below is set to noon local
    // time.
    AnalyticsService::trackInBackground(CalendarTabEvents::dayClick(m_notes && m_notes->hasTrackedNotes(calendarNoonOf(day))));
    // A greyed day of a neighbouring month is selected too; the page stays.
    select(platform::localDateTime(day, QTime(12, 0)));
}

void CalendarTabState::tapToday()
{
    AnalyticsService::trackInBackground(CalendarTabEvents::todayClick());
    // Read once, so that the page and the selected day agree even if midnight passes in between.
    const QDateTime today = calendarNow();
    navigateThen(today, today);
}

void CalendarTabState::chooseDate()
{
    AnalyticsService::trackInBackground(CalendarTabEvents::chooseDateClick());
    // The pointer and date are parameters and not captures: the lambda object is gone when
    // chooseDate returns, but the waiting coroutine keeps its own copies of its parameters. The
    // guarded pointer tells whether the tab still exists when the dialog closes.
    auto run = [](QPointer<CalendarTabState> self, QDateTime initial) -> QCoro::Task<void> {
        const auto chosen = co_await showDateSelectorDialog(initial);
        if (!self)
            co_return;
        if (!chosen) {
            AnalyticsService::trackInBackground(CalendarTabEvents::dateDialogCancelClick());
            co_return;
        }
        self->navigateThen(*chosen, *chosen);
    };
    platform::spawn(run(this, selectedDate()->value()));
}

void CalendarTabState::navigateThen(const QDateTime& date, std::optional<QDateTime> thenSelect)
{
    // Stored before the signal, in case the view finishes at once. A newer request replaces a
    // selection that is still waiting.
    m_pendingSelection = std::move(thenSelect);
    Q_EMIT navigateTo(pageOf(date));
}

void CalendarTabState::navigationFinished()
{
    // The pending date is emptied as it is taken, so one navigation selects at most once; with
    // nothing pending, the selection stays as it is.
    if (auto pending = std::exchange(m_pendingSelection, std::nullopt))
        select(*pending);
}

void CalendarTabState::startAt(const QDateTime& date)
{
    // Selecting through select() avoids a navigation measured from the old start date. The signals
    // below are still needed, because the same page numbers now stand for other months.
    select(date);
    m_startDate = date;
    m_page = kInitialPage;
    Q_EMIT pageChanged();
    Q_EMIT headerChanged();
    refreshCells();
}

void CalendarTabState::showSelectedMonth()
{
    const int target = pageOf(selectedDate()->value());
    if (target != m_page)
        Q_EMIT navigateTo(target);
}

void CalendarTabState::bounceFinished()
{
    if (!m_bounce)
        return;
    // Cleared before the main screen is told: its change signal comes back through setBounce,
    // which then finds nothing to do.
    m_bounce = false;
    if (m_main)
        m_main->setCalendarTodayTapped(false);
    Q_EMIT bounceChanged();
    Q_EMIT bounceEnded();
}

void CalendarTabState::dayCardAnimationEnded()
{
    refreshCells();
}

void CalendarTabState::tapTemplateBanner()
{
    platform::spawn(openNoteScreenThenPin(QVariant::fromValue(NoteScreenArguments::withTemplatePicker())));
}

// The flag covers only the call to setValue, so it works because onSelectedChanged runs inside
// that call. Without it, tapping a greyed day would turn the page.
void CalendarTabState::select(const QDateTime& date)
{
    m_selecting = true;
    selectedDate()->setValue(date);
    m_selecting = false;
}

void CalendarTabState::onSelectedChanged()
{
    if (m_main)
        m_main->setSelectedDate(selectedDate()->value());
    Q_EMIT headerChanged();
    refreshCells();
    // The day was changed from outside this class, for example by the main screen, so the calendar
    // moves to its month.
    if (!m_selecting)
        showSelectedMonth();
}

void CalendarTabState::refreshCells()
{
    // Raised before the signal, so that whoever reacts to it already reads the new number.
    ++m_revision;
    Q_EMIT cellsChanged();
}

} // namespace diary

#include "moc_calendar_tab_state.cpp"
