#pragma once
#include <QDate>
#include <QDateTime>
#include <QHashFunctions>
#include <QString>
#include <QTimeZone>

namespace diary {

// One calendar day, standing for local midnight of that day. The key of the entry index
// and of the calendar: equal when year, month and day are equal, ordered by time.
class DiaryDate {
public:
    // Local midnight of the year, month and day of `dateTime`, read in its own
    // representation (a UTC value gives its UTC calendar date).
    static DiaryDate fromDateTime(const QDateTime& dateTime);
    static DiaryDate fromDate(QDate date) { return DiaryDate(date); }
    // The local calendar day of an instant given in seconds since the epoch.
    static DiaryDate localTimeFromDateTimeKey(qint64 seconds);

    QDate date() const { return m_date; }
    int year() const { return m_date.year(); }
    int month() const { return m_date.month(); }
    int day() const { return m_date.day(); }
    // Local midnight of the day.
    QDateTime toDateTime() const;

    // Year, month and day, e.g. 2024-03-05.
    QString toString() const;

    friend bool operator==(const DiaryDate& a, const DiaryDate& b) { return a.m_date == b.m_date; }
    friend bool operator!=(const DiaryDate& a, const DiaryDate& b) { return a.m_date != b.m_date; }
    friend bool operator<(const DiaryDate& a, const DiaryDate& b) { return a.m_date < b.m_date; }
    friend bool operator>(const DiaryDate& a, const DiaryDate& b) { return a.m_date > b.m_date; }
    friend bool operator<=(const DiaryDate& a, const DiaryDate& b) { return a.m_date <= b.m_date; }
    friend bool operator>=(const DiaryDate& a, const DiaryDate& b) { return a.m_date >= b.m_date; }

private:
    explicit DiaryDate(QDate date)
        : m_date(date) {}
    QDate m_date;
};

// The local days of many instants, each as `DiaryDate::localTimeFromDateTimeKey` gives it,
// with one time-zone lookup per stretch of time at one UTC offset instead of one per
// instant. Meant for one batch: it does not follow a later change of the time zone.
class LocalDays {
public:
    LocalDays();
    DiaryDate of(qint64 seconds);

private:
    bool findStretch(qint64 seconds);

    QTimeZone m_zone;
    // [m_from, m_to) has the offset m_offset; empty at first.
    qint64 m_from = 0;
    qint64 m_to = 0;
    int m_offset = 0;
    // The last stretch where the zone's rules and the C library disagree: converted one by one.
    qint64 m_oneByOneFrom = 0;
    qint64 m_oneByOneTo = 0;
};

inline size_t qHash(const DiaryDate& d, size_t seed = 0) noexcept {
    // The day number, not year, month and day: those take a calendar computation each.
    return ::qHash(d.date().toJulianDay(), seed);
}

} // namespace diary

template <> struct std::hash<diary::DiaryDate> {
    size_t operator()(const diary::DiaryDate& d) const noexcept { return diary::qHash(d); }
};
