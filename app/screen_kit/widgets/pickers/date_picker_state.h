#pragma once
#include "observables.h"

#include <QFont>
#include <QObject>
#include <QPointer>
#include <optional>
#include <QtQml/qqml.h>

namespace diary {

// The day, month and year pickers over one date observable. No limits: steps carry into each
// other as the date arithmetic gives, into the past and the future.
class DatePickerState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(diary::DateTimeObservable* date READ date WRITE setDate NOTIFY dateChanged)
    // ICU locale name ("en", "de_AT"); empty: the app's current locale.
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY labelsChanged)
    Q_PROPERTY(QString dayLabel READ dayLabel NOTIFY labelsChanged)
    Q_PROPERTY(QString monthLabel READ monthLabel NOTIFY labelsChanged)
    Q_PROPERTY(QString yearLabel READ yearLabel NOTIFY labelsChanged)
public:
    explicit DatePickerState(QObject* parent = nullptr);

    DateTimeObservable* date() const { return m_date; }
    void setDate(DateTimeObservable* date);
    QString locale() const;
    void setLocale(const QString& locale);

    QString dayLabel() const;
    QString monthLabel() const;
    QString yearLabel() const;

    // Each step also sends the calendar tab's event for it.
    Q_INVOKABLE void stepDay(int step);
    Q_INVOKABLE void stepMonth(int step);
    Q_INVOKABLE void stepYear(int step);

    // The widest "MMM" label of this and the eleven following months in `font`; measured on
    // the first call only, so the month picker keeps its width while stepping.
    Q_INVOKABLE qreal monthPickerWidth(const QFont& font);

Q_SIGNALS:
    void dateChanged();
    void labelsChanged();

private:
    QString format(const QString& pattern) const;
    void setValue(const QDateTime& value);

    QPointer<DateTimeObservable> m_date;
    QString m_locale;
    std::optional<qreal> m_monthPickerWidth;
};

} // namespace diary
