#pragma once
#include <QCborArray>
#include <QCborMap>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

namespace platform {
class Clock;
}

namespace host {

// One notification as it is shown.
struct Delivery {
    int id = 0;
    QString title;
    QString body;
    QString payload; // what a tap hands to the app
    QString logText;
};

// The host's local notifications: the pending list, kept on disk, fired by a timer
// while the host runs. Showing a delivery and reporting its tap are the owner's.
// "Now" and the timer come from the process's one clock, the one the app reads too.
class HostNotifications : public QObject {
    Q_OBJECT
public:
    // `storePath` holds the pending list, the last delivery of each id and the permission.
    explicit HostNotifications(QString storePath, QObject* parent = nullptr);

    // Scheduling an id that is already pending replaces it. A malformed request throws
    // std::invalid_argument and changes nothing.
    void schedule(const QCborArray& requests);
    void cancel(const QCborArray& ids);
    // The pending requests with their next delivery as "date".
    QCborArray pending() const;
    int pendingCount() const { return int(m_pending.size()); }

    QString permissionStatus() const { return m_permission; }
    // A desktop has nothing to ask: the permission is granted.
    bool requestPermission();

    // How the app was launched, or none when not from a notification.
    std::optional<QCborMap> launchDetails() const { return m_launch; }
    // The last delivery of `id` ("payload", "logText"), or none.
    std::optional<QCborMap> lastDelivery(int id) const;
    // Launches as if the last delivery of `id` had been tapped; false when there was none.
    bool launchFromNotification(int id);
    // A tap the app could not take yet (it had not started) becomes the launch.
    void setLaunchPayload(const QString& payload, const QString& logText);

    // The first delivery at or after `after`: the calendar day of "date" at "time", then
    // every "repeatPeriod" days when it repeats. A one-time notification whose moment passed
    // less than a minute before `after` is due at once; earlier ones have none.
    static std::optional<QDateTime> nextDelivery(const QCborMap& request, const QDateTime& after);

Q_SIGNALS:
    void delivered(const host::Delivery& delivery);

private:
    struct Pending {
        QCborMap request;
        QDateTime next;
    };
    void load();
    void save() const;
    // Deliveries are at local times of day.
    QDateTime localNow() const;
    void arm();
    void fireDue();
    Delivery deliveryFor(const QCborMap& request) const;

    QString m_storePath;
    QList<Pending> m_pending;
    QCborMap m_lastDelivered; // id as text -> {payload, logText}
    QString m_permission = QStringLiteral("notDetermined");
    std::optional<QCborMap> m_launch;
    std::shared_ptr<platform::Clock> m_clock;
    quint64 m_armed = 0; // only the timer armed last may fire
};

} // namespace host
