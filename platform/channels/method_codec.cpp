/*
 * Translates calls, replies and single values to and from CBOR arrays, and builds the exceptions
 * that report failures. Each decoder parses the bytes first and then checks the array's shape,
 * throwing a PlatformException with code "codec" when either step fails. Encoders and decoders
 * mirror each other, so a change to one layout needs the same change in its partner.
 */
#include "method_codec.h"

#include <QCborArray>
#include <QCborStreamReader>

namespace platform {

// The base is initialised before the members, so its text reads `c` and `m` before they are moved
// from.
PlatformException::PlatformException(QString c, QString m, QCborValue d)
    : Exception(QStringLiteral("PlatformException(%1, %2)").arg(c, m).toStdString())
    , code(std::move(c))
    , message(std::move(m))
    , details(std::move(d))
{
}

MissingPluginException::MissingPluginException(const QString& message)
    : Exception(("MissingPluginException(" + message + ")").toStdString())
{
}

TypeMismatchError::TypeMismatchError(const QString& message)
    : Exception(message.toStdString())
{
}

namespace codec {
namespace {
enum : int { SuccessTag = 0, ErrorTag = 1 };

QCborValue parse(const QByteArray& bytes)
{
    QCborParserError error;
    QCborValue value = QCborValue::fromCbor(bytes, &error);
    if (error.error != QCborError::NoError)
        throw PlatformException("codec", "Malformed message: " + error.errorString());
    return value;
}
} // namespace

QByteArray encodeValue(const QCborValue& value)
{
    // Wrap so that "absent" survives as its own value.
    QCborArray box{value};
    return QCborValue(box).toCbor();
}

QCborValue decodeValue(const QByteArray& bytes)
{
    const QCborValue box = parse(bytes);
    if (!box.isArray() || box.toArray().size() != 1)
        throw PlatformException("codec", "Malformed value");
    return box.toArray().at(0);
}

QByteArray encodeCall(const MethodCall& call)
{
    // Absent arguments are left out, while null is kept: "open" alone gives ["open"], with null it
    // gives ["open", null]. decodeCall tells the two apart by size.
    QCborArray a{call.method};
    if (!isAbsent(call.arguments))
        a.append(call.arguments);
    return QCborValue(a).toCbor();
}

MethodCall decodeCall(const QByteArray& bytes)
{
    const QCborValue v = parse(bytes);
    const QCborArray a = v.toArray();
    if (!v.isArray() || a.isEmpty() || a.size() > 2 || !a.at(0).isString())
        throw PlatformException("codec", "Malformed method call");
    MethodCall call;
    call.method = a.at(0).toString();
    call.arguments = a.size() == 2 ? a.at(1) : absent();
    return call;
}

QByteArray encodeReply(const Reply& reply)
{
    switch (reply.kind) {
    case Reply::Kind::Success:
        return QCborValue(QCborArray{SuccessTag, reply.value}).toCbor();
    case Reply::Kind::Error:
        return QCborValue(QCborArray{ErrorTag, reply.code, reply.message, reply.details}).toCbor();
    case Reply::Kind::NotImplemented:
        break;
    }
    return {};
}

Reply decodeReply(const QByteArray& bytes)
{
    // Has to come before parsing, which would reject empty bytes as malformed.
    if (bytes.isEmpty())
        return Reply::notImplemented();
    const QCborArray a = parse(bytes).toArray();
    // The default of -1 matches neither tag. With toInteger's usual default of 0, a text in first
    // place would pass for SuccessTag.
    if (a.size() == 2 && a.at(0).toInteger(-1) == SuccessTag)
        return Reply::success(a.at(1));
    if (a.size() == 4 && a.at(0).toInteger(-1) == ErrorTag)
        return Reply::error(a.at(1).toString(), a.at(2).toString(), a.at(3));
    throw PlatformException("codec", "Malformed reply envelope");
}
} // namespace codec

} // namespace platform
