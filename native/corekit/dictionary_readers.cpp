/*
 * Exported, non-template front for the header's readers, one function per value kind. The number,
 * text and flag readers forward to the value template, whose type is picked by the type of the
 * default passed in; the map and link readers do their own lookup, because they report absence as
 * an empty optional instead of taking a default.
 */
#include "dictionary_readers.h"

namespace corekit {

quint64 uintegerValue(const QVariantMap& d, const QString& key, quint64 defValue) {
    return value(d, key, defValue);
}
qint64 integerValue(const QVariantMap& d, const QString& key, qint64 defValue) {
    return value(d, key, defValue);
}
float floatValue(const QVariantMap& d, const QString& key, float defValue) {
    return value(d, key, defValue);
}
double doubleValue(const QVariantMap& d, const QString& key, double defValue) {
    return value(d, key, defValue);
}
QString stringValue(const QVariantMap& d, const QString& key, const QString& defValue) {
    return value(d, key, defValue);
}
QString stringValueOrEmpty(const QVariantMap& d, const QString& key) {
    return stringValue(d, key, QStringLiteral(""));
}
bool boolValue(const QVariantMap& d, const QString& key, bool defValue) {
    return value(d, key, defValue);
}

std::optional<QVariantMap> dictionary(const QVariantMap& d, const QString& key) {
    // A missing key yields the end iterator, which must not be dereferenced, so the comparison
    // guards the conversion.
    auto it = d.constFind(key);
    return it == d.constEnd() ? std::nullopt : convert::toMap(*it);
}

std::optional<QUrl> url(const QVariantMap& d, const QString& key) {
    auto it = d.constFind(key);
    return it == d.constEnd() ? std::nullopt : convert::toUrl(*it);
}

void readIntegerValueIfNotNil(qint64& variable, const QVariantMap& d, const QString& key) {
    readValueIfNotNil(variable, d, key);
}

} // namespace corekit
