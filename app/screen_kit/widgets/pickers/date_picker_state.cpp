/*
 * Steps a shared date-time by day, month or year and formats its parts as labels. The step methods
 * write to the observable rather than to any state here, and the observable's valueChanged comes
 * back as labelsChanged, on which QML reads the labels again. Without an observable the labels are
 * empty and steps change nothing.
 */
#include "date_picker_state.h"

#include "analytics/analytics_events.h"
#include "localizations/date_format.h"
#include "picker_locale.h"
#include "service/analytics_service.h"
#include "util/date_helper.h"

#include <QFontMetricsF>
#include <async/spawn.h>
#include <time/clock.h>

namespace diary {

namespace {

QDateTime pickerNow() {
    return platform::Clock::current()->now();
}

} // namespace

DatePickerState::DatePickerState(QObject* parent)
    : QObject(parent) {}

void DatePickerState::setDate(DateTimeObservable* date) {
    if (date == m_date)
        return;
    // Without this, a replaced observable that lives on would keep refreshing the labels of a
    // picker that no longer shows it.
    if (m_date)
        disconnect(m_date, nullptr, this, nullptr);
    m_date = date;
    if (m_date)
        connect(m_date, &DateTimeObservable::valueChanged, this, &DatePickerState::labelsChanged);
    Q_EMIT dateChanged();
    Q_EMIT labelsChanged();
}

QString DatePickerState::locale() const {
    return pickerLocale(m_locale);
}

void DatePickerState::setLocale(const QString& locale) {
    if (locale == m_locale)
        return;
    m_locale = locale;
    Q_EMIT labelsChanged();
}

QString DatePickerState::format(const QString& pattern) const {
    if (!m_date)
        return {};
    return DateFormat(pattern, locale()).format(m_date->value());
}

QString DatePickerState::dayLabel() const {
    return m_date ? QString::number(m_date->value().date().day()) : QString();
}

QString DatePickerState::monthLabel() const {
    return format(QStringLiteral("MMM"));
}

QString DatePickerState::yearLabel() const {
    return format(QStringLiteral("y"));
}

void DatePickerState::setValue(const QDateTime& value) {
    if (m_date)
        m_date->setValue(value);
}

void DatePickerState::stepDay(int step) {
    // The event is sent before the date check, so a step counts even when no date is set; the
    // month and year steps do the same.
    AnalyticsService::trackInBackground(CalendarTabEvents::dateDialogChooseDayClick());
    if (m_date)
        setValue(DateHelper::addDays(m_date->value(), step));
}

void DatePickerState::stepMonth(int step) {
    AnalyticsService::trackInBackground(CalendarTabEvents::dateDialogChooseMonthClick());
    if (m_date)
        setValue(DateHelper::addMonths(m_date->value(), step));
}

void DatePickerState::stepYear(int step) {
    AnalyticsService::trackInBackground(CalendarTabEvents::dateDialogChooseYearClick());
    // Years go through the month arithmetic: a step of -1 moves by -12 months.
    if (m_date)
        setValue(DateHelper::addMonths(m_date->value(), 12 * step));
}

qreal DatePickerState::monthPickerWidth(const QFont& font) {
    if (m_monthPickerWidth)
        return *m_monthPickerWidth;
    const DateFormat months(QStringLiteral("MMM"), locale());
    const QFontMetricsF metrics(font);
    const QDateTime today = pickerNow();
    qreal widest = 0;
    // Measured from the current date, not the picked one, with twelve offsets from 0 to 11.
    for (int i = 0; i < 12; ++i)
        widest = std::max(widest, metrics.horizontalAdvance(months.format(DateHelper::addMonths(today, i))));
    // Rounded up so the widest label still fits: 31.2 becomes 32.
    m_monthPickerWidth = std::ceil(widest);
    return *m_monthPickerWidth;
}

} // namespace diary

#include "moc_date_picker_state.cpp"
// The meta-objects of the header-only picker states.
#include "moc_observables.cpp"
#include "moc_horizontal_picker_state.cpp"
