#pragma once
#include <QDateTime>
#include <QString>

namespace diary {

// The date and time texts of the day cards, in the loaded locale.
struct DayPreviewTexts {
    // "jm": "9:05 PM" in English (a plain space before AM/PM), "21:05" in German.
    static QString timeOfDay(const QDateTime& dateTime);
    // The stand-alone short month name ("LLL"): "Sep".
    static QString shortMonth(const QDateTime& dateTime);

    // The locale the texts are in now (read it on the application's thread).
    static QString currentLocale();
    // Builds the formats of `locale` ahead of the first card (ICU's pattern generator takes
    // milliseconds to make); safe on any thread.
    static void prepare(const QString& locale);
};

} // namespace diary
