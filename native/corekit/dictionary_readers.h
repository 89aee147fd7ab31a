#pragma once
#include "corekit_export.h"
#include "foundation/value_conversion.h"

#include <QUrl>
#include <QVariantMap>
#include <optional>

namespace corekit {

// Typed reads from an untyped dictionary. Each looks the key up once and converts the stored
// object only when it already is (or bridges to) the wanted kind; an absent key or a failed
// conversion gives the default. A text is never parsed as a number or a link.

template <typename T> T value(const QVariantMap& dictionary, const QString& key, const T& defValue) {
    auto it = dictionary.constFind(key);
    if (it == dictionary.constEnd())
        return defValue;
    return convert::to<T>(*it).value_or(defValue);
}

COREKIT_EXPORT quint64 uintegerValue(const QVariantMap& dictionary, const QString& key, quint64 defValue);
COREKIT_EXPORT qint64 integerValue(const QVariantMap& dictionary, const QString& key, qint64 defValue);
COREKIT_EXPORT float floatValue(const QVariantMap& dictionary, const QString& key, float defValue);
COREKIT_EXPORT double doubleValue(const QVariantMap& dictionary, const QString& key, double defValue);
COREKIT_EXPORT QString stringValue(const QVariantMap& dictionary, const QString& key,
                                   const QString& defValue);
COREKIT_EXPORT QString stringValueOrEmpty(const QVariantMap& dictionary, const QString& key);
COREKIT_EXPORT bool boolValue(const QVariantMap& dictionary, const QString& key, bool defValue);
COREKIT_EXPORT std::optional<QVariantMap> dictionary(const QVariantMap& dictionary, const QString& key);
COREKIT_EXPORT std::optional<QUrl> url(const QVariantMap& dictionary, const QString& key);

// Writes the converted value into `variable`; leaves it unchanged when there is none.
template <typename T> void readValueIfNotNil(T& variable, const QVariantMap& dictionary, const QString& key) {
    auto it = dictionary.constFind(key);
    if (it == dictionary.constEnd())
        return;
    if (auto converted = convert::to<T>(*it))
        variable = *converted;
}

COREKIT_EXPORT void readIntegerValueIfNotNil(qint64& variable, const QVariantMap& dictionary,
                                             const QString& key);

// True when the optional holds nothing or an empty collection.
template <typename Collection> bool isNilOrEmpty(const std::optional<Collection>& collection) {
    return !collection || collection->isEmpty();
}

} // namespace corekit
