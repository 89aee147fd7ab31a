#pragma once
#include "platform_export.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

namespace platform {

// Answers one message. An empty reply means "nobody implements this".
using ReplyCallback = std::function<void(const QByteArray& reply)>;
using MessageHandler = std::function<void(const QByteArray& message, ReplyCallback reply)>;

// One end of a two-way message link. Delivery is queued on the event loop: a send
// never runs the other side's handler inside the caller, and messages keep their order.
class PLATFORM_EXPORT Messenger : public QObject {
    Q_OBJECT
public:
    explicit Messenger(QObject* parent = nullptr);

    void send(const QString& channel, const QByteArray& message, ReplyCallback onReply = {});
    void setMessageHandler(const QString& channel, MessageHandler handler);
    bool hasHandler(const QString& channel) const { return m_handlers.contains(channel); }

    // Connects two ends; each end's sends reach the other end's handlers.
    static void connectPair(Messenger* a, Messenger* b);

    // The app's end of the link to the host, used by the app's channels.
    static Messenger* appDefault();
    static void setAppDefault(Messenger* messenger);

private:
    void deliver(const QString& channel, const QByteArray& message, ReplyCallback onReply);

    QPointer<Messenger> m_peer;
    QHash<QString, MessageHandler> m_handlers;
};

// Both ends, owned together: the app's end and the host's end.
struct PLATFORM_EXPORT MessengerPair {
    MessengerPair();
    std::unique_ptr<Messenger> app;
    std::unique_ptr<Messenger> host;
};

} // namespace platform
