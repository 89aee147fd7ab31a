/*
 * Declares the interface through which settings are read and written by key, so that callers do
 * not depend on the store behind it. Readers take a fallback to return in place of a missing
 * value; string and object also have a form without one, which returns an optional instead.
 */
#pragma once
#include "corekit_export.h"

#include <QString>
#include <QVariant>
#include <optional>

namespace corekit {

// Typed access to the app's user defaults, shared by every native framework.
class COREKIT_EXPORT IApplicationSettingsAccess {
public:
    virtual ~IApplicationSettingsAccess() = default;

    // Tells a missing key from a stored value that happens to equal the fallback, which the
    // readers with a default cannot do.
    virtual bool containsKey(const QString& key) const = 0;
    virtual void clearValue(const QString& key) = 0;
    virtual qint64 integerValue(const QString& key, qint64 withDefault) const = 0;
    virtual double doubleValue(const QString& key, double withDefault) const = 0;
    virtual bool boolValue(const QString& key, bool withDefault) const = 0;
    virtual QVariantList array(const QString& key, const QVariantList& withDefault) const = 0;
    virtual QVariantMap dictionary(const QString& key, const QVariantMap& withDefault) const = 0;
    virtual QString string(const QString& key, const QString& withDefault) const = 0;
    virtual std::optional<QString> string(const QString& key) const = 0;
    virtual QVariant object(const QString& key, const QVariant& withDefault) const = 0;
    virtual std::optional<QVariant> object(const QString& key) const = 0;
    virtual void setIntegerValue(qint64 value, const QString& key) = 0;
    virtual void setDoubleValue(double value, const QString& key) = 0;
    virtual void setBoolValue(bool value, const QString& key) = 0;
    virtual void setArray(const QVariantList& value, const QString& key) = 0;
    virtual void setDictionary(const QVariantMap& value, const QString& key) = 0;
    // Setters take the value first and the key second, the reverse of the readers. Here both are
    // QString, so swapped arguments still compile.
    virtual void setString(const QString& value, const QString& key) = 0;
    virtual void setObject(const QVariant& value, const QString& key) = 0;
};

} // namespace corekit
