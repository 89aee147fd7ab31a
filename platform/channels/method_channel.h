#pragma once
#include "method_codec.h"
#include "platform_export.h"

#include <QCoroTask>
#include <QPointer>
#include <functional>

namespace platform {

class Messenger;

// A named channel of method calls over a messenger.
class PLATFORM_EXPORT MethodChannel {
public:
    using AsyncHandler = std::function<QCoro::Task<QCborValue>(MethodCall)>;
    using SyncHandler = std::function<QCborValue(const MethodCall&)>;

    // Without a messenger the channel uses the app's default end (Messenger::appDefault),
    // looked up at each use.
    explicit MethodChannel(QString name, Messenger* messenger = nullptr);

    const QString& name() const { return m_name; }
    Messenger* messenger() const;

    // Sends a call and waits for the reply. Throws PlatformException for an error reply
    // and MissingPluginException when nobody implements the method.
    QCoro::Task<QCborValue> invokeMethod(QString method, QCborValue arguments = absent()) const;

    // Incoming calls. A handler's PlatformException becomes an error reply,
    // MissingPluginException a not-implemented reply, any other failure an error reply.
    void setMethodCallHandler(AsyncHandler handler);
    void setSyncMethodCallHandler(SyncHandler handler);
    void clearMethodCallHandler();

private:
    QString m_name;
    QPointer<Messenger> m_messenger;
    bool m_usesDefault = false;
};

// Checked conversions of a reply; a wrong type throws TypeMismatchError.
PLATFORM_EXPORT QString requireString(const QCborValue& v, const QString& what);
PLATFORM_EXPORT qint64 requireInteger(const QCborValue& v, const QString& what);
PLATFORM_EXPORT bool requireBool(const QCborValue& v, const QString& what);

} // namespace platform
