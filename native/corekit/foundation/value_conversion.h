#pragma once
#include "corekit_export.h"

#include <QDateTime>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <limits>
#include <optional>

namespace corekit {

// Conditional conversions of a stored object to a wanted kind, as an object bridge would do them:
// only an object that already is that kind converts. A number (integer, real or boolean) converts
// to the numeric kinds and to a flag when the value fits exactly; a text only to a text; a list,
// a dictionary, a date, a link only to their own kind. A text "5" is not a number.
namespace convert {

COREKIT_EXPORT bool isNumber(const QVariant& value);

COREKIT_EXPORT std::optional<qint64> toInteger(const QVariant& value);
COREKIT_EXPORT std::optional<quint64> toUInteger(const QVariant& value);
COREKIT_EXPORT std::optional<double> toDouble(const QVariant& value);
COREKIT_EXPORT std::optional<float> toFloat(const QVariant& value);
// Only the numbers 0 and 1 (and the booleans) are flags.
COREKIT_EXPORT std::optional<bool> toBool(const QVariant& value);
COREKIT_EXPORT std::optional<QString> toString(const QVariant& value);
COREKIT_EXPORT std::optional<QVariantList> toList(const QVariant& value);
COREKIT_EXPORT std::optional<QVariantMap> toMap(const QVariant& value);
COREKIT_EXPORT std::optional<QDateTime> toDate(const QVariant& value);
COREKIT_EXPORT std::optional<QUrl> toUrl(const QVariant& value);
COREKIT_EXPORT std::optional<QByteArray> toData(const QVariant& value);

// The conversion to T, for the generic readers.
template <typename T> std::optional<T> to(const QVariant& value);
template <> inline std::optional<qint64> to(const QVariant& v) {
    return toInteger(v);
}
template <> inline std::optional<quint64> to(const QVariant& v) {
    return toUInteger(v);
}
template <> inline std::optional<int> to(const QVariant& v) {
    auto wide = toInteger(v);
    if (!wide || *wide < std::numeric_limits<int>::min() || *wide > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(*wide);
}
template <> inline std::optional<double> to(const QVariant& v) {
    return toDouble(v);
}
template <> inline std::optional<float> to(const QVariant& v) {
    return toFloat(v);
}
template <> inline std::optional<bool> to(const QVariant& v) {
    return toBool(v);
}
template <> inline std::optional<QString> to(const QVariant& v) {
    return toString(v);
}
template <> inline std::optional<QVariantList> to(const QVariant& v) {
    return toList(v);
}
template <> inline std::optional<QVariantMap> to(const QVariant& v) {
    return toMap(v);
}
template <> inline std::optional<QDateTime> to(const QVariant& v) {
    return toDate(v);
}
template <> inline std::optional<QUrl> to(const QVariant& v) {
    return toUrl(v);
}
template <> inline std::optional<QByteArray> to(const QVariant& v) {
    return toData(v);
}
template <> inline std::optional<QStringList> to(const QVariant& v) {
    auto list = toList(v);
    if (!list)
        return std::nullopt;
    QStringList texts;
    for (const QVariant& item : *list) {
        auto text = toString(item);
        if (!text)
            return std::nullopt;
        texts.append(*text);
    }
    return texts;
}

} // namespace convert
} // namespace corekit
