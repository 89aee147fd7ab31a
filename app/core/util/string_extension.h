#pragma once
#include <QString>
#include <QStringList>

namespace diary {

struct StringExtension {
    // The texts between "<question>" and "</question>", in order; a question never spans lines.
    static QStringList splitQuestionsByTags(const QString& text);
    // Every text reads as code points (an unpaired surrogate is one), so this is always true.
    static bool isValidUtf16String(const QString& text);
    // Every code point above U+FFFF becomes U+2370; everything else, lone surrogates too, stays.
    static QString replaceNonUtf16Characters(const QString& text);
    // The first character upper-cased, the rest unchanged.
    static QString capitalizeFirstLetter(const QString& text);
};

} // namespace diary
