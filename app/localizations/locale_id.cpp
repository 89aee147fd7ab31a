/*
 * Turns locale names of several spellings into one canonical set of codes, so that the member-wise
 * operator== can compare them. parse() cuts a name into language, script and country and hands
 * them to the constructor, which normalizes them. toString() joins them again in the order parse()
 * reads. The fields are public, and a value assigned to them directly skips the normalizing.
 */
#include "localizations/locale_id.h"

#include <QStringList>

namespace diary {

namespace {

// Deprecated ISO codes and their current ones, as the registry of language subtags lists them.
QString canonicalLanguage(QString code) {
    // Case is folded before the comparisons, so "IW" also becomes "he".
    code = code.toLower();
    if (code == u"in")
        return QStringLiteral("id");
    if (code == u"iw")
        return QStringLiteral("he");
    if (code == u"ji")
        return QStringLiteral("yi");
    if (code == u"jw")
        return QStringLiteral("jv");
    if (code == u"mo")
        return QStringLiteral("ro");
    return code;
}

QString canonicalCountry(QString code) {
    code = code.toUpper();
    if (code == u"BU")
        return QStringLiteral("MM");
    if (code == u"DD")
        return QStringLiteral("DE");
    if (code == u"FX")
        return QStringLiteral("FR");
    if (code == u"TP")
        return QStringLiteral("TL");
    if (code == u"YD")
        return QStringLiteral("YE");
    if (code == u"ZR")
        return QStringLiteral("CD");
    return code;
}

} // namespace

LocaleId::LocaleId(QString language, QString country, QString script)
    : languageCode(canonicalLanguage(std::move(language)))
    , countryCode(canonicalCountry(std::move(country))) {
    if (!script.isEmpty())
        scriptCode = script.left(1).toUpper() + script.mid(1).toLower();
}

LocaleId LocaleId::parse(QStringView name) {
    // Encoding and modifier of POSIX names ("de_DE.UTF-8", "sr_RS@latin") say nothing here.
    QString text = name.toString();
    // The cut comes before the split, or the "UTF-8" in "de_DE.UTF-8" would be broken up into
    // parts of its own.
    for (QChar mark : {u'.', u'@'}) {
        const qsizetype at = text.indexOf(mark);
        if (at >= 0)
            text.truncate(at);
    }
    text.replace(u'-', u'_');
    const QStringList parts = text.split(u'_', Qt::SkipEmptyParts);
    LocaleId id;
    if (parts.isEmpty())
        return id;
    QString script;
    QString country;
    // A script counts only before the country, and the first match of either is kept. Three
    // characters starting with a digit are a region number, as in "es_419". Other parts, such as
    // the "valencia" of "ca_ES_valencia", are dropped.
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString& p = parts[i];
        if (p.size() == 4 && script.isEmpty() && country.isEmpty())
            script = p;
        else if (country.isEmpty() && (p.size() == 2 || (p.size() == 3 && p[0].isDigit())))
            country = p;
    }
    return LocaleId(parts[0], country, script);
}

QString LocaleId::toString() const {
    QString out = languageCode;
    if (!scriptCode.isEmpty())
        out += u'_' + scriptCode;
    if (!countryCode.isEmpty())
        out += u'_' + countryCode;
    return out;
}

} // namespace diary
