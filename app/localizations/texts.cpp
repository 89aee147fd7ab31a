/*
 * Hands QML the texts and locale facts of the loaded locale. The object keeps no copy: its getters
 * ask AppLocalizations or LocalizationScope at each call. A load reported to its listener goes out
 * as localeChanged, and setLocale only starts a load, emitting nothing itself.
 */
#include "localizations/gen/texts.h"

#include "localizations/app_localizations.h"
#include "localizations/localization_scope.h"
#include "localizations/localization_strings.h"
#include "localizations/register_texts.h"
#include "localizations/string_utils.h"

#include <QCoreApplication>
#include <QQmlEngine>

namespace diary {

Texts::Texts(QObject* parent)
    : QObject(parent) {
    // Must come before any getter runs: locale() dereferences the current scope without a check.
    if (!LocalizationScope::current())
        LocalizationScope::loadSystem();
    LocalizationScope::listeners().add(this, &Texts::onLoaded);
}

Texts::~Texts() {
    // Takes out the same object and method pair the constructor added, so the listeners hold no
    // pointer to a destroyed object.
    LocalizationScope::listeners().remove(this, &Texts::onLoaded);
}

void Texts::onLoaded() {
    Q_EMIT localeChanged();
}

QString Texts::locale() const {
    return LocalizationScope::current()->toString();
}

void Texts::setLocale(const QString& deviceLocale) {
    LocalizationScope::load(LocaleId::parse(deviceLocale));
}

bool Texts::isAmPmTimeFormat() const {
    return AppLocalizations::isAmPmTimeFormat();
}

int Texts::firstDayOfWeek() const {
    return AppLocalizations::firstDayOfWeek();
}

QString Texts::ok() const {
    return AppLocalizations::localizationStrings()->ok();
}

QString Texts::backupDataDialogDescription() const {
    return AppLocalizations::localizationStrings()->backupDataDialogDescription();
}

QString Texts::entries(int count) const {
    return AppLocalizations::localizationStrings()->entries(count);
}

QString Texts::moods(int count) const {
    return AppLocalizations::localizationStrings()->moods(count);
}

QString Texts::format(const QString& text, const QStringList& values) const {
    // An exception must not cross into the QML engine.
    try {
        return StringUtils::format(text, values);
    } catch (const std::invalid_argument& e) {
        qWarning("Texts.format: %s", e.what());
        // The whole template comes back, not a half-filled one: "%s of %s" with the single value
        // "3" returns "%s of %s".
        return text;
    }
}

std::shared_ptr<const gen::AppLocalizations> Texts::strings() {
    return AppLocalizations::externalStrings();
}

Texts* textsQmlSingleton() {
    static Texts* const texts = [] {
        // The application object is the parent and deletes it; CppOwnership keeps the QML engine
        // from deleting it too.
        auto* made = new Texts(QCoreApplication::instance());
        QQmlEngine::setObjectOwnership(made, QQmlEngine::CppOwnership);
        return made;
    }();
    return texts;
}

void registerTextsQmlSingleton() {
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    // In the lowest of the app's modules: every screen module imports it.
    qmlRegisterSingletonInstance("Diary.Core", 1, 0, "Texts", textsQmlSingleton());
}

} // namespace diary
