// The app's types as QML sees them (import Diary); the core's and the screen kit's types are
// declared in their own headers (Diary.Core, Diary.ScreenKit). The singletons hand out the objects that the composition root built;
// QML never creates a second one.
#pragma once
#include "models/model_scope.h"
#include "ui/screens/main/calendar/calendar_tab_state.h"
#include "ui/screens/main/insights/insights_tab_state.h"
#include "ui/screens/main/insights/moods_line_chart.h"
#include "ui/screens/note/rich_text_controller.h"
#include "ui/screens/note/note_screen_cubit.h"
#include "ui/screens/main/launch_screen_logic_wrapper.h"
#include "ui/screens/main/main_screen_controller.h"
#include "ui/screens/main/diary/diary_tab_state.h"
#include "ui/screens/pin/pin_screen_controller.h"
#include "ui/screens/splash/splash_screen_controller.h"
#include "ui/screens/note/decorations/decoration_catalogue.h"
#include "ui/screens/note/decorations/editable_sticker_state.h"
#include "ui/screens/note/decorations/sticker_sheet_controller.h"
#include "ui/screens/note/note_screen_controller.h"
#include "ui/screens/note/templates/template_views.h"
#include "ui/screens/streak/congratulation_streak_dialog_controller.h"
#include "ui/screens/streak/streak_screen_controller.h"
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
// day previews, photo strip and photo viewer
#include "ui/screens/day_preview/note_day_preview_list_model.h"
#include "ui/screens/day_preview/note_day_preview_state.h"
#include "ui/screens/day_preview/note_day_preview_date.h"
#include "ui/screens/day_preview/note_preview_body.h"
#include "ui/screens/image_preview/image_preview_controller.h"
#include "ui/screens/note/photos/photo_strip_model.h"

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
struct RichTextControllerForeign {
    Q_GADGET
    QML_FOREIGN(diary::RichTextController)
    QML_NAMED_ELEMENT(RichTextController)
    QML_UNCREATABLE("made by the note screen's state holder")
};

// The note screen's state holders and what they share.
struct NoteScreenCubitForeign {
    Q_GADGET
    QML_FOREIGN(diary::NoteScreenCubit)
    QML_NAMED_ELEMENT(NoteScreenCubit)
    QML_UNCREATABLE("made by the page's NoteScreenPageState")
};

struct ToolbarIconCubitForeign {
    Q_GADGET
    QML_FOREIGN(diary::ToolbarIconCubit)
    QML_NAMED_ELEMENT(ToolbarIconCubit)
    QML_UNCREATABLE("made by the button's ToolbarIconPageState")
};

struct NoteScreenControllerForeign {
    Q_GADGET
    QML_FOREIGN(diary::NoteScreenController)
    QML_NAMED_ELEMENT(NoteScreenController)
};

struct ImagePathsObservableForeign {
    Q_GADGET
    QML_FOREIGN(diary::ImagePathsObservable)
    QML_NAMED_ELEMENT(ImagePathsObservable)
    QML_UNCREATABLE("owned by the note screen's state holder")
};

struct NoteBackgroundLookForeign {
    Q_GADGET
    QML_FOREIGN(diary::NoteBackgroundLook)
    QML_VALUE_TYPE(noteBackgroundLook)
};

// Start, main screen and PIN lock.
struct SplashScreenControllerForeign {
    Q_GADGET
    QML_FOREIGN(diary::SplashScreenController)
    QML_NAMED_ELEMENT(SplashScreenController)
};

struct LaunchScreenLogicWrapperForeign {
    Q_GADGET
    QML_FOREIGN(diary::LaunchScreenLogicWrapper)
    QML_NAMED_ELEMENT(LaunchScreenLogicWrapper)
};

struct MainScreenControllerForeign {
    Q_GADGET
    QML_FOREIGN(diary::MainScreenController)
    QML_NAMED_ELEMENT(MainScreenController)
};

struct DiaryTabStateForeign {
    Q_GADGET
    QML_FOREIGN(diary::DiaryTabState)
    QML_NAMED_ELEMENT(DiaryTabState)
};

