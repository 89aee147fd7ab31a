#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>

namespace diary {

// Dates and times in ICU patterns ("MMM_dd_y-HH_mm_ss", "d MMM, y, hh:mm a", "LLLL y"), always
// in the Gregorian calendar and always in a locale the caller names ("en", "zh_CN").
class DateFormat {
public:
    // Throws std::invalid_argument for an empty locale or a pattern ICU rejects.
    DateFormat(const QString& pattern, const QString& locale);
    // The locale's pattern for a skeleton such as "jm" (hour and minute on the locale's clock).
    static DateFormat fromSkeleton(const QString& skeleton, const QString& locale);
    DateFormat(DateFormat&&) noexcept;
    DateFormat& operator=(DateFormat&&) noexcept;
    ~DateFormat();

    QString pattern() const;
    // The wall-clock time of the value in its own time spec (local time for local values).
    // An invalid value gives "".
    QString format(const QDateTime& dateTime) const;

    // The stand-alone short weekday names, Sunday first.
    static QStringList standaloneShortWeekdays(const QString& locale);

    // A time of day as the app's time displays show it: "h:mm" in the locale and " a" in
    // English on the 12-hour clock (9:05 AM), "HH:mm" in the locale otherwise (09:05).
    static QString hoursAndMinutes(const QTime& time, const QString& locale, bool amPm);

private:
    struct Impl;
    explicit DateFormat(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

} // namespace diary
