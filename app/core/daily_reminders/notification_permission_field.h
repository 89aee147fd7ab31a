#pragma once
#include <QCoroTask>
#include <memory>

namespace diary {

class PreferencesService;

// Whether the app has asked for the notification permission: it asks once per installation.
class NotificationPermissionField {
public:
    NotificationPermissionField(bool asked, std::shared_ptr<PreferencesService> prefs);

    void init();
    bool value() const { return m_asked; }
    QCoro::Task<void> setNotificationsPermissionAsked();

private:
    bool m_asked;
    std::shared_ptr<PreferencesService> m_prefs;
};

} // namespace diary
