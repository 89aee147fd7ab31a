#pragma once
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace diary {

// The logic of a reminder's switch row: turning it on needs the notification permission. When
// the permission is missing it opens the permission dialog; once the user went to the system
// settings from there, each return to the app checks again and turns the reminder on as soon
// as the permission is granted. It stops watching the app when it goes away.
class ReminderSwitchState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool observing READ observing NOTIFY observingChanged)
public:
    using QObject::QObject;
    ~ReminderSwitchState() override;

    bool observing() const { return m_observing; }

    // The switch or the row asks for `value`.
    Q_INVOKABLE void requestChange(bool value);
    // The permission dialog's Settings button.
    Q_INVOKABLE void openSystemSettings();

Q_SIGNALS:
    // The new value the row's owner stores.
    void changed(bool value);
    void observingChanged();

private:
    static QCoro::Task<void> turnOn(QPointer<ReminderSwitchState> self);
    static QCoro::Task<void> checkAfterReturn(QPointer<ReminderSwitchState> self);
    static QCoro::Task<bool> permissionGranted();
    void onApplicationStarted();
    void setObserving(bool observing);

    bool m_observing = false;
};

} // namespace diary
