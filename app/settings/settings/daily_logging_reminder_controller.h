#pragma once
#include "widgets/pickers/observables.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace diary {

class DailyReminderModel;

// The daily reminder screen's logic. The switch stores at once; the time lives in
// `notificationTime` while the screen is open and is stored, with a new schedule, when the
// user leaves, exactly once whichever way the screen is left.
class DailyLoggingReminderController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(diary::DateTimeObservable* notificationTime READ notificationTime CONSTANT)
    Q_PROPERTY(bool reminderEnabled READ reminderEnabled NOTIFY reminderEnabledChanged)
public:
    explicit DailyLoggingReminderController(QObject* parent = nullptr);

    DateTimeObservable* notificationTime() const { return m_notificationTime; }
    // The stored switch; the screen rebuilds when it changes.
    bool reminderEnabled() const;

    // The switch row's new value.
    Q_INVOKABLE void setEnabled(bool enabled);
    // The header's back icon: the leaving steps, then the pop.
    Q_INVOKABLE void backTapped();
    // The page left the stack (back gesture, or after the back icon).
    Q_INVOKABLE void removed();

Q_SIGNALS:
    void reminderEnabledChanged();

private:
    void leave();

    DailyReminderModel* m_model;
    DateTimeObservable* m_notificationTime;
    bool m_wasEnabled;
    bool m_left = false;
    bool m_shownEnabled;
};

} // namespace diary
