/*
 * Wraps an ICU SimpleDateFormat behind Qt types, with text crossing over as UTF-16. The locale
 * names pass through gregorianLocale(), which fixes the calendar, and a skeleton is first turned
 * into a pattern and then takes the ordinary constructor. ICU errors become std::invalid_argument.
 * format() sets the time zone of the held formatter on each valid value, so although it is const,
 * one object must not be used from two threads at once.
 */
#include "localizations/date_format.h"

#include <QTimeZone>

#include <unicode/dtfmtsym.h>
#include <unicode/dtptngen.h>
#include <unicode/simpletz.h>
#include <unicode/smpdtfmt.h>

#include <stdexcept>

namespace diary {

namespace {

icu::UnicodeString toIcu(const QString& text) {
    // QString and ICU both hold UTF-16, so the units are copied as they are, without conversion.
    return icu::UnicodeString(reinterpret_cast<const UChar*>(text.utf16()),
                              static_cast<int32_t>(text.size()));
}

QString fromIcu(const icu::UnicodeString& text) {
    // The length is passed because ICU's buffer need not end in a zero.
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

icu::Locale gregorianLocale(const QString& locale) {
    // An empty name is refused here, so a forgotten locale does not quietly format in some
    // fallback one.
    if (locale.isEmpty())
        throw std::invalid_argument("a date format needs a locale");
    icu::Locale out(locale.toUtf8().constData());
    UErrorCode status = U_ZERO_ERROR;
    // Thai and others default to another calendar.
    out.setKeywordValue("calendar", "gregorian", status);
    // With the keyword set, "th" prints the year 2024 as 2024, not as 2567 of the Buddhist
    // calendar.
    if (U_FAILURE(status))
        throw std::invalid_argument("not a locale: " + locale.toStdString());
    return out;
}

} // namespace

// Keeps the ICU headers out of date_format.h, so code that includes it needs Qt alone.
struct DateFormat::Impl {
    std::unique_ptr<icu::SimpleDateFormat> format;
};

DateFormat::DateFormat(std::unique_ptr<Impl> impl)
    : m_impl(std::move(impl)) {}

DateFormat::DateFormat(const QString& pattern, const QString& locale)
    : m_impl(std::make_unique<Impl>()) {
    UErrorCode status = U_ZERO_ERROR;
    m_impl->format = std::make_unique<icu::SimpleDateFormat>(toIcu(pattern), gregorianLocale(locale), status);
    // U_FAILURE ignores ICU's warnings, such as a fallback to a parent locale's data, so those
    // still give a usable format.
    if (U_FAILURE(status))
        throw std::invalid_argument("not a date pattern: " + pattern.toStdString());
}

DateFormat DateFormat::fromSkeleton(const QString& skeleton, const QString& locale) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale icuLocale = gregorianLocale(locale);
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(icuLocale, status));
    if (U_FAILURE(status))
        throw std::invalid_argument("no date patterns for " + locale.toStdString());
    // For "jm" this gives an hour-and-minute pattern on the locale's clock, such as "HH:mm" for
    // "de" and an "h:mm a" form for "en".
    QString pattern = fromIcu(generator->getBestPattern(toIcu(skeleton), status));
    if (U_FAILURE(status))
        throw std::invalid_argument("not a date skeleton: " + skeleton.toStdString());
    // Current CLDR data puts a narrow no-break space before AM/PM, which the app's fonts may
    // lack; the app shows a plain space there.
    pattern.replace(QChar(0x202F), u' ');
    return DateFormat(pattern, locale);
}

// Defaulted here because Impl is complete only in this file. A moved-from object holds no Impl and
// may just be assigned to or destroyed.
DateFormat::DateFormat(DateFormat&&) noexcept = default;
DateFormat& DateFormat::operator=(DateFormat&&) noexcept = default;
DateFormat::~DateFormat() = default;

QString DateFormat::pattern() const {
    icu::UnicodeString out;
    m_impl->format->toPattern(out);
    return fromIcu(out);
}

QString DateFormat::format(const QDateTime& dateTime) const {
    if (!dateTime.isValid())
        return {};
    // A zone of the value's own offset shows exactly the wall clock Qt sees, whatever ICU
    // takes for the local zone.
    m_impl->format->adoptTimeZone(new icu::SimpleTimeZone(dateTime.offsetFromUtc() * 1000, "value"));
    icu::UnicodeString out;
    m_impl->format->format(static_cast<UDate>(dateTime.toMSecsSinceEpoch()), out);
    return fromIcu(out);
}

QStringList DateFormat::standaloneShortWeekdays(const QString& locale) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::DateFormatSymbols symbols(gregorianLocale(locale), status);
    if (U_FAILURE(status))
        throw std::invalid_argument("no weekday names for " + locale.toStdString());
    int32_t count = 0;
    // The array belongs to symbols, so the names are copied out before that goes out of scope.
    const icu::UnicodeString* names =
        symbols.getWeekdays(count, icu::DateFormatSymbols::STANDALONE, icu::DateFormatSymbols::ABBREVIATED);
    QStringList out;
    // ICU's list starts with an empty entry; UCAL_SUNDAY is 1.
    for (int32_t i = UCAL_SUNDAY; i < count; ++i)
        out << fromIcu(names[i]);
    return out;
}

QString DateFormat::hoursAndMinutes(const QTime& time, const QString& locale, bool amPm) {
    // The date is a mere carrier for the time, and UTC has no clock change that could shift it.
    const QDateTime value(QDate(2000, 1, 1), time, QTimeZone::utc());
    // Two formats are joined so that the digits follow the locale while the mark stays English:
    // 21:05 gives "9:05" and " PM", 00:05 gives "12:05" and " AM".
    if (amPm)
        return DateFormat(QStringLiteral("h:mm"), locale).format(value) +
               DateFormat(QStringLiteral(" a"), QStringLiteral("en")).format(value);
    return DateFormat(QStringLiteral("HH:mm"), locale).format(value);
}

} // namespace diary
