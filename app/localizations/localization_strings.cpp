/*
 * Builds the texts that the catalogue cannot give whole: counted words, joined sentences and
 * reminder titles. A count goes through ICU's plural rules to a category, and the category picks
 * one of the language's word forms. The hand-written words belong to this object, while the
 * catalogue texts come from whichever locale AppLocalizations loaded last, so the two match when
 * the object is the one AppLocalizations::localizationStrings() returns. Methods that read the
 * catalogue throw before the first load; plain counting works without it.
 */
#include "localizations/localization_strings.h"

#include "localizations/app_localizations.h"
#include "localizations/date_format.h"
#include "localizations/gen/app_localizations.h"
#include "localizations/localization_scope.h"
#include "localizations/string_utils.h"

#include <time/local_time.h>
#include <unicode/locid.h>
#include <unicode/plurrule.h>

#include <map>
#include <mutex>
#include <stdexcept>

namespace diary {

namespace {

// Rules are built once per language and kept. The returned reference stays valid after the lock is
// released, because std::map does not move its entries when others are added.
const icu::PluralRules& pluralRules(const QString& languageCode) {
    static std::mutex mutex;
    static std::map<QString, std::unique_ptr<icu::PluralRules>> cache;
    std::lock_guard lock(mutex);
    // Creates an empty slot for a new language. If building the rules throws, the slot stays empty
    // and the next call tries again.
    auto& rules = cache[languageCode];
    if (!rules) {
        UErrorCode status = U_ZERO_ERROR;
        rules.reset(icu::PluralRules::forLocale(icu::Locale(languageCode.toUtf8().constData()), status));
        if (U_FAILURE(status) || !rules)
            throw std::runtime_error("no plural rules for " + languageCode.toStdString());
    }
    return *rules;
}

// Returns a reference into forms, which must therefore outlive the result. Categories not listed
// here, such as "two" and "other", give the static empty string, which plural() takes as a sign to
// use forms.other.
const QString& formFor(const QString& category, const PluralForms& forms) {
    static const QString none;
    if (category == u"one")
        return forms.one;
    if (category == u"few")
        return forms.few;
    if (category == u"many")
        return forms.many;
    return none;
}

} // namespace

std::shared_ptr<const LocalizationStrings> LocalizationStrings::create(const QString& languageCode) {
    if (const Words* words = wordsFor(languageCode))
        return std::make_shared<const LocalizationStrings>(languageCode, *words);
    // Pending: the English counted words, and the base forms of everything else.
    const Words* english = wordsFor(QStringLiteral("en"));
    // The fields not copied here keep their defaults; an empty ok, entriesAndSize or everyDayAt
    // makes its method take the general path. The language code stays the requested one, so the
    // plural category still follows that language's rules.
    Words words;
    words.entries = english->entries;
    words.moods = english->moods;
    words.days = english->days;
    return std::make_shared<const LocalizationStrings>(languageCode, words);
}

LocalizationStrings::LocalizationStrings(QString languageCode, const Words& words)
    : m_languageCode(std::move(languageCode))
    , m_words(words) {}

QString LocalizationStrings::pluralCategory(int count) const {
    // In Russian, for example, 3 gives "few", 5 gives "many" and 21 gives "one".
    const icu::UnicodeString category = pluralRules(m_languageCode).select(static_cast<int32_t>(count));
    return QString(reinterpret_cast<const QChar*>(category.getBuffer()), category.length());
}

// The form for exactly one wins for 1 (CLDR's "one" also covers 0 in French, 21 in Russian);
// otherwise the CLDR category's form, or "other" where the language gives none for it.
QString LocalizationStrings::plural(int count, const PluralForms& forms) const {
    if (count == 1 && !forms.one.isEmpty())
        return forms.one;
    // For 22 in Polish the category is "few", so forms.few is used, and forms.other if that one is
    // empty.
    const QString& form = formFor(pluralCategory(count), forms);
    return form.isEmpty() ? forms.other : form;
}

QString LocalizationStrings::entries(int count) const {
    return plural(count, m_words.entries);
}

QString LocalizationStrings::moods(int count) const {
    return plural(count, m_words.moods);
}

QString LocalizationStrings::days(int count) const {
    return plural(count, m_words.days);
}

QString LocalizationStrings::daysPlural(int count) const {
    return QString::number(count) + u' ' + days(count);
}

// A language with its own pattern gets count and size filled in there. Otherwise the line is
// assembled: for 3 and "2 MB" it is the label, ": 3, ", the catalogue's word for size and ": 2
// MB".
QString LocalizationStrings::entriesAndSize(int count, const QString& size) const {
    if (!m_words.entriesAndSize.isEmpty())
        return StringUtils::format(m_words.entriesAndSize, {QString::number(count), size});
    // The form for ten serves as the label, whatever the count.
    return entries(10) + QStringLiteral(": ") + QString::number(count) + QStringLiteral(", ") +
           AppLocalizations::externalStrings()->size() + QStringLiteral(": ") + size;
}

QString LocalizationStrings::ok() const {
    return m_words.ok.isEmpty() ? QStringLiteral("OK") : m_words.ok;
}

QString LocalizationStrings::backupDataDialogDescription() const {
    // The pointer is held for both reads, so the two sentences come from the same table.
    const auto texts = AppLocalizations::externalStrings();
    return texts->youAddedALotOfNewEntries() + u' ' + texts->protectDataFromLoss();
}

QString LocalizationStrings::autoBackupErrorDialogDescriptionNoSpace() const {
    const auto texts = AppLocalizations::externalStrings();
    // The full stop is added here, so the first text has to come without one.
    return texts->noFreeSpaceOnGoogleDrive() + QStringLiteral(". ") +
           texts->noFreeSpaceOnGoogleDriveDescription();
}

QString LocalizationStrings::getBackupReminderDescriptionOnState(int periodDays, const QString& time) const {
    // The time follows everyDayAt directly, so any space between them must be part of that word.
    // Other periods, and languages without the word, fill the catalogue's pattern, where a period
    // of 3 arrives as the counted words for three days.
    if (periodDays == 1 && !m_words.everyDayAt.isEmpty())
        return m_words.everyDayAt + time;
    return StringUtils::format(AppLocalizations::externalStrings()->backupReminderDescriptionOnState(),
                               {daysPlural(periodDays), time});
}

QString LocalizationStrings::getDailyLoggingReminderGreeting(const QString& userName) const {
    const auto texts = AppLocalizations::externalStrings();
    const QString greeting = userName.isEmpty() ? texts->welcomeImpersonal()
                                                : StringUtils::format(texts->welcomePersonal(), {userName});
    // The trailing space lets getDailyLoggingReminders() append its text directly.
    return greeting + u' ';
}

// Pairs a fixed key with a finished title. The first three variants carry the greeting, and so the
// user's name; the last two do without. withReminderWeekday() recognizes its variant by the key
// "how_going_so_far", so that key must stay the same in both places.
std::vector<std::pair<QString, QString>>
LocalizationStrings::getDailyLoggingReminders(const QString& userName) const {
    const auto texts = AppLocalizations::externalStrings();
    const QString g = getDailyLoggingReminderGreeting(userName);
    // The "%s" of the second variant (a weekday) is the host's to fill.
    return {
        {QStringLiteral("how_was_your_day"), g + texts->dailyLoggingReminderHowWasYourDay()},
        {QStringLiteral("how_going_so_far"),
         g + QStringLiteral("💜 ") + texts->dailyLoggingReminderHowGoingSoFar()},
        {QStringLiteral("how_are_you_feeling"),
         QStringLiteral("💜 ") + g + texts->dailyLoggingReminderHowAreYouFeeling()},
        {QStringLiteral("how_is_your_mood"),
         texts->dailyLoggingReminderHowYourMood() + QStringLiteral(" ❤️")},
        {QStringLiteral("would_like_to_talk"),
         texts->dailyLoggingReminderWouldLikeToTalk() + QStringLiteral(" 🌿")},
    };
}

QString LocalizationStrings::withReminderWeekday(const QString& variantKey, const QString& title,
                                                 const QDate& day) {
    // The last marker is the one to fill, since the greeting with the user's name stands before
    // the reminder text and could contain the same characters.
    const qsizetype at = title.lastIndexOf(QStringLiteral("%s"));
    // Other variants, a title without the marker and an invalid day give the title back unchanged.
    if (variantKey != u"how_going_so_far" || at < 0 || !day.isValid())
        return title;
    const auto locale = LocalizationScope::current();
    // DateFormat refuses an empty locale, hence "en" before the first load. Noon keeps the value
    // clear of clock changes around midnight; just the full weekday name is printed.
    const QString name =
        DateFormat(QStringLiteral("EEEE"), locale ? locale->toString() : QStringLiteral("en"))
            .format(platform::localDateTime(day, QTime(12, 0)));
    // The 2 is the length of "%s", so exactly the marker is replaced, for example by "Monday".
    return QString(title).replace(at, 2, name);
}

// Shared by the streak and theme titles. Unlike getDailyLoggingReminderGreeting() it ends without
// a space, so its callers add one. An empty name selects the text that needs no name.
QString LocalizationStrings::greeting(const QString& userName) const {
    const auto texts = AppLocalizations::externalStrings();
    return userName.isEmpty() ? texts->themeReminderGreetingImpersonal()
                              : StringUtils::format(texts->themeReminderGreetingPersonal(), {userName});
}

QString LocalizationStrings::getStreakReminderTitle(const QString& userName) const {
    return greeting(userName) + u' ' + AppLocalizations::externalStrings()->streakReminderTitleText() +
           QStringLiteral(" 🎁");
}

QString LocalizationStrings::getThemeReminderTitle(const QString& userName) const {
    return greeting(userName) + u' ' + AppLocalizations::externalStrings()->themeReminderTitleText() +
           QStringLiteral(" 🎨");
}

} // namespace diary
