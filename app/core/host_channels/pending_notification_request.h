#pragma once
#include <QCborMap>
#include <QCborValue>
#include <QDateTime>
#include <QString>
#include <optional>

namespace diary {

// A scheduled notification as the host reports it back.
struct PendingNotificationRequest {
    std::optional<qint64> id;
    std::optional<QString> title;
    QCborValue titleVariants{nullptr}; // whatever the host sent
    std::optional<QString> body;
    QDateTime date; // local
    std::optional<QString> payload;
    std::optional<bool> repeat;
    std::optional<qint64> repeatPeriod;

    // Reads one element of the host's list; a value of the wrong type throws TypeMismatchError.
    static PendingNotificationRequest fromMap(const QCborValue& element);
    // One "field: value" line per field, each ending in a line break.
    QString toString() const;
};

// How the app was launched: the tapped notification's payload, or empty.
struct NotificationAppLaunchDetails {
    QString payload;
};

} // namespace diary
