/*
 * Declares the settings access backed by the standard user defaults. The overrides reach the store
 * through one private static helper and the class has no data members, so instances are cheap to
 * create and interchangeable.
 */
#pragma once
#include "settings/application_settings_access.h"

#include <memory>

namespace corekit {

// A forward declaration is enough, because the type appears here only inside a shared_ptr return
// type; the source file includes the full definition.
class UserDefaults;

// IApplicationSettingsAccess over the standard user defaults. It keeps no state of its own:
// every instance sees the same data.
class COREKIT_EXPORT UserDefaultsAccess : public IApplicationSettingsAccess {
public:
    bool containsKey(const QString& key) const override;
    void clearValue(const QString& key) override;
    qint64 integerValue(const QString& key, qint64 withDefault) const override;
    double doubleValue(const QString& key, double withDefault) const override;
    bool boolValue(const QString& key, bool withDefault) const override;
    QVariantList array(const QString& key, const QVariantList& withDefault) const override;
    QVariantMap dictionary(const QString& key, const QVariantMap& withDefault) const override;
    QString string(const QString& key, const QString& withDefault) const override;
    // Chosen by leaving out the default: string(key) gives an optional, while string(key,
    // QString()) gives a plain QString in which a missing value looks like an empty one.
    std::optional<QString> string(const QString& key) const override;
    QVariant object(const QString& key, const QVariant& withDefault) const override;
    std::optional<QVariant> object(const QString& key) const override;
    void setIntegerValue(qint64 value, const QString& key) override;
    void setDoubleValue(double value, const QString& key) override;
    void setBoolValue(bool value, const QString& key) override;
    void setArray(const QVariantList& value, const QString& key) override;
    void setDictionary(const QVariantMap& value, const QString& key) override;
    void setString(const QString& value, const QString& key) override;
    void setObject(const QVariant& value, const QString& key) override;

private:
    // Asked for on each call and not kept in a member, so no instance can hold on to an outdated
    // store.
    static std::shared_ptr<UserDefaults> store();
};

} // namespace corekit
