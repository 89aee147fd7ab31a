// Locales: reading and resolving them, the lookup of the text classes, the clock and calendar
// rules, and loading every table for a locale.
#include "localizations/app_localizations.h"
#include "localizations/gen/app_localizations.h"
#include "localizations/gen/app_localizations_de.h"
#include "localizations/gen/app_localizations_en.h"
#include "localizations/gen/app_localizations_id.h"
#include "localizations/gen/app_localizations_ro.h"
#include "localizations/gen/app_localizations_zh.h"
#include "localizations/gen/app_localizations_zh_cn.h"
#include "localizations/gen/app_localizations_zh_tw.h"
#include "localizations/localization_scope.h"
#include "localizations/localization_strings.h"

#include "localizations/plinth_cross_promotion_localizations.h"
#include "localizations/plinth_localizations.h"

#include "async/errors.h"

#include <QProcess>
#include <QTest>
#include <QProcessEnvironment>

#include <cstdio>

#include <typeindex>

using namespace diary;
using plinth::PlinthCrossPromotionLocalizations;
using plinth::PlinthFont;
using plinth::PlinthLocalizations;

namespace {

// Names the concrete text class behind a base reference. typeid on a polymorphic reference gives
// the dynamic type, and the match is exact, so a ZhTw object is reported as "ZhTw" whatever it
// derives from. A class that isn't in the map gives "?", which no row expects, so a new text class
// needs an entry here before a test can name it.
QString classOf(const gen::AppLocalizations& texts) {
    // Built once, on the first call. std::type_index wraps type_info in something ordered and
    // copyable, which a map key needs.
    static const std::map<std::type_index, QString> names = {
        {typeid(gen::AppLocalizationsEn), QStringLiteral("En")},
        {typeid(gen::AppLocalizationsDe), QStringLiteral("De")},
        {typeid(gen::AppLocalizationsId), QStringLiteral("Id")},
        {typeid(gen::AppLocalizationsRo), QStringLiteral("Ro")},
        {typeid(gen::AppLocalizationsZh), QStringLiteral("Zh")},
        {typeid(gen::AppLocalizationsZhCn), QStringLiteral("ZhCn")},
        {typeid(gen::AppLocalizationsZhTw), QStringLiteral("ZhTw")},
    };
    const auto it = names.find(typeid(texts));
    return it == names.end() ? QStringLiteral("?") : it->second;
}

} // namespace

