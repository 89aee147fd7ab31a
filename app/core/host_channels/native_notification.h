#pragma once
#include <QCborMap>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QtGui/qrgb.h>
#include <optional>

namespace diary {

// Priority level of a notification on the other phone platform.
struct Priority {
    int value = 0;
    bool operator==(const Priority&) const = default;
};

struct AndroidNotificationDetails {
    QString icon;
    Priority priority;
    QRgb color = 0; // ARGB
    bool operator==(const AndroidNotificationDetails&) const = default;
};

struct IOSNotificationDetails {
    std::optional<bool> presentAlert;
    std::optional<bool> presentSound;
    std::optional<bool> presentBadge;
    std::optional<QString> sound;
    bool operator==(const IOSNotificationDetails&) const = default;
};

// A local time of day.
struct Time {
    int hour = 0;
    int minute = 0;
    int second = 0;
    bool operator==(const Time&) const = default;
};

// Several possible titles keyed by a variant key, in order.
using TitleVariants = QList<QPair<QString, QString>>;

// One notification request as the host receives it. The reminder kinds are subclasses
// that only fill these fields.
class NativeNotification {
public:
    NativeNotification() = default;
    virtual ~NativeNotification() = default;
    NativeNotification(const NativeNotification&) = default;
    NativeNotification& operator=(const NativeNotification&) = default;

    int id = 0;
    QString body;
    QString payload; // JSON text whose "nextScreen" names the route a tap opens
    bool repeat = false;
    AndroidNotificationDetails androidSpecific;
    IOSNotificationDetails iosSpecific;
    QString logText;
    std::optional<QString> title;
    std::optional<TitleVariants> titleVariants;
    bool isBigText = false;
    std::optional<int> repeatPeriod; // days
    QDateTime date;                  // the day of the first delivery
    Time time;                       // local time of day of each delivery

    // The record's kind, as shown in its text form.
    virtual QString kindName() const { return QStringLiteral("NativeNotification"); }

    // Every key present, empty fields as none, in the order the host expects.
    QCborMap toMap() const;
    // The same notification, once, one second after `now` (for the debug screen); by default
    // after the clock's now.
    NativeNotification toDebug() const;
    NativeNotification toDebug(const QDateTime& now) const;
    // "id=>10 date=> 2026-12-13 time=> 21:0:0 repeat=> true DailyLoggingReminder title=> …"
    QString toString() const;
};

} // namespace diary
