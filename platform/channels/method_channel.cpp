/*
 * Carries method calls over a messenger in both directions. A call is encoded, sent and awaited,
 * and the reply bytes become a value or a thrown exception; an incoming message is decoded, given
 * to the handler, and the handler's value or exception is encoded as the reply. The messenger is
 * looked up at each call and each registration, so a channel on the default end uses the default
 * of that moment, while a handler stays with the messenger it was registered on.
 */
#include "method_channel.h"

#include "async/completer.h"
#include "messenger.h"

namespace platform {

// The flag is kept apart from the pointer because a QPointer turns null when its messenger is
// destroyed. Without it, a channel given its own messenger would then slip over to the app's
// default end.
MethodChannel::MethodChannel(QString name, Messenger* messenger)
    : m_name(std::move(name))
    , m_messenger(messenger)
    , m_usesDefault(messenger == nullptr)
{
}

Messenger* MethodChannel::messenger() const { return m_usesDefault ? Messenger::appDefault() : m_messenger.data(); }

QCoro::Task<QCborValue> MethodChannel::invokeMethod(QString method, QCborValue arguments) const
{
    const QString channel = m_name;
    Messenger* link = messenger();
    if (!link)
        throw MissingPluginException(QStringLiteral("No messenger for channel %1").arg(channel));
    // The callback holds a copy that shares its completion with this one, so completing the copy
    // resumes the wait below.
    Completer<QByteArray> replied;
    link->send(channel, codec::encodeCall({method, arguments}),
                      [replied](const QByteArray& bytes) mutable { replied.complete(bytes); });
    const QByteArray bytes = co_await replied;
    const Reply reply = codec::decodeReply(bytes);
    switch (reply.kind) {
    case Reply::Kind::Success:
        co_return reply.value;
    case Reply::Kind::Error:
        throw PlatformException(reply.code, reply.message, reply.details);
    case Reply::Kind::NotImplemented:
        break;
    }
    throw MissingPluginException(QStringLiteral("No implementation found for method %1 on channel %2").arg(method, channel));
}

namespace {
// Must be called inside a catch block: `throw;` rethrows the exception in flight, and with none it
// ends the program. The two specific types come first so that code, message and details survive,
// and so that a missing plugin does not become a plain error.
Reply replyForCurrentException()
{
    try {
        throw;
    } catch (const PlatformException& e) {
        return Reply::error(e.code, e.message, e.details);
    } catch (const MissingPluginException&) {
        return Reply::notImplemented();
    } catch (const std::exception& e) {
        return Reply::error(QStringLiteral("error"), QString::fromStdString(e.what()));
    } catch (...) {
        return Reply::error(QStringLiteral("error"), QStringLiteral("unknown error"));
    }
}

// The parameters are values because the coroutine may suspend in the handler after the messenger's
// callback has returned, when references to its arguments could dangle. Decoding sits inside the
// try, so a malformed message is answered with a "codec" error.
QCoro::Task<void> answer(MethodChannel::AsyncHandler handler, QByteArray message, ReplyCallback reply)
{
    Reply result;
    try {
        const MethodCall call = codec::decodeCall(message);
        result = Reply::success(co_await handler(call));
    } catch (...) {
        result = replyForCurrentException();
    }
    reply(codec::encodeReply(result));
}
} // namespace

void MethodChannel::setMethodCallHandler(AsyncHandler handler)
{
    if (!messenger())
        return;
    // Captures the handler and not `this`, so the registration does not depend on the channel
    // object staying alive.
    messenger()->setMessageHandler(m_name, [handler](const QByteArray& message, ReplyCallback reply) {
        answer(handler, message, std::move(reply)); // runs on; replies when done
    });
}

void MethodChannel::setSyncMethodCallHandler(SyncHandler handler)
{
    if (!messenger())
        return;
    messenger()->setMessageHandler(m_name, [handler](const QByteArray& message, ReplyCallback reply) {
        Reply result;
        try {
            result = Reply::success(handler(codec::decodeCall(message)));
        } catch (...) {
            result = replyForCurrentException();
        }
        reply(codec::encodeReply(result));
    });
}

void MethodChannel::clearMethodCallHandler()
{
    if (messenger())
        messenger()->setMessageHandler(m_name, {});
}

QString requireString(const QCborValue& v, const QString& what)
{
    if (!v.isString())
        throw TypeMismatchError(QStringLiteral("%1: expected a text reply").arg(what));
    return v.toString();
}

// Nothing is converted: a real 3.0 or the text "3" throws just as an absent value does.
qint64 requireInteger(const QCborValue& v, const QString& what)
{
    if (!v.isInteger())
        throw TypeMismatchError(QStringLiteral("%1: expected an integer reply").arg(what));
    return v.toInteger();
}

bool requireBool(const QCborValue& v, const QString& what)
{
    if (!v.isBool())
        throw TypeMismatchError(QStringLiteral("%1: expected a boolean reply").arg(what));
    return v.toBool();
}

} // namespace platform
