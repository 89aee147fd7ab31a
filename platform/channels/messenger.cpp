/*
 * Carries byte messages between two joined endpoints, with one handler per named channel on each
 * side. A send is queued to the peer, whose handler runs from the event loop and may answer
 * through the callback it is given; that answer is queued back to the sender. With no peer or no
 * handler the reply is empty.
 */
#include "messenger.h"

#include "async/spawn.h"

#include <QMetaObject>

namespace platform {

Messenger::Messenger(QObject* parent)
    : QObject(parent)
{
}

void Messenger::connectPair(Messenger* a, Messenger* b)
{
    a->m_peer = b;
    b->m_peer = a;
}

namespace {
QPointer<Messenger>& appDefaultSlot()
{
    // A QPointer does not own the messenger and turns null once it is destroyed, so appDefault
    // then returns null.
    static QPointer<Messenger> slot;
    return slot;
}
} // namespace

Messenger* Messenger::appDefault() { return appDefaultSlot(); }
void Messenger::setAppDefault(Messenger* messenger) { appDefaultSlot() = messenger; }

void Messenger::setMessageHandler(const QString& channel, MessageHandler handler)
{
    if (handler)
        m_handlers.insert(channel, std::move(handler));
    else
        m_handlers.remove(channel);
}

void Messenger::send(const QString& channel, const QByteArray& message, ReplyCallback onReply)
{
    QPointer<Messenger> peer = m_peer;
    QPointer<Messenger> self = this;
    // The reply is queued back too, so the caller never sees it inside its own send.
    ReplyCallback queuedReply = [self, onReply](const QByteArray& reply) {
        if (!onReply || !self)
            return;
        QMetaObject::invokeMethod(
            self, [onReply, reply] { guarded([&] { onReply(reply); }); }, Qt::QueuedConnection);
    };
    if (!peer) {
        queuedReply({});
        return;
    }
    // Qt drops a queued call when its context object is destroyed, so peer is still alive whenever
    // the lambda runs.
    QMetaObject::invokeMethod(
        peer, [peer, channel, message, queuedReply] { peer->deliver(channel, message, queuedReply); },
        Qt::QueuedConnection);
}

void Messenger::deliver(const QString& channel, const QByteArray& message, ReplyCallback onReply)
{
    const auto it = m_handlers.constFind(channel);
    if (it == m_handlers.constEnd()) {
        onReply({});
        return;
    }
    auto handler = it.value(); // a handler may replace itself while running
    guarded([&] { handler(message, onReply); });
}

MessengerPair::MessengerPair()
    : app(std::make_unique<Messenger>())
    , host(std::make_unique<Messenger>())
{
    Messenger::connectPair(app.get(), host.get());
}

} // namespace platform

#include "moc_messenger.cpp"
