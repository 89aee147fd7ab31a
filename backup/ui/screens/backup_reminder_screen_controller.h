#pragma once
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QtQml/qqml.h>

namespace backup {

class BackupReminderModel;

// The backup reminder screen: the switch stores at once; the edited time and period are saved,
// and the reminder rescheduled, when the user leaves by the back control.
class BackupReminderScreenController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* reminderModel READ reminderModel WRITE setReminderModel NOTIFY changed)
    Q_PROPERTY(bool enabled READ enabled NOTIFY changed)
    // Only the hour and minute count.
    Q_PROPERTY(QDateTime editedTime READ editedTime WRITE setEditedTime NOTIFY changed)
    Q_PROPERTY(int editedPeriod READ editedPeriod WRITE setEditedPeriod NOTIFY changed)
    Q_PROPERTY(QString timeText READ timeText NOTIFY changed)
    Q_PROPERTY(QString periodText READ periodText NOTIFY changed)
    Q_PROPERTY(int maximumPeriod READ maximumPeriod CONSTANT)
public:
    explicit BackupReminderScreenController(QObject* parent = nullptr);

    QObject* reminderModel() const;
    // Takes the values at opening from the model.
    void setReminderModel(QObject* model);

    bool enabled() const;
    QDateTime editedTime() const { return m_time; }
    void setEditedTime(const QDateTime& time);
    int editedPeriod() const { return m_period; }
    void setEditedPeriod(int period);
    QString timeText() const;
    QString periodText() const;
    int maximumPeriod() const { return 30; }

    Q_INVOKABLE void setEnabled(bool value);
    // The back control: the events, the save, then the screen closes.
    Q_INVOKABLE void backTapped();

Q_SIGNALS:
    void changed();

private:
    void trackEvents() const;

    QPointer<BackupReminderModel> m_model;
    QDateTime m_time;
    int m_period = 7;
    bool m_openedEnabled = true;
    int m_openedHour = 9;
    int m_openedMinute = 0;
    int m_openedPeriod = 7;
};

} // namespace backup