// Qt Test runs the private slots in the order they are declared and feeds each X from the rows of
// X_data. The localization classes keep the loaded locale in static state that outlives a slot, so
// the order matters: the slots that expect nothing loaded stand before scopeLoadsEveryTable, which
// is the first to load the app's texts in this process. The resolving and rule functions take
// their input as arguments and need no loaded locale.
class TstLocalizationsLocale : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs first: nothing is loaded yet.
    void staticsBeforeTheFirstLoad() {
        // These checks hold only while no locale has been loaded in this process, so a slot that
        // loads one can't be moved above this one.
        QVERIFY(!AppLocalizations::isLoaded());
        QVERIFY(!LocalizationScope::current());
        // The first weekday has a default before loading, 1 for Sunday, while the getters below
        // throw instead.
        QCOMPARE(AppLocalizations::firstDayOfWeek(), 1);
        QVERIFY_THROWS_EXCEPTION(platform::Exception, AppLocalizations::externalStrings());
        QVERIFY_THROWS_EXCEPTION(platform::Exception, AppLocalizations::localizationStrings());
        QVERIFY_THROWS_EXCEPTION(platform::Exception, AppLocalizations::isAmPmTimeFormat());
        QVERIFY_THROWS_EXCEPTION(platform::Exception, AppLocalizations::exceptionMessage());
        // The kit's font is optional, so nothing loaded reads as no font and not as an error.
        QVERIFY(!PlinthLocalizations::font());
        // The cross-promotion strings signal a missing load with a standard exception, unlike the
        // app's own texts, which throw platform::Exception.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, PlinthCrossPromotionLocalizations::strings());
    }

    // Each row pairs a raw name with the form LocaleId prints. Separators become underscores, the
    // country is put in upper case and the script in title case, so "en-gb" gives "en_GB" and
    // "zh_hant_TW" gives "zh_Hant_TW". An encoding after a dot and a modifier after an at sign are
    // dropped.
    void parse_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("canonical");
        QTest::newRow("language") << "de"
                                  << "de";
        QTest::newRow("language and country") << "en_US"
                                              << "en_US";
        QTest::newRow("hyphen, lower-case country") << "en-gb"
                                                    << "en_GB";
        QTest::newRow("POSIX name") << "de_DE.UTF-8"
                                    << "de_DE";
        QTest::newRow("modifier") << "sr_RS@latin"
                                  << "sr_RS";
        QTest::newRow("script") << "zh_hant_TW"
                                << "zh_Hant_TW";
        // Withdrawn codes are replaced while parsing, so the later steps meet only the current
        // ones: "in" becomes "id", and the country in "de_DD" becomes "DE".
        QTest::newRow("old Indonesian code") << "in"
                                             << "id";
        QTest::newRow("old Indonesian code, country") << "in_ID"
                                                      << "id_ID";
        QTest::newRow("old Moldavian code") << "mo"
                                            << "ro";
        QTest::newRow("old Hebrew code") << "iw_IL"
                                         << "he_IL";
        QTest::newRow("old country code") << "de_DD"
                                          << "de_DE";
        // "C" gets no special treatment here. It is lower-cased like a language code, and it is
        // resolve() that turns it into English.
        QTest::newRow("C locale") << "C"
                                  << "c";
        // An empty name is valid input and stays empty instead of throwing.
        QTest::newRow("empty") << ""
                               << "";
    }

    // Goes through both parse() and toString(), so a row fails if either of them changes the
    // canonical form.
    void parse() {
        QFETCH(QString, name);
        QFETCH(QString, canonical);
        QCOMPARE(LocaleId::parse(name).toString(), canonical);
    }

    // The generated lookup picks a class by language and then by country. The script does not
    // affect the result in these rows, which is where it differs from resolve().
    void lookup_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("expectedClass");
        QTest::newRow("zh_CN") << "zh_CN"
                               << "ZhCn";
        QTest::newRow("zh_TW") << "zh_TW"
                               << "ZhTw";
        QTest::newRow("zh") << "zh"
                            << "Zh";
        // The lookup alone knows no rule for Hong Kong and gives plain Zh. resolve() has to run
        // first for such a device to get the Traditional texts, as the zh_HK row of resolve_data
        // shows.
        QTest::newRow("zh_HK falls to zh") << "zh_HK"
                                           << "Zh";
        QTest::newRow("zh_Hans_CN") << "zh_Hans_CN"
                                    << "ZhCn";
        QTest::newRow("en") << "en"
                            << "En";
        // A country without a class of its own falls back to the class of its language, here as
        // well as for de_AT.
        QTest::newRow("en_US") << "en_US"
                               << "En";
        QTest::newRow("de_AT") << "de_AT"
                               << "De";
        QTest::newRow("in reads as id") << "in"
                                        << "Id";
        QTest::newRow("mo reads as ro") << "mo_MD"
                                        << "Ro";
    }

    void lookup() {
        QFETCH(QString, locale);
        QFETCH(QString, expectedClass);
        QCOMPARE(classOf(*gen::lookupAppLocalizations(LocaleId::parse(locale))), expectedClass);
    }

    // The rows must be written in canonical form, because the expected message is built from the
    // row's own text and not from the parsed locale.
    void lookupFailsForAnUnsupportedLanguage_data() {
        QTest::addColumn<QString>("locale");
        QTest::newRow("lt_LT") << "lt_LT";
        QTest::newRow("nn") << "nn";
    }

    // Uses a hand-written try block because the message is checked too, and the throwing macro
    // looks only at the exception's type.
    void lookupFailsForAnUnsupportedLanguage() {
        QFETCH(QString, locale);
        try {
            gen::lookupAppLocalizations(LocaleId::parse(locale));
            // Reached only when the lookup returns normally. QFAIL records the failure and leaves
            // the method.
            QFAIL("no failure");
        } catch (const platform::Exception& e) {
            // For the row "lt_LT" this prefix ends in: unsupported locale "lt_LT", followed by a
            // full stop and a space.
            const QString expected =
                QStringLiteral("AppLocalizations.delegate failed to load unsupported locale \"%1\". ")
                    .arg(locale);
            // Only the start is compared, so the text after it may change freely. The full message
            // is printed when the check fails.
            QVERIFY2(QString::fromStdString(e.what()).startsWith(expected), e.what());
        }
    }

    // Pins the size and the order of the table. The positions are used as indexes below, so adding
    // a language means adjusting the count and the offsets 22, 24 and 26 together.
    void supportedLocales() {
        const auto& locales = AppLocalizations::supportedLocales();
        QCOMPARE(locales.size(), std::size_t(27));
        QStringList keys;
        QStringList codes;
        for (const auto& [locale, strings] : locales) {
            keys << locale.toString();
            codes << strings->languageCode();
            // Every key has a text class.
            QVERIFY(gen::lookupAppLocalizations(locale));
        }
        QCOMPARE(keys.first(), QStringLiteral("en"));
        // Of 27 entries, mid(24) leaves the last three. Both country variants of Chinese stand
        // before the bare language.
        QCOMPARE(keys.mid(24), (QStringList{"zh_CN", "zh_TW", "zh"}));
        // The last five language codes, from index 22. The final one belongs to the key zh, whose
        // strings report zh_CN although its key has no country.
        QCOMPARE(codes.mid(22), (QStringList{"uk", "vi", "zh_CN", "zh_TW", "zh_CN"}));
        // Plain zh has its own object with the simplified texts.
        QVERIFY(locales[24].second != locales[26].second);
    }

    // Maps a device locale to one of the supported ones. Where the lookup throws for an unknown
    // language, resolve() answers with English.
    void resolve_data() {
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("resolved");
        QTest::newRow("exact language") << "de"
                                        << "de";
        QTest::newRow("exact language and country") << "zh_TW"
                                                    << "zh_TW";
        // An exact match on the bare language wins, so zh stays zh even though zh_CN comes earlier
        // in the table.
        QTest::newRow("bare zh is zh") << "zh"
                                       << "zh";
        QTest::newRow("zh_CN") << "zh_CN"
                               << "zh_CN";
        QTest::newRow("first of the language") << "zh_SG"
                                               << "zh_CN";
        // Chinese goes by its script, as the desktop's own texts and the widget's do.
        QTest::newRow("zh_Hant_TW") << "zh_Hant_TW"
                                    << "zh_TW";
        QTest::newRow("zh_HK is Traditional") << "zh_HK"
                                              << "zh_TW";
        QTest::newRow("zh_MO is Traditional") << "zh_MO"
                                              << "zh_TW";
        QTest::newRow("zh_Hant") << "zh_Hant"
                                 << "zh_TW";
        // An explicit script outranks the country in both directions: Hant with CN gives zh_TW
        // here, and Hans with HK gives zh_CN below.
        QTest::newRow("zh_Hant_CN: the script wins") << "zh_Hant_CN"
                                                     << "zh_TW";
        QTest::newRow("zh_Hans") << "zh_Hans"
                                 << "zh_CN";
        QTest::newRow("zh_Hans_HK: the script wins") << "zh_Hans_HK"
                                                     << "zh_CN";
        QTest::newRow("en_GB") << "en_GB"
                               << "en";
        QTest::newRow("pt_BR") << "pt_BR"
                               << "pt";
        QTest::newRow("old code") << "in_ID"
                                  << "id";
        QTest::newRow("unsupported language") << "lt_LT"
                                              << "en";
        // The general code "no" is read as nb, with or without a country. Nynorsk has its own
        // code, nn, which the app does not support, so it ends at English below.
        QTest::newRow("no_NO is Bokmål") << "no_NO"
                                         << "nb";
        QTest::newRow("no is Bokmål") << "no"
                                      << "nb";
        QTest::newRow("nn is not nb") << "nn_NO"
                                      << "en";
        QTest::newRow("C locale") << "C"
                                  << "en";
        QTest::newRow("empty") << ""
                               << "en";
    }

    void resolve() {
        QFETCH(QString, device);
        QFETCH(QString, resolved);
        QCOMPARE(AppLocalizations::resolve(LocaleId::parse(device)).toString(), resolved);
    }

    // The system's preferred languages in order (Qt's uiLanguages(), from LANGUAGE on Linux).
    void resolvePreferred_data() {
        QTest::addColumn<QStringList>("preferred");
        QTest::addColumn<QString>("resolved");
        // Keeps each case on one line. The expected locale goes through fromLatin1, so it has to
        // stay within Latin-1.
        const auto row = [](const char* name, QStringList preferred, const char* resolved) {
            QTest::newRow(name) << preferred << QString::fromLatin1(resolved);
        };
        row("Serbian, then German", {"sr", "de"}, "de");
        // The list holds longer and shorter forms of the same language. Both Serbian entries are
        // passed over, then "de-DE" matches de, and the final "de" is not needed.
        row("as Qt lists sr:de", {"sr-Cyrl-RS", "sr", "de-DE", "de"}, "de");
        row("first supported wins", {"fr-CA", "de"}, "fr");
        // Shows that English found in the list is a real match: "en-GB" is served by en and the
        // search ends there. If it were mistaken for the fallback, the German entry would win.
        row("English first stays English", {"en-GB", "de"}, "en");
        // "lt" is skipped and "zh-TW" is taken with its country. The bare "zh" after it must not
        // override that choice.
        row("country kept", {"lt", "zh-TW", "zh"}, "zh_TW");
        row("Chinese script", {"zh-Hant-TW"}, "zh_TW");
        row("Chinese of Hong Kong", {"zh-HK", "zh"}, "zh_TW");
        row("Norwegian", {"no-NO", "en"}, "nb");
        row("Portuguese of Brazil", {"pt-BR", "en"}, "pt");
        // English comes from the fallback here, as in the row with an empty list, because none of
        // the four entries has a supported language.
        row("none supported", {"sr", "lt", "nn-NO", "C"}, "en");
        row("nothing listed", {}, "en");
    }

    void resolvePreferred() {
        QFETCH(QStringList, preferred);
        QFETCH(QString, resolved);
        QCOMPARE(AppLocalizations::resolvePreferred(preferred).toString(), resolved);
    }

    // The real path: LANGUAGE=sr:de as the system sets it, read through Qt, in a child process
    // (Qt reads the environment once).
    void systemLanguagesFromTheEnvironment_data() {
        // An empty language column means that LANGUAGE is not set at all, so that LANG alone
        // decides.
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("resolved");
        QTest::newRow("LANGUAGE=sr:de") << "sr:de"
                                        << "sr_RS.UTF-8"
                                        << "de";
        // The order of the list counts: Serbian is unsupported, and Japanese stands before German,
        // so ja is the answer.
        QTest::newRow("LANGUAGE=sr:ja:de") << "sr:ja:de"
                                           << "sr_RS.UTF-8"
                                           << "ja";
        QTest::newRow("LANG=no_NO") << ""
                                    << "no_NO.UTF-8"
                                    << "nb";
        QTest::newRow("LANG=sr_RS alone") << ""
                                          << "sr_RS.UTF-8"
                                          << "en";
    }

    // Starts this same program with a prepared environment and reads the locale it prints. The
    // locale is loaded in the child, so this process still has nothing loaded afterwards, which
    // wrapperRejectsAnUnsupportedLocale depends on.
    void systemLanguagesFromTheEnvironment() {
        QFETCH(QString, language);
        QFETCH(QString, lang);
        QFETCH(QString, resolved);
        // Starts from the full environment and changes only the locale variables, so that whatever
        // else the program needs in order to start is still there.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // LC_ALL and LC_MESSAGES take precedence over LANG. Left in place, the settings of the
        // machine running the test would decide the result instead of the row.
        env.remove(QStringLiteral("LC_ALL"));
        env.remove(QStringLiteral("LC_MESSAGES"));
        env.insert(QStringLiteral("LANG"), lang);
        if (language.isEmpty())
            env.remove(QStringLiteral("LANGUAGE"));
        else
            env.insert(QStringLiteral("LANGUAGE"), language);
        QProcess child;
        child.setProcessEnvironment(env);
        // main() recognises this flag and prints the locale without running any tests.
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--print-system-locale")});
        // Blocks for up to 30 seconds. A child that hangs or does not start makes the check fail
        // instead of stalling the whole run.
        QVERIFY(child.waitForFinished(30000));
        // trimmed() removes the line end that main() prints after the locale.
        QCOMPARE(QString::fromLatin1(child.readAllStandardOutput()).trimmed(), resolved);
    }

    // English uses the 12-hour clock except in GB, IE and ZA, also when no country is given.
    // Spanish is the reverse: 24 hours, with the 12-hour clock for US. The Chinese rows all have
    // 12 hours, and the German, Japanese and Korean ones 24.
    void twelveHourClock_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("country");
        QTest::addColumn<bool>("amPm");
        QTest::newRow("en_US") << "en"
                               << "US" << true;
        QTest::newRow("en") << "en"
                            << "" << true;
        QTest::newRow("en_AU") << "en"
                               << "AU" << true;
        QTest::newRow("en_GB") << "en"
                               << "GB" << false;
        QTest::newRow("en_IE") << "en"
                               << "IE" << false;
        QTest::newRow("en_ZA") << "en"
                               << "ZA" << false;
        // Language and country arrive here as plain strings that LocaleId has not normalised, so
        // the rule itself must ignore the case of the country.
        QTest::newRow("en_gb") << "en"
                               << "gb" << false;
        QTest::newRow("en_ie") << "en"
                               << "ie" << false;
        QTest::newRow("es_US") << "es"
                               << "US" << true;
        QTest::newRow("es_ES") << "es"
                               << "ES" << false;
        QTest::newRow("es") << "es"
                            << "" << false;
        QTest::newRow("zh_TW") << "zh"
                               << "TW" << true;
        QTest::newRow("zh_CN") << "zh"
                               << "CN" << true;
        QTest::newRow("zh") << "zh"
                            << "" << true;
        QTest::newRow("de_DE") << "de"
                               << "DE" << false;
        QTest::newRow("ja_JP") << "ja"
                               << "JP" << false;
        QTest::newRow("ko_KR") << "ko"
                               << "KR" << false;
    }

    void twelveHourClock() {
        QFETCH(QString, language);
        QFETCH(QString, country);
        QFETCH(bool, amPm);
        QCOMPARE(AppLocalizations::isAmPmTimeFormatFor(language, country), amPm);
    }

    // ICU's week data for every supported locale; a bare language takes its likely region.
    void firstDayOfWeek_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("firstDay");
        // One entry for each of the 27 supported locales, where 1 is Sunday and 2 is Monday. The
        // likely region explains the less obvious values: pt gives 1 through Brazil and zh gives 2
        // through China, while zh_TW has its own 1. A change in the week data shows up here as a
        // failed row.
        const std::pair<const char*, int> pinned[] = {
            {"en", 1}, {"bg", 2}, {"cs", 2}, {"de", 2},    {"el", 2},    {"es", 2}, {"fr", 2},
            {"hu", 2}, {"id", 1}, {"it", 2}, {"ja", 1},    {"ko", 1},    {"ms", 2}, {"nb", 2},
            {"nl", 2}, {"pl", 2}, {"pt", 1}, {"ro", 2},    {"ru", 2},    {"sv", 2}, {"th", 1},
            {"tr", 2}, {"uk", 2}, {"vi", 2}, {"zh_CN", 2}, {"zh_TW", 1}, {"zh", 2},
        };
        for (const auto& [locale, day] : pinned)
            QTest::newRow(locale) << locale << day;
        // Egypt's week starts on Saturday. The result is held to Sunday or Monday, and a Saturday
        // start is mapped to Sunday.
        QTest::newRow("Saturday start gives 1") << "ar_EG" << 1;
        QTest::newRow("en_US") << "en_US" << 1;
    }

    void firstDayOfWeek() {
        QFETCH(QString, locale);
        QFETCH(int, firstDay);
        QCOMPARE(AppLocalizations::firstDayOfWeekFor(LocaleId::parse(locale)), firstDay);
    }

    // The wrapper accepts only locales from the supported table and does no resolving of its own.
    // en_GB is refused even though the texts passed with it are valid English ones, so callers
    // must resolve first.
    void wrapperRejectsAnUnsupportedLocale() {
        const auto texts = gen::lookupAppLocalizations(LocaleId(QStringLiteral("en")));
        QVERIFY_THROWS_EXCEPTION(
            platform::Exception,
            AppLocalizations(LocaleId(QStringLiteral("en"), QStringLiteral("GB")), texts));
        // A constructor that throws must not leave its object behind as the loaded one. The check
        // also relies on no earlier slot having loaded a locale.
        QVERIFY(!AppLocalizations::isLoaded());
    }

    // Walks through one sequence of loads in which each step builds on the one before. A load
    // resolves the device locale, fills the app's texts, strings and rules and both kit tables,
    // and then notifies the listeners. The counter shows whether a load really took place.
    void scopeLoadsEveryTable() {
        int loads = 0;
        // Only the address of this variable matters. Together with the name "count" it identifies
        // the listener, so the same pair finds it again for removal.
        const int token = 0;
        LocalizationScope::listeners().add(platform::ListenerId::token(&token, "count"),
                                           [&loads] { ++loads; });

        QCOMPARE(LocalizationScope::load(LocaleId::parse(QStringLiteral("zh_SG"))).toString(),
                 QStringLiteral("zh_CN"));
        // One notification for the whole load, not one for each table that was filled.
        QCOMPARE(loads, 1);
        QCOMPARE(LocalizationScope::current()->toString(), QStringLiteral("zh_CN"));
        QCOMPARE(classOf(*AppLocalizations::externalStrings()), QStringLiteral("ZhCn"));
        QCOMPARE(AppLocalizations::localizationStrings()->languageCode(), QStringLiteral("zh_CN"));
        QCOMPARE(AppLocalizations::isAmPmTimeFormat(), true);
        QCOMPARE(AppLocalizations::firstDayOfWeek(), 2);
        // The kit keeps language and country apart, so its code is "zh" where the app's strings
        // say "zh_CN".
        QCOMPARE(PlinthLocalizations::languageCode(), QStringLiteral("zh"));
        QCOMPARE(PlinthCrossPromotionLocalizations::strings().crossPromotionSunquillAction(),
                 QStringLiteral("安装"));

        // Hong Kong reads the Traditional texts, with Taiwan's Sunday-first week.
        QCOMPARE(LocalizationScope::load(LocaleId::parse(QStringLiteral("zh_HK"))).toString(),
                 QStringLiteral("zh_TW"));
        QCOMPARE(loads, 2);
        QCOMPARE(classOf(*AppLocalizations::externalStrings()), QStringLiteral("ZhTw"));
        QCOMPARE(AppLocalizations::localizationStrings()->languageCode(), QStringLiteral("zh_TW"));
        QCOMPARE(AppLocalizations::firstDayOfWeek(), 1);
        QCOMPARE(PlinthCrossPromotionLocalizations::strings().crossPromotionSunquillAction(),
                 QStringLiteral("安裝"));

        // A device in en_GB is served by en, whose rules are the 12-hour clock and Sunday.
        QCOMPARE(LocalizationScope::load(LocaleId::parse(QStringLiteral("en_GB"))).toString(),
                 QStringLiteral("en"));
        // The rules follow the resolved locale, not the device's. en_GB on its own would give the
        // 24-hour clock, as twelveHourClock_data shows, but the loaded en gives 12 hours.
        QCOMPARE(loads, 3);
        QCOMPARE(AppLocalizations::isAmPmTimeFormat(), true);
        QCOMPARE(AppLocalizations::firstDayOfWeek(), 1);
        QCOMPARE(AppLocalizations::exceptionMessage(), QStringLiteral("Something went wrong"));

        // The same resolved locale is not loaded again.
        LocalizationScope::load(LocaleId::parse(QStringLiteral("en_US")));
        // en_US resolves to en, which is already current, so the tables stay and the listeners are
        // not called. The counter remains at 3.
        QCOMPARE(loads, 3);

        // de_AT resolves to de, a different locale from en, so this load counts again. It also
        // switches the clock to 24 hours and the week to Monday, which shows that no rule is left
        // over from English.
        LocalizationScope::load(LocaleId::parse(QStringLiteral("de_AT")));
        QCOMPARE(loads, 4);
        QCOMPARE(AppLocalizations::isAmPmTimeFormat(), false);
        QCOMPARE(AppLocalizations::firstDayOfWeek(), 2);
        QCOMPARE(AppLocalizations::localizationStrings()->languageCode(), QStringLiteral("de"));
        LocalizationScope::listeners().remove(platform::ListenerId::token(&token, "count"));
    }

    // Of these languages only Greek and Thai ask for the system font. An empty font column means
    // that the kit sets none.
    void kitFont_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("font");
        QTest::newRow("el") << "el"
                            << ""
                            << "PlinthFont.system";
        QTest::newRow("th") << "th"
                            << ""
                            << "PlinthFont.system";
        QTest::newRow("en") << "en"
                            << ""
                            << "";
        QTest::newRow("zh") << "zh"
                            << ""
                            << "";
        QTest::newRow("zh_TW") << "zh"
                               << "TW"
                               << "";
        QTest::newRow("lt, only the kit has it") << "lt"
                                                 << ""
                                                 << "";
        QTest::newRow("nn, only the kit has it") << "nn"
                                                 << ""
                                                 << "";
    }

    // Loads the kit directly, without the scope, so the language and country must be a pair the
    // kit knows. Each row replaces the state of the row before it.
    void kitFont() {
        QFETCH(QString, language);
        QFETCH(QString, country);
        QFETCH(QString, font);
        PlinthLocalizations::load(language, country);
        QCOMPARE(PlinthLocalizations::languageCode(), language);
        // An absent font is turned into an empty string before comparing, because dereferencing it
        // would be invalid.
        QCOMPARE(PlinthLocalizations::font() ? plinth::toString(*PlinthLocalizations::font()) : QString(),
                 font);
    }

    void kitTable() {
        const auto& table = PlinthLocalizations::supportedLocalizations();
        // Two more than the app's 27 locales. The rows of kitFont name lt and nn as languages that
        // only the kit has.
        QCOMPARE(table.size(), std::size_t(29));
        QCOMPARE(table.back().first, QStringLiteral("zh"));
        // The key and the source of the strings are separate: plain zh is an entry of its own that
        // takes its strings from zh_CN.
        QCOMPARE(table.back().second.stringsLocale, QStringLiteral("zh_CN"));
        // The kit has no fallback from an unknown country to its language. zh with HK throws,
        // where the app's resolve() would already have turned it into zh_TW.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 PlinthLocalizations::load(QStringLiteral("zh"), QStringLiteral("HK")));
    }

    // The sameAs column is a key for stringsOf(), naming the table whose strings the loaded locale
    // must share.
    void crossPromotion_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("sameAs");
        QTest::newRow("nn reads Bokmål") << "nn"
                                         << ""
                                         << "nb";
        QTest::newRow("zh reads simplified") << "zh"
                                             << ""
                                             << "zh_CN";
        QTest::newRow("zh_TW") << "zh"
                               << "TW"
                               << "zh_TW";
        QTest::newRow("de") << "de"
                            << ""
                            << "de";
    }

    void crossPromotion() {
        QFETCH(QString, language);
        QFETCH(QString, country);
        QFETCH(QString, sameAs);
        PlinthCrossPromotionLocalizations::load(language, country);
        // The code stays the requested one even when the strings come from another language: after
        // loading nn it is "nn", while the strings are those of nb.
        QCOMPARE(PlinthCrossPromotionLocalizations::languageCode(), language);
        // Compares addresses and not texts, so both calls must return the very same object. A copy
        // with equal wording would fail.
        QCOMPARE(&PlinthCrossPromotionLocalizations::strings(),
                 &PlinthCrossPromotionLocalizations::stringsOf(sameAs));
    }

    void crossPromotionTexts() {
        QCOMPARE(PlinthCrossPromotionLocalizations::supportedLocalizations().size(), std::size_t(28));
        const auto& en = PlinthCrossPromotionLocalizations::stringsOf(QStringLiteral("en"));
        QCOMPARE(en.crossPromotionSunquillDescription(),
                 QStringLiteral("Get inspired and motivated with Sunquill"));
        QCOMPARE(en.crossPromotionSunquillAction(), QStringLiteral("Install"));
        QCOMPARE(en.crossPromotionDiaryDescription(),
                 QStringLiteral("Take notes more conveniently with our new app"));
        QCOMPARE(en.crossPromotionDiaryAction(), QStringLiteral("Get Penwick"));
        // Every language has all four texts; ms, th and vi show the diary's in English.
        for (const auto& [key, info] : PlinthCrossPromotionLocalizations::supportedLocalizations()) {
            // Goes through stringsLocale because an entry may borrow its strings, as zh does from
            // zh_CN. The key is still what decides below whether English is expected.
            const auto& s = PlinthCrossPromotionLocalizations::stringsOf(info.stringsLocale);
            QVERIFY(!s.crossPromotionSunquillDescription().isEmpty() &&
                    !s.crossPromotionSunquillAction().isEmpty());
            // The comparison works both ways: these four keys must equal the English text and the
            // others must differ from it. Once ms, th or vi gets a translation, its key has to
            // leave this condition.
            const bool english = key == u"ms" || key == u"th" || key == u"vi" || key == u"en";
            QCOMPARE(s.crossPromotionDiaryDescription() == en.crossPromotionDiaryDescription(), english);
            QCOMPARE(s.crossPromotionDiaryAction() == en.crossPromotionDiaryAction(), english);
        }
        // lt is in the kit's main table but not in this one, so the two can't be assumed to cover
        // the same languages.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 PlinthCrossPromotionLocalizations::load(QStringLiteral("lt"), {}));
    }
};

// Serves two purposes: the normal test run, and the child process of
// systemLanguagesFromTheEnvironment, which only reports the locale it would use.
int main(int argc, char* argv[]) {
    // Must exist before the arguments are read, and the tests need it for applicationFilePath()
    // and QProcess.
    QCoreApplication app(argc, argv);
    // Checked before Qt Test starts, since the parent compares the child's whole standard output
    // and test output would spoil it.
    if (QCoreApplication::arguments().contains(QStringLiteral("--print-system-locale"))) {
        // loadSystem() performs a real load and returns the resolved locale, so what is printed is
        // already a supported one, such as "de" for LANGUAGE=sr:de.
        std::printf("%s\n", qPrintable(LocalizationScope::loadSystem().toString()));
        return 0;
    }
    TstLocalizationsLocale test;
    // Passes the arguments on, so the usual Qt Test options work. The result is nonzero when a
    // test fails and becomes the exit code.
    return QTest::qExec(&test, argc, argv);
}
#include "tst_localizations_locale.moc"
