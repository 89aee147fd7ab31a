#pragma once
#include "configkit_export.h"

#include <QString>
#include <stdexcept>

namespace configkit {

// Typed remote values by key, read at the moment of the call.
class CONFIGKIT_EXPORT RemoteConfigValuesProvider {
public:
    virtual ~RemoteConfigValuesProvider() = default;
    virtual QString stringValue(const QString& key) const = 0;
    virtual qint64 longValue(const QString& key) const = 0;
    virtual bool boolValue(const QString& key) const = 0;
};

// How a value's text reads as a number: a whole number as written; a decimal number (such as
// "2.9" or "1e3") cut toward zero when it fits in 64 bits; anything else 0.
CONFIGKIT_EXPORT qint64 longReading(const QString& text);

// How a value's text reads as a flag, the rule of the platform's text-to-flag reading: skip
// leading white space, an optional "+" or "-" and leading zeros; then true when the next
// character is "Y", "y", "T", "t" or a digit 1 to 9, false otherwise. So "true", "yes", "1",
// "10" and "007" are true; "false", "no", "0", "on", "" and "maybe" are false.
CONFIGKIT_EXPORT bool boolReading(const QString& text);

struct CONFIGKIT_EXPORT RemoteConfigError {
    enum class Code { network, httpStatus, invalidResponse, insecureAddress, cancelled };
    Code code;
    QString message;
};

// The failure of the asynchronous load.
class CONFIGKIT_EXPORT RemoteConfigException : public std::runtime_error {
public:
    explicit RemoteConfigException(RemoteConfigError error)
        : std::runtime_error(error.message.toStdString())
        , m_error(std::move(error)) {}
    const RemoteConfigError& error() const { return m_error; }

private:
    RemoteConfigError m_error;
};

} // namespace configkit
