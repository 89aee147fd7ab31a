/*
 * Turns a switch request into a `changed` signal, with a permission check in between when the
 * request is to turn on. The checks are coroutines that hold the object only through a QPointer,
 * because it can be destroyed while they wait. `m_observing` links the two paths: opening the
 * system settings sets it, and the first successful check after a return clears it.
 */
#include "reminder_switch_state.h"

#include "host_channels/native_interaction.h"
#include "host_channels/notifications_plugin.h"
#include "widgets/dialogs/diary_dialogs.h"

#include <async/spawn.h>

namespace diary {

namespace {

QUrl notificationsPermissionDialogUrl()
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Diary/Settings/settings/items/NotificationsPermissionDialog.qml"));
}

} // namespace

ReminderSwitchState::~ReminderSwitchState()
{
    // Removes the listener directly, because setObserving(false) would also emit a signal from an
    // object being destroyed.
    if (m_observing)
        NativeInteraction::instance().removeOnApplicationStartedListener(this, &ReminderSwitchState::onApplicationStarted);
}

void ReminderSwitchState::requestChange(bool value)
{
    if (!value) {
        Q_EMIT changed(false);
        return;
    }
    platform::spawn(turnOn(this));
}

QCoro::Task<bool> ReminderSwitchState::permissionGranted()
{
    try {
        // The await has to stay inside the try block, since a failed host call throws here.
        co_return co_await NotificationsPlugin::instance().hasNotificationsPermissionGranted();
    } catch (...) {
        // Not knowing counts as not allowed: the dialog explains what to do.
        platform::reportError(std::current_exception(), false);
    }
    co_return false;
}

QCoro::Task<void> ReminderSwitchState::turnOn(QPointer<ReminderSwitchState> self)
{
    const bool granted = co_await permissionGranted();
    if (!self)
        co_return;
    if (granted) {
        Q_EMIT self->changed(true);
        co_return;
    }
    QVariantMap properties{{QStringLiteral("owner"), QVariant::fromValue<QObject*>(self.data())}};
    platform::spawn(showDiaryDialog(notificationsPermissionDialogUrl(), std::move(properties)));
}

void ReminderSwitchState::openSystemSettings()
{
    // Listening starts before the redirect, so the return to the app is not missed.
    setObserving(true);
    platform::spawn(NotificationsPlugin::instance().redirectToAppDetailsSettings());
}

void ReminderSwitchState::onApplicationStarted()
{
    platform::spawn(checkAfterReturn(this));
}

QCoro::Task<void> ReminderSwitchState::checkAfterReturn(QPointer<ReminderSwitchState> self)
{
    const bool granted = co_await permissionGranted();
    // Two quick returns can leave two checks running; the first to succeed clears `m_observing`,
    // so the second emits nothing.
    if (!self || !granted || !self->m_observing)
        co_return;
    self->setObserving(false);
    Q_EMIT self->changed(true);
}

void ReminderSwitchState::setObserving(bool observing)
{
    // Keeps the listener registered at most once, however often the settings are opened.
    if (m_observing == observing)
        return;
    m_observing = observing;
    auto& native = NativeInteraction::instance();
    if (observing)
        native.addOnApplicationStartedListener(this, &ReminderSwitchState::onApplicationStarted);
    else
        native.removeOnApplicationStartedListener(this, &ReminderSwitchState::onApplicationStarted);
    Q_EMIT observingChanged();
}

} // namespace diary

#include "moc_reminder_switch_state.cpp"
