/*
 * Helpers for question tags, characters beyond U+FFFF and capital letters; none keeps state
 * besides one compiled pattern.
 */
#include "string_extension.h"

#include <QRegularExpression>

namespace diary {

QStringList StringExtension::splitQuestionsByTags(const QString& text)
{
    // Lazy matching ends each question at its nearest closing tag, so two tagged questions stay
    // two.
    static const QRegularExpression tag(QStringLiteral("<question>(.*?)</question>"));
    QStringList out;
    auto it = tag.globalMatch(text);
    while (it.hasNext())
        out << it.next().captured(1);
    return out;
}

bool StringExtension::isValidUtf16String(const QString&)
{
    return true;
}

QString StringExtension::replaceNonUtf16Characters(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out.append(QChar(0x2370));
            // Skips the low half just consumed: D83D DE00 becomes one U+2370, so the result is one
            // unit shorter.
            ++i;
        } else {
            out.append(c);
        }
    }
    return out;
}

QString StringExtension::capitalizeFirstLetter(const QString& text)
{
    if (text.isEmpty())
        return text;
    return text.left(1).toUpper() + text.mid(1);
}

} // namespace diary
