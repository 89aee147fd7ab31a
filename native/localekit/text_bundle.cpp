/*
 * Reads a folder of JSON tables on demand, answers key lookups from them and picks the tables that
 * suit the user's languages. The index is loaded once, before the first lookup; a table is read
 * when first asked for and then kept, so later changes on disk are not seen. The caches are
 * mutable members filled from const methods: the public ones take m_mutex, and the private helpers
 * expect it to be held already. The language matching works on plain lists and needs no lock.
 */
#include "text_bundle.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <cstdio>
#include <json/json_reader.h>
#include <vector>

namespace localekit {

namespace {

// A file that cannot be opened gives an empty object silently; one that is not a JSON object also
// prints a message. Callers cannot tell either from an empty table.
QJsonObject readObject(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString error;
    const std::optional<QJsonDocument> doc = platform::readQtJson(file.readAll(), &error);
    if (!doc || !doc->isObject()) {
        std::fprintf(stdout, "LocaleKit: %s is not a text table: %s\n", qPrintable(path),
                     qPrintable(doc ? QStringLiteral("not an object") : error));
        return {};
    }
    return doc->object();
}

// The tables a user language can use, closest first; the last one is the bare language.
// "zh-Hant-TW" → "zh_Hant_TW", "zh_TW", "zh_Hant", "zh".
QStringList candidatesFor(const QString& language) {
    const QStringList parts =
        QString(language).replace(QLatin1Char('-'), QLatin1Char('_')).split(QLatin1Char('_'));
    QStringList out;
    if (parts.isEmpty() || parts.first().isEmpty())
        return out;
    const QString lang = parts.first().toLower();
    QString script;
    QString territory;
    for (int i = 1; i < parts.size(); ++i) {
        // Length alone tells a script from a territory: in "zh-Hant-HK" the four letters of Hant
        // make it the script, and HK is the territory.
        if (parts[i].size() == 4)
            script = parts[i];
        else if (!parts[i].isEmpty())
            territory = parts[i].toUpper();
    }
    if (!script.isEmpty() && !territory.isEmpty())
        out << lang + QLatin1Char('_') + script + QLatin1Char('_') + territory;
    if (!territory.isEmpty())
        out << lang + QLatin1Char('_') + territory;
    // Chinese of a territory without a script is written in that territory's script: Hong Kong
    // and Macau read Traditional, Singapore Simplified.
    if (lang == QStringLiteral("zh") && script.isEmpty() && !territory.isEmpty()) {
        // This runs after the territory candidates are added, so "zh-HK" gives zh_HK, zh_TW,
        // zh_Hant, zh: its own territory still goes before the derived script.
        const QLocale::Script likely = QLocale(lang + QLatin1Char('_') + territory).script();
        if (likely == QLocale::TraditionalChineseScript)
            script = QStringLiteral("Hant");
        else if (likely == QLocale::SimplifiedChineseScript)
            script = QStringLiteral("Hans");
    }
    // Chinese scripts name the tables of their main territories.
    if (lang == QStringLiteral("zh") && script == QStringLiteral("Hant"))
        out << QStringLiteral("zh_TW");
    if (lang == QStringLiteral("zh") && script == QStringLiteral("Hans"))
        out << QStringLiteral("zh_CN");
    if (!script.isEmpty())
        out << lang + QLatin1Char('_') + script;
    // Norwegian without a written standard means Bokmål.
    if (lang == QStringLiteral("no"))
        out << QStringLiteral("nb");
    // Has to stay last: preferredLocalizations() takes the last candidate as the language and as
    // the sign of a bare fallback.
    out << lang;
    return out;
}

} // namespace

TextBundle::TextBundle(QString path)
    : m_path(std::move(path)) {}

void TextBundle::loadIndex() const {
    if (m_indexLoaded)
        return;
    // Set before reading, so an index that cannot be read is not tried again on each lookup.
    m_indexLoaded = true;
    const QJsonObject index = readObject(QDir(m_path).filePath(QStringLiteral("locales.json")));
    for (const QJsonValue& code : index.value(QStringLiteral("locales")).toArray())
        if (code.isString() && !m_localizations.contains(code.toString()))
            m_localizations << code.toString();
    const QJsonObject inherits = index.value(QStringLiteral("inherits")).toObject();
    for (auto it = inherits.begin(); it != inherits.end(); ++it)
        m_inherits.insert(it.key(), it.value().toString());
    // English goes first wherever the index put it, and is added when the index lacks it. A bundle
    // without a readable index therefore still offers en.
    m_localizations.removeAll(developmentLocalization());
    m_localizations.prepend(developmentLocalization());
}

QStringList TextBundle::localizations() const {
    std::lock_guard lock(m_mutex);
    loadIndex();
    return m_localizations;
}

QStringList TextBundle::preferredLocalizations(const QStringList& available,
                                               const QStringList& userLanguages) {
    struct Match {
        QString language;
        QString localization;
        // False when only the bare language of a user language with a territory or script matched.
        bool close;
    };
    std::vector<Match> matches;
    for (const QString& language : userLanguages) {
        const QStringList candidates = candidatesFor(language);
        for (const QString& candidate : candidates)
            if (available.contains(candidate)) {
                // A lone candidate counts as close: "zh" is just what was asked for, while
                // "zh-Latn" reaching zh has lost its script.
                const bool bareFallback = candidate == candidates.last() && candidates.size() > 1;
                matches.push_back({candidates.last(), candidate, !bareFallback});
                break;
            }
    }
    // The whole list counts: a bare-language fallback gives way to a closer match of the same
    // language further down ("zh-Latn", "zh-TW" → zh_TW before zh).
    QStringList preferred;
    for (size_t i = 0; i < matches.size(); ++i) {
        if (!matches[i].close)
            for (size_t j = i + 1; j < matches.size(); ++j)
                if (matches[j].close && matches[j].language == matches[i].language) {
                    if (!preferred.contains(matches[j].localization))
                        preferred << matches[j].localization;
                    break;
                }
        if (!preferred.contains(matches[i].localization))
            preferred << matches[i].localization;
    }
    if (preferred.isEmpty())
        preferred << developmentLocalization();
    return preferred;
}

// localizations() returns a copy and releases the lock, so the matching runs without it. QLocale()
// is the default locale, which QLocale::setDefault can change.
QStringList TextBundle::preferredLocalizations() const {
    return preferredLocalizations(localizations(), QLocale().uiLanguages());
}

// Needs m_mutex held and the index loaded, since only listed localizations are read from disk;
// others get an empty table. The reference points into m_tables and must not be used after the
// lock is released.
const QHash<QString, QString>& TextBundle::tableLocked(const QString& localization) const {
    auto it = m_tables.constFind(localization);
    if (it != m_tables.constEnd())
        return *it;
    QHash<QString, QString> table;
    if (m_localizations.contains(localization)) {
        const QJsonObject object = readObject(QDir(m_path).filePath(localization + QStringLiteral(".json")));
        for (auto entry = object.begin(); entry != object.end(); ++entry)
            if (entry.value().isString())
                table.insert(entry.key(), entry.value().toString());
    }
    return *m_tables.insert(localization, table);
}

std::optional<QString> TextBundle::text(const QString& key, const QString& localization) const {
    std::lock_guard lock(m_mutex);
    loadIndex();
    QString current = localization;
    // Follow the inheritance a few steps at most, so a loop in the index cannot hang us.
    for (int step = 0; step < 4 && !current.isEmpty(); ++step) {
        // With de_AT inheriting from de, the first step finds no key in de_AT and the second looks
        // in de. A localization that inherits from none ends the loop.
        const auto& table = tableLocked(current);
        auto it = table.constFind(key);
        if (it != table.constEnd())
            return *it;
        current = m_inherits.value(current);
    }
    return std::nullopt;
}

QHash<QString, QString> TextBundle::table(const QString& localization) const {
    std::lock_guard lock(m_mutex);
    loadIndex();
    return tableLocked(localization);
}

} // namespace localekit
