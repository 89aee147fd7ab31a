/*
 * Lets callers build usage events through static factories grouped by screen or feature, so that
 * CalendarTabEvents::dayClick(true) returns a finished AnalyticsEvent by value. Arguments carry
 * only what varies from call to call; the catalogue rows describe the fixed part, the name and
 * keys. The area structs hold no data, so there is nothing to construct or keep alive between
 * calls. Most factories take loose values, while the note save event takes a filled struct and the
 * app open event takes a ready-made map.
 */
#pragma once
#include "analytics/analytics_event.h"
#include "analytics/analytics_helper.h"

#include <QCborMap>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The one catalogue of usage events. Each area class only holds static factories; every
// factory builds a new event whose name and parameter keys come from the catalogue table.
namespace diary {

// One row of the catalogue: who builds the event, its wire name and its parameter keys in order.
struct EventCatalogueRow {
    QString area;
    // Not unique on its own: noteMoreClick and notePhotoClick exist in both the diary and the
    // calendar struct, and open in both the note and the themes struct. A lookup has to match the
    // area as well.
    QString factory;
    QString name;
    // Order matters here, so a key inserted in the middle shifts the position of those after it.
    QStringList keys;
};
// Returns a const reference, so callers read the shared list without copying it and cannot change
// rows through it.
const QList<EventCatalogueRow>& eventCatalogue();

struct NoteScreenEvents {
    static AnalyticsEvent open(const QString& from);
    static AnalyticsEvent noteButtonClick(const QString& from);
    static AnalyticsEvent addTitleClick();
    static AnalyticsEvent addDescriptionClick();
    static AnalyticsEvent addPhotoClick();
    static AnalyticsEvent chooseImageClick();
    static AnalyticsEvent takePhotoClick();
    // The count and the range are separate arguments, and nothing in the signature ties them
    // together. The caller must derive both from the same selection.
    static AnalyticsEvent notePhotosSelectItemsClick(const QString& type, int imageCount,
                                                     const QString& imageRange, bool isPhotoLimitReached);
    static AnalyticsEvent photoShow();
    static AnalyticsEvent photoClose();
    static AnalyticsEvent photoDelete();
    static AnalyticsEvent photoDeleteDialogDelete();
    static AnalyticsEvent photoDeleteDialogCancel();
    static AnalyticsEvent addStickerClick();
    // Both arguments are strings, so the compiler accepts them swapped. The item comes first and
    // the feature type second, as in addBackgroundChoose and chooseThemeClick.
    static AnalyticsEvent addStickerChoose(const QString& sticker, const QString& featureType);
    static AnalyticsEvent addStickerSave();
    static AnalyticsEvent addStickerMove(const QString& sticker);
    static AnalyticsEvent addStickerRotate(const QString& sticker);
    static AnalyticsEvent addStickerDelete(const QString& sticker);
    static AnalyticsEvent addBackgroundClick();
    // `background` is the background's name; the empty background is reported as "default".
    static AnalyticsEvent addBackgroundChoose(const QString& background, const QString& featureType);
    // Takes the click type as a typed value where addBackgroundChoose takes a feature type string,
    // so the two calls are not interchangeable.
    static AnalyticsEvent addBackgroundSave(const QString& background, AnalyticsClickType clickType);
    static AnalyticsEvent addTextStyleClick();
    static AnalyticsEvent textStyleFontClick(const QString& featureType);
    static AnalyticsEvent textStyleColorClick();
    static AnalyticsEvent textStyleSizeClick();
    static AnalyticsEvent textStyleAlignClick();
    // Four strings in the order align, size, color, font. SaveClickValues lists the same words
    // with font first, so copying the order from there would compile and report values under the
    // wrong keys.
    static AnalyticsEvent textStyleSave(const QString& align, const QString& size, const QString& color,
                                        const QString& font);
    static AnalyticsEvent noteListChoose(const QString& featureType);
    // No list style (or an empty name) is reported as "none".
    static AnalyticsEvent noteListSave(const std::optional<QString>& style);
    static AnalyticsEvent changeDateClick();
    static AnalyticsEvent changeDateDialogSaveClick();
    static AnalyticsEvent changeDateDialogCancelClick();
    static AnalyticsEvent changeTimeDialogSaveClick();
    static AnalyticsEvent changeTimeDialogCancelClick();
    static AnalyticsEvent addMoodDialogMoodClick();
    static AnalyticsEvent editClick();
    static AnalyticsEvent editModeClose(bool isEmpty);

