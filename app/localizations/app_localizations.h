#pragma once

#include "localizations/locale_id.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace diary {

namespace gen {
class AppLocalizations;
}
class LocalizationStrings;

// The app's side of the texts. Constructing it for a locale makes that locale's texts, its
// hand-written texts and its clock and calendar rules the current ones; they are kept in
// statics so that code without a view (notifications, the failure toast, the backup engine)
// can read them. LocalizationScope constructs it on every locale change.
class AppLocalizations {
public:
    using SupportedLocale = std::pair<LocaleId, std::shared_ptr<const LocalizationStrings>>;

    // Throws platform::Exception for a locale that is not one of supportedLocales.
    AppLocalizations(const LocaleId& locale, std::shared_ptr<const gen::AppLocalizations> externalStrings);

    const LocaleId& locale() const { return m_locale; }

    // The 27 locales the app offers, "en" first, each with its hand-written texts.
    static const std::vector<SupportedLocale>& supportedLocales();
    // The supported locale that serves a device locale ("en" when none does).
    static LocaleId resolve(const LocaleId& deviceLocale);
    // The supported locale that serves one language, none when the app does not have it.
    static std::optional<LocaleId> supportedFor(const LocaleId& language);
    // The first of the system's preferred languages, in order (QLocale::uiLanguages(): "sr",
    // "de-DE" …), that the app supports; "en" when none is.
    static LocaleId resolvePreferred(const QStringList& preferredLanguages);

    // The statics of the last loaded locale. All but firstDayOfWeek throw before the first load.
    static bool isLoaded();
    static std::shared_ptr<const LocalizationStrings> localizationStrings();
    static std::shared_ptr<const gen::AppLocalizations> externalStrings();
    // True when times show on the 12-hour clock with an AM/PM mark.
    static bool isAmPmTimeFormat();
    // 1 when weeks start on Sunday, 2 when on Monday; 1 before the first load.
    static int firstDayOfWeek();
    // The general failure text ("Something went wrong").
    static QString exceptionMessage();

    // The rules themselves, for canonical codes (the country may be empty).
    static bool isAmPmTimeFormatFor(const QString& languageCode, const QString& countryCode);
    static int firstDayOfWeekFor(const LocaleId& locale);

private:
    LocaleId m_locale;
};

} // namespace diary
