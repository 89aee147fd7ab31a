#pragma once

#include <QString>

namespace diary {

// A locale as the text lookup reads it: codes in canonical form (language lower case with
// deprecated codes replaced, script title case, country upper case).
struct LocaleId {
    QString languageCode;
    QString scriptCode;
    QString countryCode;

    LocaleId() = default;
    LocaleId(QString language, QString country = {}, QString script = {});

    // Reads "en", "en_US", "en-us", "zh_Hant_TW", "de_DE.UTF-8" or "sr_RS@latin"; "" and "C"
    // read as a language no table has.
    static LocaleId parse(QStringView name);

    // "en", "zh_CN", "zh_Hant_TW".
    QString toString() const;

    bool operator==(const LocaleId&) const = default;
};

} // namespace diary
