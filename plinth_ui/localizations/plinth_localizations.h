#pragma once

#include "localizations/plinth_font.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace plinth {

// The kit's locale table: which font its text styles use in each locale. Its per-locale string
// objects carry nothing the app shows, so an entry names only the locale whose strings it uses.
class PlinthLocalizations {
public:
    struct LocalizationInfo {
        QString stringsLocale;
        std::optional<PlinthFont> font;
    };

    // The 29 locale keys ("en", ..., "zh_CN", "zh_TW", "zh") in order.
    static const std::vector<std::pair<QString, LocalizationInfo>>& supportedLocalizations();

    // Loads a locale given by canonical codes (the country may be empty): the key is the
    // language, or language "_" country. Throws std::invalid_argument for a key not in the table.
    static void load(const QString& languageCode, const QString& countryCode);

    // Of the last load; "" and none before the first.
    static QString languageCode();
    static std::optional<PlinthFont> font();
};

} // namespace plinth
