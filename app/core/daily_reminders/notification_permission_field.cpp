/*
 * Holds the flag that the permission question was asked, loaded by init and saved in the
 * preferences.
 */
#include "notification_permission_field.h"

#include "service/preference_keys.h"
#include "service/preferences_service.h"

namespace diary {

NotificationPermissionField::NotificationPermissionField(bool asked, std::shared_ptr<PreferencesService> prefs)
    : m_asked(asked)
    , m_prefs(std::move(prefs))
{
}

void NotificationPermissionField::init() { m_asked = read(*m_prefs, prefs::wasNotificationsPermissionAsked); }

QCoro::Task<void> NotificationPermissionField::setNotificationsPermissionAsked()
{
    // Set before the write starts, so value() is true at once for later checks.
    m_asked = true;
    return m_prefs->setBool(prefs::wasNotificationsPermissionAsked.key(), true);
}

} // namespace diary
