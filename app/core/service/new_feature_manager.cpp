/*
 * Works out from stored preferences whether a new feature still carries its mark. A mark needs a
 * user who is not new and has no additional content, and a shown-launch key that is unset or equal
 * to the current launch count. Showing the feature stores that count, which ends the mark at the
 * next launch.
 */
#include "new_feature_manager.h"

#include "font_styles.h"
#include "localizations/app_localizations.h"
#include "localizations/localization_scope.h"
#include "preference_keys.h"
#include "preferences_service.h"

#include <QLocale>
#include <async/spawn.h>
#include <locator/service_locator.h>

namespace diary {

namespace {

LocaleId loadedAppLocale() {
    // Before a text locale is loaded, the system's preferred languages decide.
    if (const auto current = LocalizationScope::current())
        return *current;
    return AppLocalizations::resolvePreferred(QLocale().uiLanguages());
}

// The keys that the constructor sets to 0 for a new user. A key left out would stay at -1, and its
// mark could appear once the user no longer counts as new.
const prefs::IntKey* const shownSessionKeys[] = {
    &prefs::newThemesShownSession, &prefs::newBackgroundsShownSession, &prefs::newTextFontStylesShownSession};

} // namespace

NewFeatureManager& NewFeatureManager::instance() {
    return *platform::ServiceLocator::instance().get<NewFeatureManager>();
}

NewFeatureManager::NewFeatureManager(std::shared_ptr<PreferencesService> prefs, LocaleSource appLocale)
    : m_prefs(std::move(prefs))
    , m_appLocale(appLocale ? std::move(appLocale) : LocaleSource(loadedAppLocale)) {
    // "isNewUser" still holds the previous start's answer here. Launch 0 never occurs, so a
    // new user never sees a mark.
    if (read(*m_prefs, prefs::isNewUser)) {
        for (const auto* key : shownSessionKeys)
            platform::spawn(m_prefs->setInt(key->key(), 0));
    }
}

void NewFeatureManager::setIsNewUser(bool value) {
    platform::spawn(m_prefs->setBool(prefs::isNewUser.key(), value));
}

bool NewFeatureManager::hasPromotion(std::optional<EditNoteOption> editNoteOption) const {
    const bool isNewUser = read(*m_prefs, prefs::isNewUser);
    // Decided before the additional content check, so templates stay promoted to users who have
    // that content.
    if (editNoteOption == EditNoteOption::addTemplate)
        return !isNewUser;
    if (editNoteOption == EditNoteOption::editTextStyle && !isNewFontsAvailable())
        return false;
    if (read(*m_prefs, prefs::hasAdditionalContent))
        return false;
    return !isNewUser;
}

bool NewFeatureManager::hasNew(const QString& shownSessionKey) const {
    if (!hasPromotion())
        return false;
    const qint64 shownIn = m_prefs->getInt(shownSessionKey, -1);
    // First shown in launch 7, the key holds 7: the mark stays through launch 7 and is gone in
    // launch 8.
    return shownIn == -1 || shownIn == read(*m_prefs, prefs::launchCount);
}

void NewFeatureManager::setShown(const QString& shownSessionKey) {
    // The check keeps the first launch number. Storing the count unconditionally would bring the
    // mark back at each later showing.
    if (hasNew(shownSessionKey))
        platform::spawn(m_prefs->setInt(shownSessionKey, read(*m_prefs, prefs::launchCount)));
}

bool NewFeatureManager::hasNewThemes() const {
    return hasNew(prefs::newThemesShownSession.key());
}
bool NewFeatureManager::hasNewBackgrounds() const {
    return hasNew(prefs::newBackgroundsShownSession.key());
}
bool NewFeatureManager::hasNewTextFontStyles() const {
    return hasNew(prefs::newTextFontStylesShownSession.key());
}
void NewFeatureManager::setNewThemesWasShown() {
    setShown(prefs::newThemesShownSession.key());
}
void NewFeatureManager::setNewBackgroundsWasShown() {
    setShown(prefs::newBackgroundsShownSession.key());
}
void NewFeatureManager::setNewTextFontStylesWasShown() {
    setShown(prefs::newTextFontStylesShownSession.key());
}

// The locale is asked for on each call, so the answer follows a change of language.
bool NewFeatureManager::isNewFontsAvailable() const {
    return TextStyleSupportedLocales::isLatinAlphabetLocale(m_appLocale());
}

} // namespace diary

#include "moc_new_feature_manager.cpp"
