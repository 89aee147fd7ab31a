#pragma once
#include "localekit_export.h"

#include <QString>
#include <memory>
#include <optional>

namespace localekit {

class TextBundle;

// Texts by key. Every member is class-level; the text calls are made on Localization itself.
// The current language is `defaultLanguage` when set, else the first preferred localization of
// the default bundle. A key without text in the current language falls back to English, then
// to the key itself.
class LOCALEKIT_EXPORT Localization {
public:
    Localization() = delete;

    static QString text(const QString& key);
    // The key's text in the current language only; `withDefault` (or the key, when no default
    // is given) when it has none there.
    static QString textWithDefault(const QString& key, const std::optional<QString>& withDefault);
    // The key's text in `language`, else in English, else the key.
    static QString textForLanguage(const QString& key, const QString& language);

    static std::optional<QString> defaultLanguage();
    static void setDefaultLanguage(const std::optional<QString>& language);

    static QString resourceName() { return QStringLiteral("LocaleKitResources"); }
    // The bundle holding the texts: the framework's own tables unless another was set.
    static std::shared_ptr<TextBundle> defaultBundle();
    // None restores the framework's own tables.
    static void setDefaultBundle(std::shared_ptr<TextBundle> bundle);
    // The path of the framework's own tables.
    static QString builtInBundlePath();

    static QString currentLanguage();
};

} // namespace localekit
