#pragma once
#include "corekit_export.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <optional>

namespace corekit {

// XML property lists. Kinds and their Qt types: dictionary (QVariantMap), array (QVariantList),
// text (QString), integer (qint64, or quint64 above its range), real (double), boolean (bool),
// date (QDateTime in UTC) and data (QByteArray).
class COREKIT_EXPORT PropertyList {
public:
    // None, with a reason in `error`, when `xml` is not a well-formed property list.
    static std::optional<QVariant> read(const QByteArray& xml, QString* error = nullptr);
    // None when the file is missing or unreadable as a property list.
    static std::optional<QVariant> readFile(const QString& path, QString* error = nullptr);

    // None, with a reason in `error`, when the value holds a kind a property list cannot carry.
    static std::optional<QByteArray> write(const QVariant& value, QString* error = nullptr);
    // Written to a temporary file in the same folder and renamed over `path`.
    static bool writeFile(const QString& path, const QVariant& value, QString* error = nullptr);

    // Whether `value` (and everything inside it) is a property-list kind.
    static bool isPropertyListValue(const QVariant& value);
};

} // namespace corekit
