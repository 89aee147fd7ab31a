// Texts made at run time: placeholder filling, counted words, joined texts, reminder titles and
// dates.
#include "localizations/app_localizations.h"
#include "localizations/date_format.h"
#include "localizations/localization_scope.h"
#include "localizations/localization_strings.h"
#include "localizations/string_utils.h"

#include <QTest>
#include <QTimeZone>

using namespace diary;

// Each function ending in "_data" lists rows, and Qt Test runs the test of the same base name once
// for each row. The tests share one piece of state, the catalogue loaded through
// LocalizationScope. It is US English between tests, so a test that loads another one has to put
// English back itself.
class TstLocalizationsStrings : public QObject {
    Q_OBJECT

    // English catalogue texts, English words.
    std::shared_ptr<const LocalizationStrings> en() const { return AppLocalizations::localizationStrings(); }

private Q_SLOTS:
    // Runs once, before the first test. en() and every expected English pattern below rely on this
    // load, since LocalizationStrings::create() picks a language's words without replacing the
    // loaded catalogue.
    void initTestCase() { LocalizationScope::load(LocaleId(QStringLiteral("en"), QStringLiteral("US"))); }

    // The host fills the weekday question of a delivered daily reminder with this.
    void reminderWeekday_data() {
        // An empty userName stands for a user without a name. The key says which reminder question
        // is taken from the list, and title is the full text after the weekday has been filled in.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("userName");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("title");
        // The name goes into the text first, so the variant holds two marks: "Hi A%sB! 💜 How's
        // your %s going so far?". The weekday must land in the second one; filling the first would
        // give "Hi AMondayB!".
        QTest::newRow("en, a name holding %s") << "en"
                                               << "A%sB"
                                               << "how_going_so_far"
                                               << "Hi A%sB! 💜 How's your Monday going so far?";
        // Without a name the greeting shrinks to "Hallo!", with no gap before the exclamation
        // mark.
        QTest::newRow("de") << "de"
                            << ""
                            << "how_going_so_far"
                            << "Hallo! 💜 Wie läuft dein Montag bisher?";
        // The Russian weekday stands inside the sentence, so it must come out as "понедельник"
        // without a capital.
        QTest::newRow("ru, lower case") << "ru"
                                        << ""
                                        << "how_going_so_far"
                                        << "Привет! 💜 Как у вас проходит понедельник?";
        // The Japanese sentence opens with the weekday, so its place can't be assumed from the
        // English word order.
        QTest::newRow("ja, weekday first") << "ja"
                                           << ""
                                           << "how_going_so_far"
                                           << "こんにちは！ 💜 月曜日、ここまでどう過ごしていますか？";
        // This question has no weekday mark, and the only %s belongs to the name. The key has to
        // decide whether anything is filled; a plain search for %s would damage the name.
        QTest::newRow("another question keeps its %s") << "en"
                                                       << "A%sB"
                                                       << "how_was_your_day"
                                                       << "Hi A%sB! How was your day?";
    }

    // Follows a reminder from the list of variants to the delivered text: load the row's locale,
    // pick the variant by its key, fill the weekday, restore English, compare.
    void reminderWeekday() {
        QFETCH(QString, locale);
        QFETCH(QString, userName);
        QFETCH(QString, key);
        QFETCH(QString, title);
        LocalizationScope::load(LocaleId::parse(locale));
        // Stays empty when no variant has the wanted key, and the comparison at the end then
        // fails.
        QString variant;
        for (const auto& [variantKey, text] :
             AppLocalizations::localizationStrings()->getDailyLoggingReminders(userName))
            if (variantKey == key)
                variant = text;
        // 2 March 2026 is a Monday, which is the day named in the titles. The call gets no locale,
        // so it must come before English is loaded again.
        const QString delivered = LocalizationStrings::withReminderWeekday(key, variant, QDate(2026, 3, 2));
        // Restored before the comparison, because QCOMPARE leaves the function on a mismatch and
        // later tests would then run with this row's locale.
        LocalizationScope::load(LocaleId(QStringLiteral("en"), QStringLiteral("US")));
        QCOMPARE(delivered, title);
    }

