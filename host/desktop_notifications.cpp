/*
 * Sends deliveries to the desktop's notification service and routes clicks back to their handlers.
 * show() makes an asynchronous Notify call and, when the service answers with an id, stores the
 * handler in m_clicks under it. The service's signals then look it up by that id: ActionInvoked
 * runs it and NotificationClosed drops it.
 */
#include "desktop_notifications.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>

namespace host {
namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

bool sessionBusConfigured() {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    // systemd user sessions put the bus here without setting the variable.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
}
} // namespace

bool DesktopNotifications::available() {
    // Checked before sessionBus() is touched, because connecting without a configured bus can make
    // the D-Bus library launch one.
    if (!sessionBusConfigured())
        return false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    return bus.interface()->isServiceRegistered(kService).value();
}

DesktopNotifications::DesktopNotifications(QObject* parent)
    : QObject(parent) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                SLOT(onActionInvoked(uint, QString)));
    bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                SLOT(onClosed(uint, uint)));
}

void DesktopNotifications::show(const Delivery& delivery, std::function<void()> onClick) {
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    // The 0 asks for a new notification instead of replacing one, "default" is the action that a
    // click on the body invokes, and -1 leaves the expiry to the service.
    call << QStringLiteral("Penwick") << uint(0) << QString() << delivery.title << delivery.body
         << QStringList{QStringLiteral("default"), QStringLiteral("Open")} << QVariantMap() << int(-1);
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, onClick = std::move(onClick)] {
        const QDBusPendingReply<uint> reply = *watcher;
        // A failed call yields no id, so its handler is dropped.
        if (!reply.isError())
            m_clicks.insert(reply.value(), onClick);
        watcher->deleteLater();
    });
}

void DesktopNotifications::onActionInvoked(uint id, const QString& action) {
    if (action != QLatin1String("default"))
        return;
    // take() removes the handler before it runs, so it runs at most once. Ids that are not in the
    // table give an empty function, hence the check.
    const auto click = m_clicks.take(id);
    if (click)
        click();
}

void DesktopNotifications::onClosed(uint id, uint) {
    m_clicks.remove(id);
}

} // namespace host

#include "moc_desktop_notifications.cpp"
