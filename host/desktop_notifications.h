#pragma once
#include "host_notifications.h"

#include <QHash>
#include <QObject>
#include <functional>

namespace host {

// Shows deliveries through the session bus's notification service
// (org.freedesktop.Notifications) and reports a click on one of them.
class DesktopNotifications : public QObject {
    Q_OBJECT
public:
    // True only when a session bus is configured and a notification service runs on it.
    // Never starts a bus of its own.
    static bool available();

    explicit DesktopNotifications(QObject* parent = nullptr);
    void show(const Delivery& delivery, std::function<void()> onClick);

private Q_SLOTS:
    void onActionInvoked(uint id, const QString& action);
    void onClosed(uint id, uint reason);

private:
    QHash<uint, std::function<void()>> m_clicks;
};

} // namespace host
