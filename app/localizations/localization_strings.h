#pragma once

#include <QDate>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

namespace diary {

// The forms of one counted word; an empty form is one the language does not supply.
struct PluralForms {
    QString one = {};
    QString few = {};
    QString many = {};
    QString other = {};
};

// The hand-written texts of one locale: counted words through the locale's plural rules, and
// texts joined from catalogue texts. The catalogue texts come from the texts of the last loaded
// locale (AppLocalizations::externalStrings). Immutable.
class LocalizationStrings {
public:
    // What a language writes differently from the English base.
    struct Words {
        PluralForms entries;
        PluralForms moods;
        PluralForms days;
        QString entriesAndSize = {}; // own "%s" template filled with the count and the size, or ""
        QString everyDayAt = {};     // own text before the time for a period of one day, or ""
        QString ok = {};             // own "OK", or ""
    };

    // The object of a locale named like languageCode ("en", "ru", "zh_CN"). Locales whose words
    // are not written yet carry the English words under their own plural rules.
    static std::shared_ptr<const LocalizationStrings> create(const QString& languageCode);
    // The written words of a locale, or nullptr while they are pending.
    static const Words* wordsFor(const QString& languageCode);

    LocalizationStrings(QString languageCode, const Words& words);

    // Names the locale for the plural rules and for date formatting.
    const QString& languageCode() const { return m_languageCode; }

    QString entries(int count) const;
    QString moods(int count) const;
    QString days(int count) const;
    // "3 days".
    QString daysPlural(int count) const;
    // "Entries: 12, Size: 3 Mb".
    QString entriesAndSize(int count, const QString& size) const;
    QString ok() const;
    QString backupDataDialogDescription() const;
    QString autoBackupErrorDialogDescriptionNoSpace() const;
    // "Every 3 days at 9:00"; the time text is the caller's.
    QString getBackupReminderDescriptionOnState(int periodDays, const QString& time) const;

    // Reminder titles; the user name may be "".
    QString getDailyLoggingReminderGreeting(const QString& userName) const;
    // The title variants of the daily reminder, keyed, in order.
    std::vector<std::pair<QString, QString>> getDailyLoggingReminders(const QString& userName) const;
    // A delivered daily reminder title: the "how_going_so_far" question's weekday placeholder
    // (its last "%s"; the greeting before it may hold a "%s" of the user's name) becomes the
    // weekday of `day` in the loaded locale. Every other title and "%s" stays as it is.
    static QString withReminderWeekday(const QString& variantKey, const QString& title, const QDate& day);
    QString getStreakReminderTitle(const QString& userName) const;
    QString getThemeReminderTitle(const QString& userName) const;

    // The locale's CLDR plural category of a count: "zero", "one", "two", "few", "many" or "other".
    QString pluralCategory(int count) const;

private:
    QString plural(int count, const PluralForms& forms) const;
    QString greeting(const QString& userName) const;

    QString m_languageCode;
    Words m_words;
};

} // namespace diary
