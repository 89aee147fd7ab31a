/*
 * Collects two short diagnostic texts through NativeInteraction and hands them to its rating
 * dialog.
 */
#include "feedback_utils.h"

#include "host_channels/native_interaction.h"

namespace diary {

QCoro::Task<bool> FeedbackUtils::showRating(bool forceShow) {
    const QString notificationEnabled = co_await _getNotificationEnabledString();
    const QString volumeLevel = co_await _getVolumeLevelString();
    co_return co_await NativeInteraction::instance().showRatingDialog(notificationEnabled, volumeLevel,
                                                                      forceShow);
}

QCoro::Task<QString> FeedbackUtils::_getNotificationEnabledString() {
    const QString granted = co_await NativeInteraction::instance().getGrantedPermissions();
    // A platform error also arrives as an empty text, so it gives "NNA" as well.
    co_return granted.isEmpty() ? QStringLiteral("NNA") : QStringLiteral("N:") + granted;
}

QCoro::Task<QString> FeedbackUtils::_getVolumeLevelString() {
    const qint64 level = co_await NativeInteraction::instance().getVolumeLevel();
    // A level of 7 gives "V:7"; a platform error arrives as -1 and gives "V:-1".
    co_return QStringLiteral("V:") + QString::number(level);
}

} // namespace diary
