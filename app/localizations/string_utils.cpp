/*
 * Builds the filled text in a new string while walking the template once, so inserted values are
 * not scanned again.
 */
#include "localizations/string_utils.h"

#include <stdexcept>

namespace diary {

QString StringUtils::format(const QString& text, const QStringList& values) {
    QString out;
    out.reserve(text.size());
    qsizetype next = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'%' && i + 1 < text.size()) {
            const QChar kind = text[i + 1];
            if (kind == u's') {
                if (next >= values.size())
                    throw std::invalid_argument("more \"%s\" placeholders than values in: " +
                                                text.toStdString());
                out += values[next++];
                ++i;
                continue;
            }
            // "%%s" gives "%s" and takes no value: the pair becomes "%", the index skips it, and
            // the "s" is copied as plain text.
            if (kind == u'%') {
                out += u'%';
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

} // namespace diary
