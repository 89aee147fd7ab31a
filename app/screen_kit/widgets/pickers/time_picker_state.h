#pragma once
#include "observables.h"

#include <QObject>
#include <QPointer>
#include <optional>
#include <QtQml/qqml.h>

namespace diary {

// Hour, minute and, on the 12-hour clock, AM/PM over one date-time observable. Steps add
// durations, so they carry through the clock (and the date, which no user reads).
class TimePickerState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(diary::DateTimeObservable* time READ time WRITE setTime NOTIFY timeChanged)
    // The locale's clock unless set (tests, previews).
    Q_PROPERTY(bool amPm READ amPm WRITE setAmPm NOTIFY labelsChanged)
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY labelsChanged)
    Q_PROPERTY(QString hourLabel READ hourLabel NOTIFY labelsChanged)
    Q_PROPERTY(QString minuteLabel READ minuteLabel NOTIFY labelsChanged)
    Q_PROPERTY(bool isBeforeNoon READ isBeforeNoon NOTIFY labelsChanged)
public:
    explicit TimePickerState(QObject* parent = nullptr);

    DateTimeObservable* time() const { return m_time; }
    void setTime(DateTimeObservable* time);
    bool amPm() const;
    void setAmPm(bool amPm);
    QString locale() const;
    void setLocale(const QString& locale);

    QString hourLabel() const;
    QString minuteLabel() const;
    bool isBeforeNoon() const;

    Q_INVOKABLE void stepHour(int step);
    Q_INVOKABLE void stepMinute(int step);
    // Either AM/PM button: 12 hours on.
    Q_INVOKABLE void changeAmPm();

Q_SIGNALS:
    void timeChanged();
    void labelsChanged();

private:
    void addSeconds(qint64 seconds);

    QPointer<DateTimeObservable> m_time;
    std::optional<bool> m_amPm;
    QString m_locale;
};

} // namespace diary
