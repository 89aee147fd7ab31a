#pragma once
#include "corekit_export.h"

#include <QStringList>
#include <memory>

namespace corekit {

class IApplicationSettingsAccess;

class COREKIT_EXPORT IVibrationPreferences {
public:
    virtual ~IVibrationPreferences() = default;
    // The device has a haptic engine.
    virtual bool isEnabled() const = 0;
    // The user's switch.
    virtual bool isVibrationSettingTurnedOn() const = 0;
};

// The user's haptics switch, kept under "HapticTurnedOnSetting" (absent means off).
class COREKIT_EXPORT VibrationPreferences : public IVibrationPreferences {
public:
    static constexpr const char* kVibrationSettingTurnedOn = "HapticTurnedOnSetting";

    explicit VibrationPreferences(std::shared_ptr<IApplicationSettingsAccess> applicationSettingsAccess);

    bool isEnabled() const override;
    bool isVibrationSettingTurnedOn() const override;
    void toggleVibrationSettings();

private:
    std::shared_ptr<IApplicationSettingsAccess> m_appSettingsAccess;
};

// A notification-style haptic generator. A desktop has no haptic engine: its generator does
// nothing.
class COREKIT_EXPORT NotificationFeedbackGenerator {
public:
    enum class FeedbackType { success = 0, warning = 1, error = 2 };
    virtual ~NotificationFeedbackGenerator() = default;
    virtual void prepare() {}
    virtual void notificationOccurred(FeedbackType) {}
};

// Test double: what it was asked to do.
class COREKIT_EXPORT RecordingFeedbackGenerator : public NotificationFeedbackGenerator {
public:
    void prepare() override { calls << QStringLiteral("prepare"); }
    void notificationOccurred(FeedbackType type) override {
        calls << (type == FeedbackType::success ? QStringLiteral("success")
                  : type == FeedbackType::error ? QStringLiteral("error")
                                                : QStringLiteral("warning"));
    }
    QStringList calls;
};

// Haptics only when the device can and the user allowed them. Main thread.
class COREKIT_EXPORT VibrationProvider {
public:
    explicit VibrationProvider(std::shared_ptr<IVibrationPreferences> vibrationPreferences,
                               std::unique_ptr<NotificationFeedbackGenerator> generator = nullptr);

    const std::shared_ptr<IVibrationPreferences>& vibrationPreferences() const { return m_preferences; }
    void setVibrationPreferences(std::shared_ptr<IVibrationPreferences> preferences) {
        m_preferences = std::move(preferences);
    }
    NotificationFeedbackGenerator& notificationFeedbackGenerator() const { return *m_generator; }

    // System sounds 1519 and 4095, when enabled and switched on.
    void vibrate();
    void vibrateLong();
    void prepareNotificationFeedback();
    // Only the user's switch is asked here, not the hardware.
    void vibrateSuccess();
    void vibrateError();

private:
    bool allowed() const;

    std::unique_ptr<NotificationFeedbackGenerator> m_generator;
    std::shared_ptr<IVibrationPreferences> m_preferences;
};

class COREKIT_EXPORT SoundProvider {
public:
    // System sound 1104.
    static void playButtonSound();
    static void playInputClick();
};

} // namespace corekit
