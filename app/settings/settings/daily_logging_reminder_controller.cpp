/*
 * Edits the daily reminder's switch and time. The switch is written to the model at once, while
 * the time stays in an observable and is written when the screen is left. Both ways out,
 * backTapped and removed, go through leave, which does its work only once.
 */
#include "daily_logging_reminder_controller.h"

#include "settings_screen_helpers.h"

#include "analytics/analytics_events.h"
#include "daily_reminders/daily_reminder_model.h"
#include "navigation/navigator.h"
#include "service/analytics_service.h"
#include "models/model_scope.h"

#include <QPointer>
#include <async/spawn.h>
#include <locator/service_locator.h>
#include <time/local_time.h>

namespace diary {

using namespace settings_screens;

// The date is only a carrier, since leave reads back just the time: 20:30 is held as 20:30 on 1
// January 2020. Later members are built from m_model and m_wasEnabled, so those must be declared
// ahead of them.
DailyLoggingReminderController::DailyLoggingReminderController(QObject* parent)
    : QObject(parent)
    , m_model(models().get<DailyReminderModel>())
    , m_notificationTime(
          new DateTimeObservable(platform::localDateTime(QDate(2020, 1, 1), QTime(m_model->reminderHour(),
                                                                                  m_model->reminderMinute())),
                                 this))
    , m_wasEnabled(m_model->isReminderEnabled())
    , m_shownEnabled(m_wasEnabled)
{
    // The back icon and the system back leave through `backTapped`.
    auto& navigator = NavigationService::navigator();
    // The handler is tied to the route on top at construction, and its QPointer makes it do
    // nothing once the controller is gone.
    navigator.setBackHandler(navigator.topRouteId(), [self = QPointer(this)] {
        if (self)
            self->backTapped();
    });
    // The model notifies for the time too; only the switch rebuilds the screen.
    connect(m_model, &DailyReminderModel::changed, this, [this] {
        if (m_model->isReminderEnabled() == m_shownEnabled)
            return;
        m_shownEnabled = m_model->isReminderEnabled();
        Q_EMIT reminderEnabledChanged();
    });
}

bool DailyLoggingReminderController::reminderEnabled() const
{
    // Returns the copy that changes together with the signal, so QML never reads a value it has
    // not been told about.
    return m_shownEnabled;
}

void DailyLoggingReminderController::setEnabled(bool enabled)
{
    m_model->setReminderSettings(models(), enabled);
}

void DailyLoggingReminderController::backTapped()
{
    // Saves before the pop; if the pop then leads to removed(), m_left makes the second call do
    // nothing.
    leave();
    NavigationService::navigator().pop();
}

void DailyLoggingReminderController::removed()
{
    leave();
}

void DailyLoggingReminderController::leave()
{
    if (m_left)
        return;
    m_left = true;
    const bool enabled = m_model->isReminderEnabled();
    // Compared with the state at opening, so switching off and on again sends no event.
    if (enabled != m_wasEnabled)
        track(SettingsTabEvents::dailyReminderChange(enabled));
    const QTime time = m_notificationTime->value().time();
    m_model->setReminderSettings(models(), std::nullopt, time.hour(), time.minute());
}

} // namespace diary

#include "moc_daily_logging_reminder_controller.cpp"
