/*
 * Holds a fixed table of locale keys and one process-wide record of the locale loaded last. load()
 * finds a key in the table and overwrites the record, which languageCode() and font() then read.
 */
#include "localizations/plinth_localizations.h"

#include <stdexcept>

namespace plinth {

namespace {

struct Loaded {
    QString languageCode;
    std::optional<PlinthFont> font;
};

Loaded& loaded() {
    static Loaded l;
    return l;
}

} // namespace

const std::vector<std::pair<QString, PlinthLocalizations::LocalizationInfo>>&
PlinthLocalizations::supportedLocalizations() {
    static const std::vector<std::pair<QString, LocalizationInfo>> table = [] {
        std::vector<std::pair<QString, LocalizationInfo>> out;
        for (const char* code :
             {"en", "bg", "cs", "de", "el", "es", "fr", "hu", "id", "it", "ja", "ko", "lt",    "ms",
              "nb", "nl", "nn", "pl", "pt", "ro", "ru", "sv", "th", "tr", "uk", "vi", "zh_CN", "zh_TW"}) {
            const QString key = QString::fromLatin1(code);
            // Greek and Thai letters are missing from the kit's own font.
            const bool systemFont = key == u"el" || key == u"th";
            // No font here means the table imposes none, which differs from asking for the system
            // font.
            out.push_back({key, {key, systemFont ? std::optional(PlinthFont::system) : std::nullopt}});
        }
        // Plain "zh" is a key of its own that borrows the strings of zh_CN.
        out.push_back({QStringLiteral("zh"), {QStringLiteral("zh_CN"), std::nullopt}});
        return out;
    }();
    return table;
}

void PlinthLocalizations::load(const QString& languageCode, const QString& countryCode) {
    // "zh" with "TW" looks up "zh_TW"; "pt" with "BR" looks up "pt_BR", which is not in the table,
    // so it throws and the earlier record stays.
    const QString key = countryCode.isEmpty() ? languageCode : languageCode + u'_' + countryCode;
    for (const auto& [k, info] : supportedLocalizations()) {
        if (k == key) {
            // Only the language is kept: after "zh_TW", languageCode() returns "zh".
            loaded() = {languageCode, info.font};
            return;
        }
    }
    throw std::invalid_argument("the kit has no texts for " + key.toStdString());
}

QString PlinthLocalizations::languageCode() {
    return loaded().languageCode;
}

std::optional<PlinthFont> PlinthLocalizations::font() {
    return loaded().font;
}

} // namespace plinth
