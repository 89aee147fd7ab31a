// The app's types as QML sees them (import Diary); the feature libraries' types are declared in
// their own headers (Diary.Core, Diary.ScreenKit, Diary.Editor, Diary.Feed). The singletons hand
// out the objects that the composition root built; QML never creates a second one.
#pragma once
#include "models/model_scope.h"
#include "ui/screens/pin/pin_screen_controller.h"
#include "ui/screens/splash/splash_screen_controller.h"
#include "ui/screens/settings/daily_logging_reminder_controller.h"
#include "ui/screens/settings/items/reminder_switch_state.h"
#include "ui/screens/settings/logging_screen_controller.h"
#include "ui/screens/settings/delete_data/delete_data_screen_controller.h"
#include "ui/screens/debug/backup_debug_screen_controller.h"
#include "ui/screens/debug/debug_screen_controller.h"
#include "ui/screens/settings/secure_access/pin_screens_controllers.h"
#include "ui/screens/settings/secure_access/secure_access_screen_controller.h"
#include "ui/screens/settings/settings_tab_controller.h"
#include "ui/screens/themes/themes_screen_controller.h"

// first run: welcome, sign-in and onboarding
#include "ui/screens/onboarding/onboarding_controller.h"
#include "ui/screens/sign_in/sign_in_screen_controller.h"
#include "ui/screens/welcome/welcome_screen_controller.h"

// The backup models the root provides.
#include <backup/logic/backup_model.h>
#include <backup/ui/model/auto_backup_model.h>
#include <backup/ui/model/backup_reminder_model.h>

#include <QJSEngine>
#include <QtQml/qqml.h>
#include <locator/service_locator.h>

