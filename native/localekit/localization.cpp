/*
 * Resolves keys to display texts from one process-wide state: an optional language and a shared
 * bundle. A lookup first settles the language, then asks the bundle, then falls back. Each access
 * to the state takes its mutex briefly, so setters and lookups may run on different threads.
 */
#include "localization.h"

#include "text_bundle.h"

#include <mutex>

namespace localekit {

namespace {

struct State {
    std::mutex mutex;
    std::optional<QString> language;
    std::shared_ptr<TextBundle> bundle;
};

State& state() {
    static State s;
    return s;
}

} // namespace

QString Localization::builtInBundlePath() {
    return QStringLiteral(":/localekit/") + resourceName() + QStringLiteral(".bundle");
}

std::shared_ptr<TextBundle> Localization::defaultBundle() {
    std::lock_guard lock(state().mutex);
    // Built on first use and again after a reset to null; the new bundle starts with no tables
    // loaded.
    if (!state().bundle)
        state().bundle = std::make_shared<TextBundle>(builtInBundlePath());
    return state().bundle;
}

void Localization::setDefaultBundle(std::shared_ptr<TextBundle> bundle) {
    std::lock_guard lock(state().mutex);
    state().bundle = std::move(bundle);
}

std::optional<QString> Localization::defaultLanguage() {
    std::lock_guard lock(state().mutex);
    return state().language;
}

void Localization::setDefaultLanguage(const std::optional<QString>& language) {
    std::lock_guard lock(state().mutex);
    state().language = language;
}

QString Localization::currentLanguage() {
    // An empty language counts as unset. No lock is held here, as both getters take the
    // non-recursive mutex themselves.
    if (auto language = defaultLanguage(); language && !language->isEmpty())
        return *language;
    const QStringList preferred = defaultBundle()->preferredLocalizations();
    return preferred.isEmpty() ? TextBundle::developmentLocalization() : preferred.first();
}

QString Localization::text(const QString& key) {
    return textForLanguage(key, currentLanguage());
}

QString Localization::textWithDefault(const QString& key, const std::optional<QString>& withDefault) {
    if (auto found = defaultBundle()->text(key, currentLanguage()))
        return *found;
    return withDefault.value_or(key);
}

QString Localization::textForLanguage(const QString& key, const QString& language) {
    // One pointer serves both lookups, so a bundle swapped in between cannot mix two sets of
    // texts.
    auto bundle = defaultBundle();
    if (auto found = bundle->text(key, language))
        return *found;
    if (auto english = bundle->text(key, TextBundle::developmentLocalization()))
        return *english;
    return key;
}

} // namespace localekit
