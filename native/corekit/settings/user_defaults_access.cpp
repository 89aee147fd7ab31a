/*
 * Forwards each settings call to the standard user defaults, fetched anew through store() every
 * time. Typed reads convert the stored object to the requested kind and fall back when the
 * conversion yields nothing, while object reads return it unconverted. Writes swap the argument
 * order, since the store takes the key first.
 */
#include "settings/user_defaults_access.h"

#include "foundation/user_defaults.h"
#include "foundation/value_conversion.h"

namespace corekit {

namespace {

// T is deduced from the fallback alone, so a qint64 default selects convert::to<qint64> and a bool
// default convert::to<bool>. The type of withDefault in each caller thus decides the conversion. A
// missing value and one that does not convert both end in the fallback.
template <typename T>
T read(const std::shared_ptr<UserDefaults>& store, const QString& key, const T& fallback) {
    return convert::to<T>(store->object(key)).value_or(fallback);
}

} // namespace

std::shared_ptr<UserDefaults> UserDefaultsAccess::store() {
    return UserDefaults::standard();
}

bool UserDefaultsAccess::containsKey(const QString& key) const {
    // Looks only for the key, whatever kind of value it holds, so this can be true while a typed
    // read of the same key still returns its default.
    return store()->dictionaryRepresentation().contains(key);
}

void UserDefaultsAccess::clearValue(const QString& key) {
    store()->remove(key);
}

qint64 UserDefaultsAccess::integerValue(const QString& key, qint64 withDefault) const {
    return read(store(), key, withDefault);
}

double UserDefaultsAccess::doubleValue(const QString& key, double withDefault) const {
    return read(store(), key, withDefault);
}

bool UserDefaultsAccess::boolValue(const QString& key, bool withDefault) const {
    return read(store(), key, withDefault);
}

QVariantList UserDefaultsAccess::array(const QString& key, const QVariantList& withDefault) const {
    return read(store(), key, withDefault);
}

QVariantMap UserDefaultsAccess::dictionary(const QString& key, const QVariantMap& withDefault) const {
    return read(store(), key, withDefault);
}

QString UserDefaultsAccess::string(const QString& key, const QString& withDefault) const {
    return read(store(), key, withDefault);
}

std::optional<QString> UserDefaultsAccess::string(const QString& key) const {
    // An empty result covers both a missing value and one that does not convert to text.
    return convert::toString(store()->object(key));
}

QVariant UserDefaultsAccess::object(const QString& key, const QVariant& withDefault) const {
    // Goes through the overload without a default, so both agree on what counts as absent.
    return object(key).value_or(withDefault);
}

std::optional<QVariant> UserDefaultsAccess::object(const QString& key) const {
    QVariant value = store()->object(key);
    // An invalid QVariant marks absence. A valid one holding zero or an empty string is a real
    // value and is returned.
    if (!value.isValid())
        return std::nullopt;
    return value;
}

void UserDefaultsAccess::setIntegerValue(qint64 value, const QString& key) {
    store()->set(key, value);
}
void UserDefaultsAccess::setDoubleValue(double value, const QString& key) {
    store()->set(key, value);
}
void UserDefaultsAccess::setBoolValue(bool value, const QString& key) {
    store()->set(key, value);
}
void UserDefaultsAccess::setArray(const QVariantList& value, const QString& key) {
    store()->set(key, value);
}
void UserDefaultsAccess::setDictionary(const QVariantMap& value, const QString& key) {
    store()->set(key, value);
}
void UserDefaultsAccess::setString(const QString& value, const QString& key) {
    store()->set(key, value);
}
void UserDefaultsAccess::setObject(const QVariant& value, const QString& key) {
    store()->set(key, value);
}

} // namespace corekit
