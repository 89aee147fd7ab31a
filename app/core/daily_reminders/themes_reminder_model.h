#pragma once
#include <QCoroTask>
#include <QObject>
#include <memory>

namespace diary {

class ModelScope;
class NotificationsPlugin;
class UserNameField;

// The new-themes reminder: scheduled once, when the default theme is first stored.
class ThemesReminderModel : public QObject {
    Q_OBJECT
public:
    static constexpr int reminderId = 20;

    // Takes the user name field and the notifications bridge from the service locator.
    explicit ThemesReminderModel(QObject* parent = nullptr);
    ThemesReminderModel(std::shared_ptr<UserNameField> userName, std::shared_ptr<NotificationsPlugin> plugin,
                        QObject* parent = nullptr);

    QCoro::Task<void> reschedule(ModelScope& context);
    QCoro::Task<void> reset();

private:
    QCoro::Task<void> cancelReminder();

    std::shared_ptr<UserNameField> m_userName;
    std::shared_ptr<NotificationsPlugin> m_plugin;
};

} // namespace diary