struct PinScreenControllerForeign {
    Q_GADGET
    QML_FOREIGN(diary::PinScreenController)
    QML_NAMED_ELEMENT(PinScreenController)
};

struct StreakScreenControllerForeign {
    Q_GADGET
    QML_FOREIGN(diary::StreakScreenController)
    QML_NAMED_ELEMENT(StreakScreenController)
};

struct CongratulationStreakDialogControllerForeign {
    Q_GADGET
    QML_FOREIGN(diary::CongratulationStreakDialogController)
    QML_NAMED_ELEMENT(CongratulationStreakDialogController)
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

// Shared elements, pickers and dialogs.
// Calendar and insights tabs.
struct CalendarTabStateForeign {
    Q_GADGET
    QML_FOREIGN(diary::CalendarTabState)
    QML_NAMED_ELEMENT(CalendarTabState)
};

struct InsightsTabStateForeign {
    Q_GADGET
    QML_FOREIGN(diary::InsightsTabState)
    QML_NAMED_ELEMENT(InsightsTabState)
};

struct MoodsLineChartForeign {
    Q_GADGET
    QML_FOREIGN(diary::MoodsLineChart)
    QML_NAMED_ELEMENT(MoodsLineChart)
};

struct MoodRingChartForeign {
    Q_GADGET
    QML_FOREIGN(diary::MoodRingChart)
    QML_NAMED_ELEMENT(MoodRingChart)
};

// --- day previews, photo strip and photo viewer -------------------------------------------
struct NoteDayPreviewStateForeign {
    Q_GADGET
    QML_FOREIGN(diary::NoteDayPreviewState)
    QML_NAMED_ELEMENT(NoteDayPreviewState)
};
struct NoteDayPreviewListModelForeign {
    Q_GADGET
    QML_FOREIGN(diary::NoteDayPreviewListModel)
    QML_NAMED_ELEMENT(NoteDayPreviewListModel)
};
struct NoteDayPreviewSearchListModelForeign {
    Q_GADGET
    QML_FOREIGN(diary::NoteDayPreviewSearchListModel)
    QML_NAMED_ELEMENT(NoteDayPreviewSearchListModel)
};
struct NoteDayPreviewDayForeign {
    Q_GADGET
    QML_FOREIGN(diary::NoteDayPreviewDay)
    QML_NAMED_ELEMENT(NoteDayPreviewDay)
};
struct NoteDayPreviewDateForeign {
    Q_GADGET
    QML_FOREIGN(diary::NoteDayPreviewDate)
    QML_NAMED_ELEMENT(NoteDayPreviewDate)
};
struct NotePreviewBodyForeign {
    Q_GADGET
    QML_FOREIGN(diary::NotePreviewBody)
    QML_NAMED_ELEMENT(NotePreviewBody)
};
struct ImagePreviewControllerForeign {
    Q_GADGET
    QML_FOREIGN(diary::ImagePreviewController)
    QML_NAMED_ELEMENT(ImagePreviewController)
};
struct PhotoStripModelForeign {
    Q_GADGET
    QML_FOREIGN(diary::PhotoStripModel)
    QML_NAMED_ELEMENT(PhotoStripModel)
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

// note decorations
struct DecorationCatalogueForeign {
    Q_GADGET
    QML_FOREIGN(diary::DecorationCatalogue)
    QML_NAMED_ELEMENT(DecorationCatalogue)
};

struct StickerSheetControllerForeign {
    Q_GADGET
    QML_FOREIGN(diary::StickerSheetController)
    QML_NAMED_ELEMENT(StickerSheetController)
};

struct EditableStickerStateForeign {
    Q_GADGET
    QML_FOREIGN(diary::EditableStickerState)
    QML_NAMED_ELEMENT(EditableStickerState)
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

// template picker, overlays and banner
struct TemplateScreenControllerForeign {
    Q_GADGET
    QML_FOREIGN(diary::TemplateScreenController)
    QML_NAMED_ELEMENT(TemplateScreenController)
};

struct TemplateViewLogicForeign {
    Q_GADGET
    QML_FOREIGN(diary::TemplateViewLogic)
    QML_NAMED_ELEMENT(TemplateViewLogic)
};

} // namespace diary::qml
