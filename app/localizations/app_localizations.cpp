#include "localizations/app_localizations.h"

#include "localizations/gen/app_localizations.h"
#include "localizations/localization_strings.h"

#include "async/errors.h"

#include <optional>
#include <unicode/gregocal.h>
#include <unicode/locid.h>

namespace diary {

namespace {

struct Current {
    std::shared_ptr<const LocalizationStrings> localizationStrings;
    std::shared_ptr<const gen::AppLocalizations> externalStrings;
    bool isAmPmTimeFormat = false;
    // Worked out at its first use (only the calendar needs it): ICU's calendar data costs the
    // start a few milliseconds.
    std::optional<LocaleId> weekLocale;
    std::optional<int> firstDayOfWeek;
};

Current& current() {
    static Current c;
    return c;
}

void requireLoaded() {
    if (!current().externalStrings)
        throw platform::Exception("the texts are read before a locale was loaded");
}

} // namespace

AppLocalizations::AppLocalizations(const LocaleId& locale,
                                   std::shared_ptr<const gen::AppLocalizations> externalStrings)
    : m_locale(locale) {
    std::shared_ptr<const LocalizationStrings> strings;
    for (const auto& [key, value] : supportedLocales()) {
        if (key == locale) {
            strings = value;
            break;
        }
    }
    if (!strings)
        throw platform::Exception("not a supported locale: " + locale.toString().toStdString());
    if (!externalStrings)
        throw platform::Exception("no texts given for " + locale.toString().toStdString());
    Current& c = current();
    c.localizationStrings = std::move(strings);
    c.externalStrings = std::move(externalStrings);
    c.isAmPmTimeFormat = isAmPmTimeFormatFor(locale.languageCode, locale.countryCode);
    // Asked of ICU for this locale when first needed, never the previous locale's answer.
    c.weekLocale = locale;
    c.firstDayOfWeek.reset();
}

const std::vector<AppLocalizations::SupportedLocale>& AppLocalizations::supportedLocales() {
    static const std::vector<SupportedLocale> locales = [] {
        std::vector<SupportedLocale> out;
        for (const char* code : {"en", "bg", "cs", "de", "el", "es", "fr", "hu", "id", "it", "ja", "ko",
                                 "ms", "nb", "nl", "pl", "pt", "ro", "ru", "sv", "th", "tr", "uk", "vi"}) {
            const QString language = QString::fromLatin1(code);
            out.emplace_back(LocaleId(language), LocalizationStrings::create(language));
        }
        out.emplace_back(LocaleId(QStringLiteral("zh"), QStringLiteral("CN")),
                         LocalizationStrings::create(QStringLiteral("zh_CN")));
        out.emplace_back(LocaleId(QStringLiteral("zh"), QStringLiteral("TW")),
                         LocalizationStrings::create(QStringLiteral("zh_TW")));
        // Plain Chinese reads the simplified texts, with their own object.
        out.emplace_back(LocaleId(QStringLiteral("zh")),
                         LocalizationStrings::create(QStringLiteral("zh_CN")));
        return out;
    }();
    return locales;
}

// A device locale is served by, in this order:
//   1. Chinese by its script: Traditional ("Hant", and Hong Kong and Macau without a script)
//      by zh_TW, Simplified ("Hans") by zh_CN, as the desktop's own texts choose;
//   2. the supported locale with the same language and country ("zh_TW" -> zh_TW, "zh" -> zh);
//   3. the first supported locale of the same language, in table order ("en_GB" -> en,
//      "de_AT" -> de, "zh_SG" -> zh_CN);
//   4. none ("en" for resolve).
// "no" (Norwegian, as Qt and glibc name Bokmål's "no_NO") is Bokmål.
std::optional<LocaleId> AppLocalizations::supportedFor(const LocaleId& language) {
    const QString code = language.languageCode == u"no" ? QStringLiteral("nb") : language.languageCode;
    if (code == u"zh") {
        const QString& script = language.scriptCode;
        const QString& country = language.countryCode;
        if (script == u"Hant" || (script.isEmpty() && (country == u"HK" || country == u"MO")))
            return LocaleId(QStringLiteral("zh"), QStringLiteral("TW"));
        if (script == u"Hans")
            return LocaleId(QStringLiteral("zh"), QStringLiteral("CN"));
    }
    const auto& locales = supportedLocales();
    for (const auto& [key, strings] : locales) {
        if (key.languageCode == code && key.countryCode == language.countryCode)
            return key;
    }
    for (const auto& [key, strings] : locales) {
        if (key.languageCode == code)
            return key;
    }
    return std::nullopt;
}

LocaleId AppLocalizations::resolve(const LocaleId& deviceLocale) {
    return supportedFor(deviceLocale).value_or(supportedLocales().front().first);
}

LocaleId AppLocalizations::resolvePreferred(const QStringList& preferredLanguages) {
    for (const QString& language : preferredLanguages) {
        if (const auto supported = supportedFor(LocaleId::parse(language)))
            return *supported;
    }
    return supportedLocales().front().first;
}

bool AppLocalizations::isLoaded() {
    return current().externalStrings != nullptr;
}

std::shared_ptr<const LocalizationStrings> AppLocalizations::localizationStrings() {
    requireLoaded();
    return current().localizationStrings;
}

std::shared_ptr<const gen::AppLocalizations> AppLocalizations::externalStrings() {
    requireLoaded();
    return current().externalStrings;
}

bool AppLocalizations::isAmPmTimeFormat() {
    requireLoaded();
    return current().isAmPmTimeFormat;
}

int AppLocalizations::firstDayOfWeek() {
    Current& c = current();
    if (!c.firstDayOfWeek)
        c.firstDayOfWeek = c.weekLocale ? firstDayOfWeekFor(*c.weekLocale) : 1;
    return *c.firstDayOfWeek;
}

QString AppLocalizations::exceptionMessage() {
    return externalStrings()->exceptionMessage();
}

bool AppLocalizations::isAmPmTimeFormatFor(const QString& languageCode, const QString& countryCode) {
    const QString country = countryCode.toUpper();
    if (languageCode == u"en")
        return country != u"GB" && country != u"IE" && country != u"ZA";
    if (languageCode == u"es" && country == u"US")
        return true;
    return languageCode == u"zh";
}

int AppLocalizations::firstDayOfWeekFor(const LocaleId& locale) {
    // Week data comes from the region; ICU supplies the likely one for a bare language.
    UErrorCode status = U_ZERO_ERROR;
    const icu::GregorianCalendar calendar(icu::Locale(locale.toString().toUtf8().constData()), status);
    if (U_FAILURE(status))
        return 1;
    return calendar.getFirstDayOfWeek(status) == UCAL_MONDAY ? 2 : 1;
}

} // namespace diary