    // The fourteen values of "NoteSaveClick", in the order they are sent.
    struct SaveClickValues {
        // Moving a field changes more than layout: the declared order matches the sending order,
        // and any positional brace initialisation depends on it too.
        QString from;
        // The defaults let a caller set just the fields that apply. Without them, the flags and
        // numbers of a plainly declared object would be indeterminate.
        bool isMoodAdded = false;
        bool isPhotoAdded = false;
        // Independent of isPhotoAdded: setting this to 3 leaves that flag false unless the caller
        // sets it as well.
        int imageCount = 0;
        // 64-bit, unlike the int counts. The sum behind the average needs the same width: three
        // sizes of 1,000,000,000 add up to 3,000,000,000, past the int limit of 2,147,483,647, and
        // widening the result afterwards would not restore it.
        qint64 imageAverageSize = 0;
        // Not computed from the flags below; the caller has to keep it consistent with them.
        bool customized = false;
        // From here to background the fields are yes/no flags, whereas textStyleSave takes strings
        // for font, align, size and color.
        bool font = false;
        bool align = false;
        bool size = false;
        bool color = false;
        bool background = false;
        // A count, although it follows a run of flags. Assigning true would compile and store 1.
        int stickers = 0;
        bool isPhotoLimitReached = false;
        QString imageRange;
    };
    // Takes a struct so that callers can name each value. With nine flags among the fields,
    // swapped positional arguments would go unnoticed by the compiler.
    static AnalyticsEvent saveClick(const SaveClickValues& values);
};

struct TemplatesEvents {
    static AnalyticsEvent noteTemplatesOpen();
    static AnalyticsEvent noteTemplatesClose();
    // Template name first, then type; noteTemplateSuggestionAnswer takes the same two strings the
    // other way round.
    static AnalyticsEvent templatePreviewShow(const QString& templateName, const QString& type);
    static AnalyticsEvent noteTemplatesAddClick(const QString& templateName);
    static AnalyticsEvent templatePreviewAdd(const QString& templateName);
    static AnalyticsEvent templatePreviewClose(const QString& templateName);
    static AnalyticsEvent noteTemplateSuggestionShow();
    static AnalyticsEvent noteTemplateSuggestionAnswer(const QString& type, const QString& templateName);
    static AnalyticsEvent noteTemplateSuggestionClose();
    static AnalyticsEvent noteTemplateTooltipShow();
    static AnalyticsEvent noteTemplateTooltipOpenClick();
    static AnalyticsEvent noteTemplateTooltipCloseClick();
    static AnalyticsEvent whatsNewTemplateDialogShow();
    static AnalyticsEvent whatsNewTemplateDialogTryClick();
    static AnalyticsEvent whatsNewTemplateDialogCancelClick();
    static AnalyticsEvent templateBannerShow(const QString& from);
    static AnalyticsEvent templateBannerClick(const QString& from);
};

struct MainScreenEvents {
    static AnalyticsEvent diary();
    static AnalyticsEvent calendar();
    static AnalyticsEvent insights();
    static AnalyticsEvent settings();
    // The splash screen builds the whole map; it is sent as given.
    static AnalyticsEvent appOpen(const QCborMap& params);
};

struct DiaryTabEvents {
    static AnalyticsEvent themeImageClick();
    static AnalyticsEvent searchClick();
    static AnalyticsEvent searchClear();
    static AnalyticsEvent searchBack();
    static AnalyticsEvent noteMoreClick();
    static AnalyticsEvent notePhotoClick();
};

struct CalendarTabEvents {
    static AnalyticsEvent previousMonthSwipe();
    static AnalyticsEvent nextMonthSwipe();
    static AnalyticsEvent todayClick();
    // Expects a flag, not a number of notes. An int converts silently, so 3 arrives as true and 0
    // as false.
    static AnalyticsEvent dayClick(bool isHaveNotes);
    static AnalyticsEvent chooseDateClick();
    static AnalyticsEvent dateDialogChooseYearClick();
    static AnalyticsEvent dateDialogChooseMonthClick();
    static AnalyticsEvent dateDialogChooseDayClick();
    static AnalyticsEvent dateDialogSaveClick();
    static AnalyticsEvent dateDialogCancelClick();
    static AnalyticsEvent noteMoreClick();
    static AnalyticsEvent notePhotoClick();
    static AnalyticsEvent noteClick();
};

struct InsightsTabEvents {
    static AnalyticsEvent addMoodClick(const QString& chart);
    static AnalyticsEvent streakAddClick();
};

struct ThemesEvents {
    static AnalyticsEvent open(const QString& type);
    static AnalyticsEvent chooseThemeClick(const QString& theme, const QString& featureType);
};

struct BackTapEvent {
    static AnalyticsEvent themesScreenBackTap();
};

struct StreakDialogAbTestEvents {
    static AnalyticsEvent streakDialogShow(int streak);
    static AnalyticsEvent streakDialogClose(const QString& action);
    static AnalyticsEvent streakDialogAchievedShow();
    static AnalyticsEvent streakDialogAchievedClaimClick();
    static AnalyticsEvent themesGiftClick();
};

struct OnboardingScreenEvents {
    static AnalyticsEvent splashOpen();
    static AnalyticsEvent nameOpen();
    static AnalyticsEvent nameConfirm();
    static AnalyticsEvent nameSkip();
    static AnalyticsEvent reminderOpen();
    static AnalyticsEvent reminderSkip();
    static AnalyticsEvent pinOpen();
    static AnalyticsEvent pinConfirm(const QString& type);
    static AnalyticsEvent pinSkip();
    static AnalyticsEvent setEmailClick();
    static AnalyticsEvent setEmailFormShow();
    // The calling step's state is accepted and not used.
    template <typename State> static AnalyticsEvent setEmailFormSave(const State&) {
        // Calls the overload without parameters, which cannot recurse because the template needs
        // an argument. That overload is declared further down but is already visible, since member
        // bodies are compiled against the complete class. The body stays in the header so it can
        // be instantiated for each State.
        return setEmailFormSave();
    }
    // Chosen for a call without arguments, as State could not be deduced there. Both forms yield
    // the same event.
    static AnalyticsEvent setEmailFormSave();
    static AnalyticsEvent setEmailFormCancel();
    static AnalyticsEvent welcomeOpen();
    static AnalyticsEvent welcomeConfirm();
    static AnalyticsEvent mainScreenOpen();
};

struct GoalOnboardingAbTestEvents {
    static AnalyticsEvent themeOpen();
    static AnalyticsEvent themeConfirm(const QString& theme);
    static AnalyticsEvent themeSkip();
};

struct WelcomeScreenEvents {
    static AnalyticsEvent signInClick();
};

struct SignInScreenEvents {
    static AnalyticsEvent signInShow();
    static AnalyticsEvent signInRestoreClick();
    static AnalyticsEvent signInBack();
};

struct SettingsTabEvents {
    static AnalyticsEvent nameClick();
    static AnalyticsEvent nameDialogSaveClick();
    static AnalyticsEvent nameDialogCancelClick();
    static AnalyticsEvent secureAccessClick();
    // One factory covers both states through its argument, whereas the notification permission
    // events use a separate factory for each outcome.
    static AnalyticsEvent secureAccessPinChange(bool isEnabled);
    static AnalyticsEvent secureAccessEmailSetClick();
    static AnalyticsEvent secureAccessEmailSkipClick();
    static AnalyticsEvent useBiometricLogin(bool enabled);
    static AnalyticsEvent recoverPasswordCode(bool isSuccess);
    static AnalyticsEvent dailyReminderClick();
    static AnalyticsEvent dailyReminderChange(bool isEnabled);
    static AnalyticsEvent loggingChange(bool isEnabled);
    static AnalyticsEvent myDataBackupClick();
    static AnalyticsEvent myDataDeleteClick();
    static AnalyticsEvent rateAppClick();
    static AnalyticsEvent sendFeedbackClick();
    static AnalyticsEvent shareWithFriends();
};

struct DeleteDataScreenEvents {
    static AnalyticsEvent myDataDeleteAllClick();
    static AnalyticsEvent myDataDeleteAllDialogShow();
    static AnalyticsEvent myDataDeleteAllDialogConfirm();
    static AnalyticsEvent myDataDeleteAllDialogCancel();
    static AnalyticsEvent myDataDeleteAllSuccess();
    static AnalyticsEvent myDataDeleteAccountClick();
    static AnalyticsEvent myDataDeleteAccountDialogShow();
    static AnalyticsEvent myDataDeleteAccountDialogConfirm();
    static AnalyticsEvent myDataDeleteAccountDialogCancel();
    static AnalyticsEvent myDataDeleteAccountProcessingCancel();
    static AnalyticsEvent myDataDeleteAccountSuccess();
    // The only deletion outcome that carries a value; success and cancel are told apart by their
    // factories alone.
    static AnalyticsEvent myDataDeleteAccountError(const QString& error);
};

struct DailyReminderEvents {
    static AnalyticsEvent notificationOpen(const QString& questionKey);
};

struct NotificationPermissionEvents {
    static AnalyticsEvent granted();
    static AnalyticsEvent denied();
};

struct BackupScreenEvents {
    static AnalyticsEvent backupSuccessDialogOk(const QString& from);
};

struct CopyPasteEvents {
    static AnalyticsEvent copy(const QString& cause);
    static AnalyticsEvent paste(const QString& cause);
};

} // namespace diary
