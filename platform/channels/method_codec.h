#pragma once
#include "async/errors.h"
#include "platform_export.h"

#include <QByteArray>
#include <QCborMap>
#include <QCborValue>
#include <QString>
#include <optional>

namespace platform {

// An argument or value that was not given at all. "None" is null: `QCborValue(nullptr)`.
// Beware: Qt's default-constructed `QCborValue()` is undefined, that is absent, not none.
inline QCborValue absent() { return QCborValue(QCborSimpleType::Undefined); }
inline bool isAbsent(const QCborValue& v) { return v.isUndefined(); }

struct MethodCall {
    QString method;
    QCborValue arguments = absent();

    // Typed access to a map argument; absent when the key is missing.
    QCborValue argument(const QString& key) const { return arguments.isMap() ? arguments.toMap().value(key) : absent(); }
};

// The host answered with an error.
class PLATFORM_EXPORT PlatformException : public Exception {
public:
    PlatformException(QString code, QString message = {}, QCborValue details = QCborValue(nullptr));
    QString code;
    QString message;
    QCborValue details;
};

// Nobody handles this channel or this method.
class PLATFORM_EXPORT MissingPluginException : public Exception {
public:
    explicit MissingPluginException(const QString& message);
};

// A reply of another type than the one asked for.
class PLATFORM_EXPORT TypeMismatchError : public Exception {
public:
    explicit TypeMismatchError(const QString& message);
};

// The reply to a call, as it travels back.
struct Reply {
    enum class Kind { Success, Error, NotImplemented };
    Kind kind = Kind::NotImplemented;
    QCborValue value;    // Success
    QString code;        // Error
    QString message;     // Error
    QCborValue details;  // Error (none when not given)

    static Reply success(QCborValue v) { return {Kind::Success, std::move(v), {}, {}, {}}; }
    static Reply error(QString c, QString m = {}, QCborValue d = QCborValue(nullptr))
    {
        return {Kind::Error, {}, std::move(c), std::move(m), std::move(d)};
    }
    static Reply notImplemented() { return {}; }
};

// The standard method codec: values as CBOR (maps keep their order, integers stay
// apart from reals, none apart from absent); calls and replies as CBOR arrays.
namespace codec {
PLATFORM_EXPORT QByteArray encodeValue(const QCborValue& value);
PLATFORM_EXPORT QCborValue decodeValue(const QByteArray& bytes);

PLATFORM_EXPORT QByteArray encodeCall(const MethodCall& call);
PLATFORM_EXPORT MethodCall decodeCall(const QByteArray& bytes);

// Not-implemented travels as an empty message.
PLATFORM_EXPORT QByteArray encodeReply(const Reply& reply);
PLATFORM_EXPORT Reply decodeReply(const QByteArray& bytes);
} // namespace codec

} // namespace platform