    // The rows fix the rules of the filler: %s takes the next value, %% becomes one percent sign,
    // and all else is copied.
    void format_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("filled");
        QTest::newRow("in order") << "%s of %s" << QStringList{"2", "5"} << "2 of 5";
        // Filled-in values are not scanned again, so a %s that came from a value is left as text.
        QTest::newRow("a value holding %s stays") << "Hi %s!" << QStringList{"%s"} << "Hi %s!";
        // Replacing the first %s found, once per value, would give "B and %s" here: the second
        // value would land inside the first. The text has to be read once from left to right.
        QTest::newRow("a value holding %s before another")
            << "%s and %s" << QStringList{"%s", "B"} << "%s and B";
        // The doubled sign uses up no value, so "done" is still there for the %s after it.
        QTest::newRow("percent sign") << "100%% %s" << QStringList{"done"} << "100% done";
        // Only %s takes a value. %d and a lone % at the end of the text pass through unchanged.
        QTest::newRow("other marks are copied") << "%d %s %" << QStringList{"x"} << "%d x %";
        QTest::newRow("spare values are ignored") << "Hi!" << QStringList{"Ann"} << "Hi!";
        // An empty value still counts as a value: the mark disappears, and the space before it
        // stays.
        QTest::newRow("empty value") << "Hi %s!" << QStringList{""} << "Hi !";
    }

    void format() {
        QFETCH(QString, text);
        QFETCH(QStringList, values);
        QFETCH(QString, filled);
        QCOMPARE(StringUtils::format(text, values), filled);
    }

    // The opposite of the spare-value row: surplus values are ignored, but a mark left without a
    // value throws. Here the second %s finds nothing.
    void formatWithTooFewValuesFails() {
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 StringUtils::format(QStringLiteral("%s of %s"), {"1"}));
    }

    // Real words for the written languages.
    void plurals_data() {
        // member names the word under test: entries, moods or days. words holds the expected word
        // for the count at the same index, so both lists must have equal length.
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("member");
        QTest::addColumn<QList<int>>("counts");
        QTest::addColumn<QStringList>("words");

        // 0 and 1 are the edges, 2 and 5 separate "few" from "many", and 21 and 22 show whether a
        // language goes by the last digit or by the whole number. A million is its own case in
        // French and Spanish.
        const QList<int> counts = {0, 1, 2, 5, 21, 22, 1000000};
        QTest::newRow("en entries") << "en"
                                    << "entries" << counts
                                    << QStringList{"Entries", "Entry",   "Entries", "Entries",
                                                   "Entries", "Entries", "Entries"};
        QTest::newRow("en days") << "en"
                                 << "days" << counts
                                 << QStringList{"days", "day", "days", "days", "days", "days", "days"};
        // Russian goes by the last digit: 1 and 21 share "Запись", 2 and 22 share "Записи", while
        // 0, 5 and 1000000 take "Записей".
        QTest::newRow("ru entries") << "ru"
                                    << "entries" << counts
                                    << QStringList{"Записей", "Запись", "Записи", "Записей",
                                                   "Запись",  "Записи", "Записей"};
        // 11 ends in 1 but is a teen, so it takes "дней", while 101 goes back to "день". 24 and 25
        // sit on either side of the border between "few" and "many".
        QTest::newRow("ru days") << "ru"
                                 << "days" << QList<int>{3, 11, 24, 25, 101}
                                 << QStringList{"дня", "дней", "дня", "дней", "день"};
        // Polish differs from Russian at 21: only 1 itself is singular, so 21 takes "Wpisów". 22
        // still follows its last digit and takes "Wpisy".
        QTest::newRow("pl entries") << "pl"
                                    << "entries" << counts
                                    << QStringList{"Wpisów", "Wpis",  "Wpisy", "Wpisów",
                                                   "Wpisów", "Wpisy", "Wpisów"};
        // 12 ends in 2 but is a teen and takes the "many" form; 4 and 24 are "few".
        QTest::newRow("pl moods") << "pl"
                                  << "moods" << QList<int>{4, 12, 24}
                                  << QStringList{"Nastroje", "Nastrojów", "Nastroje"};
        // Czech "few" covers just 2, 3 and 4. Unlike in Polish, 22 is therefore "Záznamů".
        QTest::newRow("cs entries") << "cs"
                                    << "entries" << counts
                                    << QStringList{"Záznamů", "Záznam",  "Záznamy", "Záznamů",
                                                   "Záznamů", "Záznamů", "Záznamů"};
        // 4 is the last count with the "few" form, and 5 is the first one past it.
        QTest::newRow("cs days") << "cs"
                                 << "days" << QList<int>{4, 5} << QStringList{"dny", "dní"};
        // CLDR puts 0 in French "one", and a million in "many", for which French has no form.
        QTest::newRow("fr entries") << "fr"
                                    << "entries" << counts
                                    << QStringList{"Entrée",  "Entrée",  "Entrées", "Entrées",
                                                   "Entrées", "Entrées", "Entrées"};
        // One form serves every count, so even 1 must fall to "other" and not come out empty.
        QTest::newRow("ja moods") << "ja"
                                  << "moods" << counts
                                  << QStringList{"気分", "気分", "気分", "気分", "気分", "気分", "気分"};
        QTest::newRow("uk entries") << "uk"
                                    << "entries" << counts
                                    << QStringList{"Записів", "Запис",  "Записи", "Записів",
                                                   "Запис",   "Записи", "Записів"};
        QTest::newRow("sv days") << "sv"
                                 << "days" << QList<int>{1, 2} << QStringList{"dag", "dagar"};
        // Turkish keeps the noun unchanged after a number, so its "one" and "other" forms hold the
        // same text.
        QTest::newRow("tr days") << "tr"
                                 << "days" << QList<int>{1, 2} << QStringList{"gün", "gün"};
        QTest::newRow("th moods") << "th"
                                  << "moods" << QList<int>{1, 5} << QStringList{"อารมณ์", "อารมณ์"};
        QTest::newRow("vi entries") << "vi"
                                    << "entries" << QList<int>{1, 5} << QStringList{"Bài viết", "Bài viết"};
        // The region is part of the language name here: zh_CN and zh_TW are separate languages
        // with their own words.
        QTest::newRow("zh_CN entries") << "zh_CN"
                                       << "entries" << QList<int>{1, 2} << QStringList{"日记", "日记"};
        QTest::newRow("zh_TW days") << "zh_TW"
                                    << "days" << QList<int>{1, 2} << QStringList{"天", "天"};
        QTest::newRow("de entries") << "de"
                                    << "entries" << QList<int>{1, 2} << QStringList{"Eintrag", "Einträge"};
        QTest::newRow("bg days") << "bg"
                                 << "days" << QList<int>{1, 2, 5} << QStringList{"ден", "дни", "дни"};
        QTest::newRow("el moods") << "el"
                                  << "moods" << QList<int>{1, 3} << QStringList{"Διάθεση", "Διαθέσεις"};
        // A million falls in the Spanish category "many", for which no form is given, so the
        // "other" form has to step in.
        QTest::newRow("es entries, a million is many")
            << "es"
            << "entries" << QList<int>{0, 1, 1000000} << QStringList{"Entradas", "Entrada", "Entradas"};
        // Both Hungarian forms are filled in although they are equal, because the noun stays
        // singular after a number. The forms test below expects "one" to be present.
        QTest::newRow("hu entries") << "hu"
                                    << "entries" << QList<int>{1, 5} << QStringList{"Bejegyzés", "Bejegyzés"};
        QTest::newRow("id days") << "id"
                                 << "days" << QList<int>{1, 7} << QStringList{"hari", "hari"};
        QTest::newRow("it moods") << "it"
                                  << "moods" << QList<int>{1, 2} << QStringList{"Umore", "Umori"};
        QTest::newRow("ja entries") << "ja"
                                    << "entries" << QList<int>{1, 2} << QStringList{"日記", "日記"};
        QTest::newRow("ko days") << "ko"
                                 << "days" << QList<int>{1, 2} << QStringList{"일", "일"};
        QTest::newRow("ms moods") << "ms"
                                  << "moods" << QList<int>{1, 2}
                                  << QStringList{"Suasana hati", "Suasana hati"};
        QTest::newRow("nb days") << "nb"
                                 << "days" << QList<int>{1, 2} << QStringList{"dag", "dager"};
        QTest::newRow("nl entries") << "nl"
                                    << "entries" << QList<int>{1, 2} << QStringList{"Notitie", "Notities"};
        // CLDR puts 0 in Portuguese "one".
        QTest::newRow("pt days") << "pt"
                                 << "days" << QList<int>{0, 1, 2} << QStringList{"dia", "dia", "dias"};
        // CLDR puts 0, 2 to 19 and 101 in Romanian "few", 20 in "other".
        QTest::newRow("ro entries") << "ro"
                                    << "entries" << QList<int>{0, 1, 2, 19, 20, 101}
                                    << QStringList{"Însemnări", "Însemnare",    "Însemnări",
                                                   "Însemnări", "de însemnări", "Însemnări"};
    }

    // Asks a language's words directly, without loading its catalogue. This shows that counted
    // words depend on the language given to create() and not on the loaded locale.
    void plurals() {
        QFETCH(QString, language);
        QFETCH(QString, member);
        QFETCH(QList<int>, counts);
        QFETCH(QStringList, words);
        const auto strings = LocalizationStrings::create(language);
        QStringList got;
        for (int count : counts) {
            // A name other than entries and moods is read as days, so a new member needs its own
            // branch here.
            if (member == u"entries")
                got << strings->entries(count);
            else if (member == u"moods")
                got << strings->moods(count);
            else
                got << strings->days(count);
        }
        // All counts are compared in one go; on a mismatch Qt Test reports the first index that
        // differs, which is also the index into counts.
        QCOMPARE(got, words);
    }

    // Checks the category before a word is chosen. For the French million the word test sees only
    // "Entrées", which can't tell "many" from "other"; here the category itself must be "many".
    void pluralCategories() {
        QCOMPARE(LocalizationStrings::create(QStringLiteral("fr"))->pluralCategory(1000000),
                 QStringLiteral("many"));
        QCOMPARE(LocalizationStrings::create(QStringLiteral("ro"))->pluralCategory(0), QStringLiteral("few"));
        // A language with a single form puts even 1 in "other".
        QCOMPARE(LocalizationStrings::create(QStringLiteral("zh_TW"))->pluralCategory(1),
                 QStringLiteral("other"));
    }

    // Every written language supplies the forms its plural rules need, and no other.
    void writtenWordsHaveTheLanguagesForms() {
        // The category names must stand in the order one, few, many, other with one space between
        // them, since the loop below builds its text in that order and compares the strings.
        const std::map<QString, QString> forms = {{"en", "one other"},
                                                  {"cs", "one few other"},
                                                  {"bg", "one other"},
                                                  {"de", "one other"},
                                                  {"el", "one other"},
                                                  {"es", "one other"},
                                                  {"hu", "one other"},
                                                  {"id", "other"},
                                                  {"it", "one other"},
                                                  {"fr", "one other"},
                                                  {"ja", "other"},
                                                  {"pl", "one few many other"},
                                                  {"ru", "one few many other"},
                                                  {"sv", "one other"},
                                                  {"th", "other"},
                                                  {"tr", "one other"},
                                                  {"uk", "one few many other"},
                                                  {"vi", "other"},
                                                  {"zh_CN", "other"},
                                                  {"zh_TW", "other"},
                                                  {"ko", "other"},
                                                  {"ms", "other"},
                                                  {"nb", "one other"},
                                                  {"nl", "one other"},
                                                  {"pt", "one other"},
                                                  {"ro", "one few other"}};
        for (const auto& [locale, strings] : AppLocalizations::supportedLocales()) {
            // Null means that no words are written for this language, and such a language is
            // skipped.
            const auto* words = LocalizationStrings::wordsFor(strings->languageCode());
            if (!words)
                continue;
            // Words added for a new language need a row in the table above. This check names the
            // language that lacks one, where forms.at() below would throw std::out_of_range.
            QVERIFY2(forms.count(strings->languageCode()), qPrintable(strings->languageCode()));
            // Each of the three words is checked by itself, so a form left out of only one of them
            // is still found.
            for (const PluralForms* p : {&words->entries, &words->moods, &words->days}) {
                // Collects the names of the forms that have text. With one, few and other filled
                // and many empty, the result is "one few other", as Romanian needs.
                QStringList given;
                for (const auto& [name, form] : {std::pair{"one", p->one}, std::pair{"few", p->few},
                                                 std::pair{"many", p->many}, std::pair{"other", p->other}})
                    if (!form.isEmpty())
                        given << QString::fromLatin1(name);
                QCOMPARE(given.join(u' '), forms.at(strings->languageCode()));
            }
        }
    }

    // Covers texts put together from a number, a word and punctuation, first in English and then
    // in languages that order or punctuate them differently.
    void composedTexts() {
        QCOMPARE(en()->languageCode(), QStringLiteral("en"));
        QCOMPARE(en()->daysPlural(7), QStringLiteral("7 days"));
        QCOMPARE(en()->daysPlural(1), QStringLiteral("1 day"));
        // The word before the colon is a label and doesn't follow the count: it reads "Entries"
        // for 12 and also for 1 in the next check, not "Entry".
        QCOMPARE(en()->entriesAndSize(12, QStringLiteral("3 Mb")), QStringLiteral("Entries: 12, Size: 3 Mb"));
        QCOMPARE(en()->entriesAndSize(1, QStringLiteral("12 Kb")), QStringLiteral("Entries: 1, Size: 12 Kb"));
        QCOMPARE(en()->ok(), QStringLiteral("OK"));
        QCOMPARE(en()->backupDataDialogDescription(),
                 QStringLiteral("You've added a lot of new entries! Protect this data from loss."));
        QCOMPARE(en()->autoBackupErrorDialogDescriptionNoSpace(),
                 QStringLiteral("Google Drive storage is full. Please clear space in Google Drive"));

        const auto ru = LocalizationStrings::create(QStringLiteral("ru"));
        // The Russian label keeps the plural "Записей" even for 1, where the counted word would be
        // "Запись".
        QVERIFY(ru->entriesAndSize(1, QStringLiteral("3 Mb")).startsWith(QStringLiteral("Записей: 1, ")));
        const auto ja = LocalizationStrings::create(QStringLiteral("ja"));
        // The Japanese text has its own punctuation: a full-width colon after the label and "、" in
        // place of the comma and space.
        QCOMPARE(ja->entriesAndSize(12, QStringLiteral("3 Mb")), QStringLiteral("日記：12、サイズ: 3 Mb"));
        QCOMPARE(ja->daysPlural(7), QStringLiteral("7 日"));
    }

    void backupReminderDescription_data() {
        // The counted word comes from language, while the sentence around it comes from the loaded
        // catalogue. The rows set the two apart to show which part supplies what.
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("ownCatalogue"); // else the English one stays loaded
        QTest::addColumn<int>("period");
        QTest::addColumn<QString>("text");
        // A period of one has its own wording without a number in English; from 2 on the number
        // and the counted word appear.
        QTest::newRow("en every day") << "en" << false << 1 << "Every day at 9:00";
        QTest::newRow("en every 7 days") << "en" << false << 7 << "Every 7 days at 9:00";
        QTest::newRow("en every 3 days") << "en" << false << 3 << "Every 3 days at 9:00";
        // The Russian sentence appears while the English catalogue is loaded, so the wording for a
        // period of one comes from the language and not from the catalogue.
        QTest::newRow("ru every day") << "ru" << false << 1 << "Каждый день в 9:00";
        QTest::newRow("uk every day") << "uk" << false << 1 << "Щодня о 9:00";
        // Other languages show a period of one through the catalogue pattern with their own
        // counted word.
        QTest::newRow("de one day") << "de" << false << 1 << "Every 1 Tag at 9:00";
        // Russian and Ukrainian read right with every form of "day".
        QTest::newRow("ru 3") << "ru" << true << 3 << "Раз в 3 дня в 9:00";
        // The three Russian periods take three forms: 3 "дня", 5 "дней", 21 "день". The words
        // before the number stay the same for all of them.
        QTest::newRow("ru 5") << "ru" << true << 5 << "Раз в 5 дней в 9:00";
        QTest::newRow("ru 21") << "ru" << true << 21 << "Раз в 21 день в 9:00";
        QTest::newRow("uk 2") << "uk" << true << 2 << "Раз на 2 дні о 9:00";
        QTest::newRow("uk 7") << "uk" << true << 7 << "Раз на 7 днів о 9:00";
        QTest::newRow("uk 21") << "uk" << true << 21 << "Раз на 21 день о 9:00";
    }

    void backupReminderDescription() {
        QFETCH(QString, language);
        QFETCH(bool, ownCatalogue);
        QFETCH(int, period);
        QFETCH(QString, text);
        // Loaded only on request. Otherwise the English pattern stays, as in "Every 1 Tag at
        // 9:00".
        if (ownCatalogue)
            LocalizationScope::load(LocaleId(language));
        const QString shown = LocalizationStrings::create(language)->getBackupReminderDescriptionOnState(
            period, QStringLiteral("9:00"));
        // English goes back before the comparison, which would leave the function on a mismatch
        // and skip this line.
        LocalizationScope::load(LocaleId(QStringLiteral("en"), QStringLiteral("US")));
        QCOMPARE(shown, text);
    }

    void reminderTitles() {
        // The greeting ends in a space so that a question can follow it directly. An empty name
        // drops out together with the space before it.
        QCOMPARE(en()->getDailyLoggingReminderGreeting(QString()), QStringLiteral("Hi! "));
        QCOMPARE(en()->getDailyLoggingReminderGreeting(QStringLiteral("Ann")), QStringLiteral("Hi Ann! "));
        // A name is put in as it is, never read as a pattern.
        QCOMPARE(en()->getDailyLoggingReminderGreeting(QStringLiteral("%s")), QStringLiteral("Hi %s! "));

        // The expected keys and texts in their order. Only how_going_so_far still holds a %s,
        // which is filled with the weekday on delivery. The last two texts carry no greeting, so a
        // name would not show in them.
        const std::vector<std::pair<QString, QString>> daily = {
            {"how_was_your_day", "Hi! How was your day?"},
            {"how_going_so_far", "Hi! 💜 How's your %s going so far?"},
            {"how_are_you_feeling", "💜 Hi! How are you feeling today?"},
            {"how_is_your_mood", "How's your mood today? ❤️"},
            {"would_like_to_talk", "Would you like to talk? 🌿"},
        };
        // The vectors are compared element by element, so a changed order fails as well as a
        // changed key or text.
        QCOMPARE(en()->getDailyLoggingReminders(QString()), daily);
        QCOMPARE(en()->getStreakReminderTitle(QString()),
                 QStringLiteral("Hi! Continue your streak to get a gift 🎁"));
        QCOMPARE(en()->getThemeReminderTitle(QStringLiteral("Ann")),
                 QStringLiteral("Hi Ann! New themes in the app 🎨"));
    }

    void dates_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QDateTime>("value");
        QTest::addColumn<QString>("text");
        // A one-digit day and minutes below ten show which fields are padded, and an hour past
        // noon tells hh from HH: 09 against 21.
        const QDateTime evening(QDate(2024, 3, 5), QTime(21, 5));
        // The underscores and the hyphen are copied as they are, and a single y prints the full
        // year.
        QTest::newRow("log file name")
            << "MMM_dd_y-HH_mm_ss"
            << "en" << QDateTime(QDate(2026, 12, 13), QTime(21, 45, 20)) << "Dec_13_2026-21_45_20";
        QTest::newRow("12-hour date line") << "d MMM, y, hh:mm a"
                                           << "en" << evening << "5 Mar, 2024, 09:05 PM";
        QTest::newRow("24-hour date line") << "d MMM, y, HH:mm"
                                           << "en" << evening << "5 Mar, 2024, 21:05";
        QTest::newRow("month names follow the locale") << "d MMM, y, HH:mm"
                                                       << "de" << evening << "5 März, 2024, 21:05";
        QTest::newRow("recovery log line") << "yyyy-MM-dd hh:mm:ss"
                                           << "en" << evening << "2024-03-05 09:05:00";
        // LLLL is the month name standing alone, in the nominative: "март". The next row uses
        // MMMM, the form inside a date, and gets the genitive "марта".
        QTest::newRow("stand-alone month") << "LLLL"
                                           << "ru" << evening << "март";
        QTest::newRow("month in a date") << "d MMMM"
                                         << "ru" << evening << "5 марта";
        QTest::newRow("month and year") << "LLLL y"
                                        << "de" << evening << "März 2024";
        QTest::newRow("short stand-alone month") << "LLL"
                                                 << "fr" << evening << "mars";
        QTest::newRow("chart caption") << "d MMM"
                                       << "en" << evening << "5 Mar";
        // Thai dates use the Buddhist calendar by default, which would show 2567 for 2024. The
        // formatter must keep to the Gregorian year.
        QTest::newRow("Thai year is Gregorian") << "y"
                                                << "th" << evening << "2024";
        QTest::newRow("Chinese") << "LLLL"
                                 << "zh_CN" << evening << "三月";
        // The hour is read in the time zone of the value. Converting to the machine's zone first
        // would make this row depend on where the test runs.
        QTest::newRow("UTC value shows its own clock")
            << "HH:mm"
            << "en" << QDateTime(QDate(2024, 3, 5), QTime(21, 5), QTimeZone::utc()) << "21:05";
    }

    void dates() {
        QFETCH(QString, pattern);
        QFETCH(QString, locale);
        QFETCH(QDateTime, value);
        QFETCH(QString, text);
        QCOMPARE(DateFormat(pattern, locale).format(value), text);
    }

    // Covers times whose form the locale chooses, times where the caller chooses it, and input
    // that has no valid result.
    void skeletonsAndTimes() {
        const QDateTime evening(QDate(2024, 3, 5), QTime(21, 5));
        // The j in the skeleton asks for the hour style usual in the locale, so the same skeleton
        // gives a 12-hour time in English and a 24-hour time in German.
        QCOMPARE(DateFormat::fromSkeleton(QStringLiteral("jm"), QStringLiteral("en")).format(evening),
                 QStringLiteral("9:05 PM"));
        QCOMPARE(DateFormat::fromSkeleton(QStringLiteral("jm"), QStringLiteral("de")).format(evening),
                 QStringLiteral("21:05"));

        // The last argument picks the clock and overrides the locale's habit: true gives 12 hours
        // without a leading zero, false gives 24 hours with one.
        QCOMPARE(DateFormat::hoursAndMinutes(QTime(9, 5), QStringLiteral("en"), true),
                 QStringLiteral("9:05 AM"));
        // The day half is written as "PM" for Chinese too, not in Chinese characters.
        QCOMPARE(DateFormat::hoursAndMinutes(QTime(21, 5), QStringLiteral("zh_CN"), true),
                 QStringLiteral("9:05 PM"));
        QCOMPARE(DateFormat::hoursAndMinutes(QTime(9, 5), QStringLiteral("de"), false),
                 QStringLiteral("09:05"));

        QCOMPARE(DateFormat::standaloneShortWeekdays(QStringLiteral("en")),
                 (QStringList{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"}));
        // The list starts with Sunday in every locale tested, even in Russian, where the week
        // begins on Monday. Code that indexes it can count from Sunday.
        QCOMPARE(DateFormat::standaloneShortWeekdays(QStringLiteral("ru")).first(), QStringLiteral("вс"));

        // An empty locale is refused when the object is made, while an invalid date and time gives
        // an empty text and no exception.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, DateFormat(QStringLiteral("y"), QString()));
        QCOMPARE(DateFormat(QStringLiteral("y"), QStringLiteral("en")).format(QDateTime()), QString());
    }
};

QTEST_GUILESS_MAIN(TstLocalizationsStrings)
#include "tst_localizations_strings.moc"
