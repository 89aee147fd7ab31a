#pragma once
#include "routes/route_future.h"

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqml.h>
#include <optional>

class QQmlEngine;
class QJSEngine;

namespace diary {

// Whether the PIN screen may come up when the app returns to the foreground, and the
// completion of the PIN screen opened that way.
class PrivacyModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    // The one the app root built; QML never makes a second.
    static PrivacyModel* create(QQmlEngine*, QJSEngine*);
    Q_PROPERTY(bool isScreenLockEnabled READ isScreenLockEnabled NOTIFY changed)
public:
    explicit PrivacyModel(QObject* parent = nullptr);

    bool isScreenLockEnabled() const { return m_isScreenLockEnabled; }
    // Around the system pickers; no notification.
    void enableScreenLock() { m_isScreenLockEnabled = true; }
    void disableScreenLock() { m_isScreenLockEnabled = false; }

    const std::optional<RouteFuture>& pinScreenFuture() const { return m_pinScreenFuture; }
    void setPinScreenFuture(RouteFuture future) { m_pinScreenFuture = std::move(future); }
    // Completes when the PIN screen opened on return has closed; at once when there is none.
    QCoro::Task<void> waitForPinScreen() const;

Q_SIGNALS:
    // Never sent: nothing here is watched.
    void changed();

private:
    bool m_isScreenLockEnabled = true;
    std::optional<RouteFuture> m_pinScreenFuture;
};


} // namespace diary
