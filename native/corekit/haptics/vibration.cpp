/*
 * Decides whether a haptic request goes through and passes it on. The plain vibrations are system
 * sounds and need both the device's capability and the user's switch; success and error go to a
 * feedback generator and need just the switch. Button and click sounds ask neither.
 */
#include "haptics/vibration.h"

#include "device/device_info.h"
#include "haptics/system_sounds.h"
#include "settings/application_settings_access.h"

namespace corekit {

VibrationPreferences::VibrationPreferences(
    std::shared_ptr<IApplicationSettingsAccess> applicationSettingsAccess)
    : m_appSettingsAccess(std::move(applicationSettingsAccess)) {}

bool VibrationPreferences::isEnabled() const {
    return UIDevice::hasHapticControl();
}

bool VibrationPreferences::isVibrationSettingTurnedOn() const {
    return m_appSettingsAccess->boolValue(QLatin1String(kVibrationSettingTurnedOn), false);
}

void VibrationPreferences::toggleVibrationSettings() {
    // An absent setting reads as off, so the first toggle stores true.
    m_appSettingsAccess->setBoolValue(!isVibrationSettingTurnedOn(),
                                      QLatin1String(kVibrationSettingTurnedOn));
}

// A null generator is replaced by the default one that does nothing, so m_generator can be used
// without a test. The preferences may be null.
VibrationProvider::VibrationProvider(std::shared_ptr<IVibrationPreferences> vibrationPreferences,
                                     std::unique_ptr<NotificationFeedbackGenerator> generator)
    : m_generator(generator ? std::move(generator) : std::make_unique<NotificationFeedbackGenerator>())
    , m_preferences(std::move(vibrationPreferences)) {}

// Missing preferences count as not allowed; the null test must stay first.
bool VibrationProvider::allowed() const {
    return m_preferences && m_preferences->isEnabled() && m_preferences->isVibrationSettingTurnedOn();
}

void VibrationProvider::vibrate() {
    // Switch and player are looked up on each call, so a change to either applies from the next
    // one.
    if (allowed())
        SystemSoundPlayer::current()->play(1519);
}

void VibrationProvider::vibrateLong() {
    if (allowed())
        SystemSoundPlayer::current()->play(4095);
}

void VibrationProvider::prepareNotificationFeedback() {
    // Runs whatever the user's switch says.
    m_generator->prepare();
}

void VibrationProvider::vibrateSuccess() {
    if (m_preferences && m_preferences->isVibrationSettingTurnedOn())
        m_generator->notificationOccurred(NotificationFeedbackGenerator::FeedbackType::success);
}

void VibrationProvider::vibrateError() {
    if (m_preferences && m_preferences->isVibrationSettingTurnedOn())
        m_generator->notificationOccurred(NotificationFeedbackGenerator::FeedbackType::error);
}

void SoundProvider::playButtonSound() {
    SystemSoundPlayer::current()->play(1104);
}

void SoundProvider::playInputClick() {
    SystemSoundPlayer::current()->playInputClick();
}

} // namespace corekit
