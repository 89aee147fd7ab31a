#pragma once
#include "localekit_export.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <mutex>
#include <optional>

namespace localekit {

// A folder of text tables: "locales.json" lists the localizations (and which ones answer with
// another's table), and "<localization>.json" maps keys to texts. The folder may be a resource
// path (":/...").
class LOCALEKIT_EXPORT TextBundle {
public:
    explicit TextBundle(QString path);

    const QString& path() const { return m_path; }
    // Every localization of the bundle, the development one ("en") first.
    QStringList localizations() const;
    static QString developmentLocalization() { return QStringLiteral("en"); }

    // The bundle's localizations that match the user's languages (QLocale's uiLanguages), best
    // first; the development localization when none matches.
    QStringList preferredLocalizations() const;
    static QStringList preferredLocalizations(const QStringList& available, const QStringList& userLanguages);

    // The key's text in that localization (or the localization it inherits); none when missing.
    std::optional<QString> text(const QString& key, const QString& localization) const;
    // The whole table of one localization as stored (empty when there is none).
    QHash<QString, QString> table(const QString& localization) const;

private:
    void loadIndex() const;
    const QHash<QString, QString>& tableLocked(const QString& localization) const;

    QString m_path;
    mutable std::mutex m_mutex;
    mutable bool m_indexLoaded = false;
    mutable QStringList m_localizations;
    mutable QHash<QString, QString> m_inherits;
    mutable QHash<QString, QHash<QString, QString>> m_tables;
};

} // namespace localekit