namespace diary::qml {

template <typename T> T* providedModel()
{
    return platform::ServiceLocator::instance().get<ModelScope>()->get<T>();
}

// --- types QML creates or receives --------------------------------------------------------
// Start and PIN lock.
struct SplashScreenControllerForeign {
    Q_GADGET
    QML_FOREIGN(diary::SplashScreenController)
    QML_NAMED_ELEMENT(SplashScreenController)
};

struct PinScreenControllerForeign {
    Q_GADGET
    QML_FOREIGN(diary::PinScreenController)
    QML_NAMED_ELEMENT(PinScreenController)
};

// Settings and themes screens.
struct SettingsTabControllerForeign {
    Q_GADGET
    QML_FOREIGN(diary::SettingsTabController)
    QML_NAMED_ELEMENT(SettingsTabController)
};

struct SettingsPrivacyItemStateForeign {
    Q_GADGET
    QML_FOREIGN(diary::SettingsPrivacyItemState)
    QML_NAMED_ELEMENT(SettingsPrivacyItemState)
};

struct ReminderSwitchStateForeign {
    Q_GADGET
    QML_FOREIGN(diary::ReminderSwitchState)
    QML_NAMED_ELEMENT(ReminderSwitchState)
};

struct DailyLoggingReminderControllerForeign {
    Q_GADGET
    QML_FOREIGN(diary::DailyLoggingReminderController)
    QML_NAMED_ELEMENT(DailyLoggingReminderController)
};

struct LoggingScreenControllerForeign {
    Q_GADGET
    QML_FOREIGN(diary::LoggingScreenController)
    QML_NAMED_ELEMENT(LoggingScreenController)
};

struct ThemesScreenControllerForeign {
    Q_GADGET
    QML_FOREIGN(diary::ThemesScreenController)
    QML_NAMED_ELEMENT(ThemesScreenController)
};

struct SecureAccessScreenControllerForeign {
    Q_GADGET
    QML_FOREIGN(diary::SecureAccessScreenController)
    QML_NAMED_ELEMENT(SecureAccessScreenController)
};

struct ConfigurePinControllerForeign {
    Q_GADGET
    QML_FOREIGN(diary::ConfigurePinController)
    QML_NAMED_ELEMENT(ConfigurePinController)
};

struct ChangePinControllerForeign {
    Q_GADGET
    QML_FOREIGN(diary::ChangePinController)
    QML_NAMED_ELEMENT(ChangePinController)
};

struct RemovePinControllerForeign {
    Q_GADGET
    QML_FOREIGN(diary::RemovePinController)
    QML_NAMED_ELEMENT(RemovePinController)
};

struct ChangePinRecoveryEmailControllerForeign {
    Q_GADGET
    QML_FOREIGN(diary::ChangePinRecoveryEmailController)
    QML_NAMED_ELEMENT(ChangePinRecoveryEmailController)
};

struct RecoverPinControllerForeign {
    Q_GADGET
    QML_FOREIGN(diary::RecoverPinController)
    QML_NAMED_ELEMENT(RecoverPinController)
};

struct PinEntryControllerForeign {
    Q_GADGET
    QML_FOREIGN(diary::PinEntryController)
    QML_NAMED_ELEMENT(PinEntryController)
    QML_UNCREATABLE("each PIN screen makes its own")
};

// --- backup models (the backup screens read them from the app root) -------------------------
struct BackupModelForeign {
    Q_GADGET
    QML_FOREIGN(backup::BackupModel)
    QML_NAMED_ELEMENT(BackupModel)
    QML_SINGLETON
public:
    static backup::BackupModel* create(QQmlEngine*, QJSEngine*) { return providedModel<backup::BackupModel>(); }
};

struct AutoBackupModelForeign {
    Q_GADGET
    QML_FOREIGN(backup::AutoBackupModel)
    QML_NAMED_ELEMENT(AutoBackupModel)
    QML_SINGLETON
public:
    static backup::AutoBackupModel* create(QQmlEngine*, QJSEngine*)
    {
        return providedModel<backup::AutoBackupModel>();
    }
};

struct BackupReminderModelForeign {
    Q_GADGET
    QML_FOREIGN(backup::BackupReminderModel)
    QML_NAMED_ELEMENT(BackupReminderModel)
    QML_SINGLETON
public:
    static backup::BackupReminderModel* create(QQmlEngine*, QJSEngine*)
    {
        return providedModel<backup::BackupReminderModel>();
    }
};

// First run: welcome, sign-in and onboarding.
struct WelcomeScreenControllerForeign {
    Q_GADGET
    QML_FOREIGN(diary::WelcomeScreenController)
    QML_NAMED_ELEMENT(WelcomeScreenController)
};

struct SignInScreenControllerForeign {
    Q_GADGET
    QML_FOREIGN(diary::SignInScreenController)
    QML_NAMED_ELEMENT(SignInScreenController)
};

struct OnboardingControllerForeign {
    Q_GADGET
    QML_FOREIGN(diary::OnboardingController)
    QML_NAMED_ELEMENT(OnboardingController)
};

struct OnboardingPinControllerForeign {
    Q_GADGET
    QML_FOREIGN(diary::OnboardingPinController)
    QML_NAMED_ELEMENT(OnboardingPinController)
    QML_UNCREATABLE("the onboarding makes its own")
};

// delete data and debug screens
struct DeleteDataScreenControllerForeign {
    Q_GADGET
    QML_FOREIGN(diary::DeleteDataScreenController)
    QML_NAMED_ELEMENT(DeleteDataScreenController)
};

struct DebugScreenControllerForeign {
    Q_GADGET
    QML_FOREIGN(diary::DebugScreenController)
    QML_NAMED_ELEMENT(DebugScreenController)
};

struct BackupDebugScreenControllerForeign {
    Q_GADGET
    QML_FOREIGN(diary::BackupDebugScreenController)
    QML_NAMED_ELEMENT(BackupDebugScreenController)
};

struct LoggingDebugScreenControllerForeign {
    Q_GADGET
    QML_FOREIGN(diary::LoggingDebugScreenController)
    QML_NAMED_ELEMENT(LoggingDebugScreenController)
};

} // namespace diary::qml
