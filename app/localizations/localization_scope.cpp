/*
 * Funnels the ways of choosing a locale into loadResolved(), which fills the text tables and then
 * tells the listeners. The loaded locale and the listener list live in function statics shared by
 * the whole process.
 */
#include "localizations/localization_scope.h"

#include "localizations/app_localizations.h"
#include "localizations/gen/app_localizations.h"

#include "localizations/plinth_cross_promotion_localizations.h"
#include "localizations/plinth_localizations.h"

#include <QLocale>

namespace diary {

namespace {

std::optional<LocaleId>& loaded() {
    static std::optional<LocaleId> locale;
    return locale;
}

} // namespace

LocaleId LocalizationScope::load(const LocaleId& deviceLocale) {
    return loadResolved(AppLocalizations::resolve(deviceLocale));
}

LocaleId LocalizationScope::loadPreferred(const QStringList& preferredLanguages) {
    return loadResolved(AppLocalizations::resolvePreferred(preferredLanguages));
}

LocaleId LocalizationScope::loadSystem() {
    return loadPreferred(QLocale().uiLanguages());
}

LocaleId LocalizationScope::loadResolved(const LocaleId& locale) {
    // Loading the same locale again does no work and sends no notification.
    if (loaded() == locale)
        return locale;
    plinth::PlinthLocalizations::load(locale.languageCode, locale.countryCode);
    // Constructing the object is the purpose: it fills the statics of AppLocalizations, and the
    // object itself can go.
    [[maybe_unused]] const AppLocalizations app(locale, gen::lookupAppLocalizations(locale));
    plinth::PlinthCrossPromotionLocalizations::load(locale.languageCode, locale.countryCode);
    // Recorded after the tables, so a load that throws can be tried again, and before the
    // notification, so listeners calling current() get the new locale.
    loaded() = locale;
    listeners().notify();
    return locale;
}

std::optional<LocaleId> LocalizationScope::current() {
    return loaded();
}

platform::ListenerList<>& LocalizationScope::listeners() {
    static platform::ListenerList<> list;
    return list;
}

} // namespace diary
