/*
 * Shows and steps the time held in a shared date-time. Steps and the AM/PM switch all end in
 * addSeconds, which writes to the observable; its valueChanged signal then refreshes the labels.
 * Without an observable the labels are empty and steps do nothing.
 */
#include "time_picker_state.h"

#include "localizations/app_localizations.h"
#include "localizations/date_format.h"
#include "picker_locale.h"

namespace diary {

TimePickerState::TimePickerState(QObject* parent)
    : QObject(parent) {}

void TimePickerState::setTime(DateTimeObservable* time) {
    if (time == m_time)
        return;
    if (m_time)
        disconnect(m_time, nullptr, this, nullptr);
    m_time = time;
    if (m_time)
        connect(m_time, &DateTimeObservable::valueChanged, this, &TimePickerState::labelsChanged);
    Q_EMIT timeChanged();
    Q_EMIT labelsChanged();
}

bool TimePickerState::amPm() const {
    if (m_amPm)
        return *m_amPm;
    // Until the localizations are loaded, the 24-hour clock is used.
    return AppLocalizations::isLoaded() && AppLocalizations::isAmPmTimeFormat();
}

void TimePickerState::setAmPm(bool amPm) {
    m_amPm = amPm;
    Q_EMIT labelsChanged();
}

QString TimePickerState::locale() const {
    return pickerLocale(m_locale);
}

void TimePickerState::setLocale(const QString& locale) {
    if (locale == m_locale)
        return;
    m_locale = locale;
    Q_EMIT labelsChanged();
}

QString TimePickerState::hourLabel() const {
    if (!m_time)
        return {};
    // For 15:00, h gives 3 and HH gives 15.
    return DateFormat(amPm() ? QStringLiteral("h") : QStringLiteral("HH"), locale()).format(m_time->value());
}

QString TimePickerState::minuteLabel() const {
    return m_time ? DateFormat(QStringLiteral("mm"), locale()).format(m_time->value()) : QString();
}

bool TimePickerState::isBeforeNoon() const {
    return m_time && m_time->value().time().hour() < 12;
}

void TimePickerState::addSeconds(qint64 seconds) {
    if (m_time)
        m_time->setValue(m_time->value().addSecs(seconds));
}

void TimePickerState::stepHour(int step) {
    // Widened before multiplying, so a large step cannot overflow int.
    addSeconds(qint64(step) * 3600);
}

void TimePickerState::stepMinute(int step) {
    addSeconds(qint64(step) * 60);
}

void TimePickerState::changeAmPm() {
    // Forward from either half: 09:30 becomes 21:30, and 21:30 becomes 09:30 of the next day, when
    // no clock change falls between.
    addSeconds(43200);
}

} // namespace diary

#include "moc_time_picker_state.cpp"
