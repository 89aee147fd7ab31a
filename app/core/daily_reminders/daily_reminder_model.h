#pragma once
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <memory>
#include <optional>
#include <vector>

namespace diary {

class DailyNotificationScheduler;
class DailyReminderStorage;
class ModelScope;

// The daily writing reminder as the views read and change it.
class DailyReminderModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isReminderEnabled READ isReminderEnabled NOTIFY changed)
    Q_PROPERTY(int reminderHour READ reminderHour NOTIFY changed)
    Q_PROPERTY(int reminderMinute READ reminderMinute NOTIFY changed)
public:
    // Takes the scheduler and the storage from the service locator.
    explicit DailyReminderModel(QObject* parent = nullptr);
    DailyReminderModel(std::shared_ptr<DailyNotificationScheduler> scheduler,
                       std::shared_ptr<DailyReminderStorage> storage, QObject* parent = nullptr);

    bool isReminderEnabled() const;
    int reminderHour() const;
    int reminderMinute() const;

    // Stores the values given, starts the rebuild of the reminders and notifies. When the store
    // cannot commit them, the model goes back to the stored values, rebuilds and notifies again,
    // and the failure is reported once.
    void setReminderSettings(ModelScope& context, std::optional<bool> isEnabled = std::nullopt,
                             std::optional<int> hour = std::nullopt, std::optional<int> minute = std::nullopt);

Q_SIGNALS:
    void changed();

private:
    static QCoro::Task<void> followWrites(QPointer<DailyReminderModel> self, ModelScope* context,
                                          std::vector<QCoro::Task<void>> writes);

    std::shared_ptr<DailyNotificationScheduler> m_scheduler;
    std::shared_ptr<DailyReminderStorage> m_storage;
};

} // namespace diary
