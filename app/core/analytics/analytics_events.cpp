/*
 * Builds the app's usage events from one macro list that holds event names and their ordered
 * parameter keys. The list is expanded twice, into the Ev enumerators and into the table rows, so
 * an enumerator's number is its row's index. A factory method passes its Ev and its values to
 * make, which takes the row from eventCatalogue, pairs values with keys by position and returns an
 * AnalyticsEvent; appOpen alone takes a finished map instead. Nothing is sent from here, and the
 * only shared state is the table, built on first use and not changed afterwards.
 */
#include "analytics_events.h"

#include <QCborValue>
#include <initializer_list>

namespace diary {
namespace {

// The catalogue: area, factory, event name, parameter keys in the order they are sent.
// Enum and table are both generated from this list so they cannot drift apart.
#define DIARY_EVENT_CATALOGUE(X)                                                                             \
    X(NoteScreenEvents, open, "NoteOpen", "from")                                                            \
    X(NoteScreenEvents, noteButtonClick, "AddNoteButtonClick", "from")                                       \
    X(NoteScreenEvents, addTitleClick, "NoteAddTitleClick")                                                  \
    X(NoteScreenEvents, addDescriptionClick, "NoteAddDescriptionClick")                                      \
    X(NoteScreenEvents, addPhotoClick, "NoteAddPhotoClick")                                                  \
    X(NoteScreenEvents, chooseImageClick, "NoteChooseImageClick")                                            \
    X(NoteScreenEvents, takePhotoClick, "NoteTakePhotoClick")                                                \
    X(NoteScreenEvents, notePhotosSelectItemsClick, "NotePhotosSelectItemsClick", "type", "imageCount",      \
      "imageRange", "isPhotoLimitReached")                                                                   \
    X(NoteScreenEvents, photoShow, "NotePhotoShow")                                                          \
    X(NoteScreenEvents, photoClose, "NotePhotoClose")                                                        \
    X(NoteScreenEvents, photoDelete, "NotePhotoDelete")                                                      \
    X(NoteScreenEvents, photoDeleteDialogDelete, "NotePhotoDeleteDialogDelete")                              \
    X(NoteScreenEvents, photoDeleteDialogCancel, "NotePhotoDeleteDialogCancel")                              \
    X(NoteScreenEvents, addStickerClick, "NoteAddStickerClick")                                              \
    X(NoteScreenEvents, addStickerChoose, "NoteAddStickerChoose", "sticker", "type")                         \
    X(NoteScreenEvents, addStickerSave, "NoteAddStickerSave", "type")                                        \
    X(NoteScreenEvents, addStickerMove, "NoteAddStickerMove", "sticker")                                     \
    X(NoteScreenEvents, addStickerRotate, "NoteAddStickerRotate", "sticker")                                 \
    X(NoteScreenEvents, addStickerDelete, "NoteAddStickerDelete", "sticker")                                 \
    X(NoteScreenEvents, addBackgroundClick, "NoteAddBackgroundClick")                                        \
    X(NoteScreenEvents, addBackgroundChoose, "NoteAddBackgroundChoose", "background", "type")                \
    X(NoteScreenEvents, addBackgroundSave, "NoteAddBackgroundSave", "background", "type")                    \
    X(NoteScreenEvents, addTextStyleClick, "NoteAddTextStyleClick")                                          \
    X(NoteScreenEvents, textStyleFontClick, "NoteTextStyleFontClick", "type")                                \
    X(NoteScreenEvents, textStyleColorClick, "NoteTextStyleColorClick")                                      \
    X(NoteScreenEvents, textStyleSizeClick, "NoteTextStyleSizeClick")                                        \
    X(NoteScreenEvents, textStyleAlignClick, "NoteTextStyleAlignClick")                                      \
    X(NoteScreenEvents, textStyleSave, "NoteTextStyleSave", "align", "size", "color", "font")                \
    X(NoteScreenEvents, noteListChoose, "NoteListChoose", "type")                                            \
    X(NoteScreenEvents, noteListSave, "NoteListSave", "style")                                               \
    X(NoteScreenEvents, changeDateClick, "NoteChangeDateClick")                                              \
    X(NoteScreenEvents, changeDateDialogSaveClick, "NoteChangeDateDialogSaveClick")                          \
    X(NoteScreenEvents, changeDateDialogCancelClick, "NoteChangeDateDialogCancelClick")                      \
    X(NoteScreenEvents, changeTimeDialogSaveClick, "NoteChangeTimeDialogSaveClick")                          \
    X(NoteScreenEvents, changeTimeDialogCancelClick, "NoteChangeTimeDialogCancelClick")                      \
    X(NoteScreenEvents, addMoodDialogMoodClick, "NoteAddMoodDialogMoodClick", "type")                        \
    X(NoteScreenEvents, editClick, "NoteEditClick")                                                          \
    X(NoteScreenEvents, editModeClose, "NoteEditModeClose", "isEmpty")                                       \
    X(NoteScreenEvents, saveClick, "NoteSaveClick", "from", "isMoodAdded", "isPhotoAdded", "imageCount",     \
      "imageAverageSize", "customized", "font", "align", "size", "color", "background", "stickers",          \
      "isPhotoLimitReached", "imageRange")                                                                   \
    X(TemplatesEvents, noteTemplatesOpen, "NoteTemplatesOpen")                                               \
    X(TemplatesEvents, noteTemplatesClose, "NoteTemplatesClose")                                             \
    X(TemplatesEvents, templatePreviewShow, "TemplatePreviewShow", "context", "type")                        \
    X(TemplatesEvents, noteTemplatesAddClick, "NoteTemplatesAddClick", "context")                            \
    X(TemplatesEvents, templatePreviewAdd, "TemplatePreviewAdd", "context")                                  \
    X(TemplatesEvents, templatePreviewClose, "TemplatePreviewClose", "context")                              \
    X(TemplatesEvents, noteTemplateSuggestionShow, "NoteTemplateSuggestionShow")                             \
    X(TemplatesEvents, noteTemplateSuggestionAnswer, "NoteTemplateSuggestionAnswer", "type", "context")      \
    X(TemplatesEvents, noteTemplateSuggestionClose, "NoteTemplateSuggestionClose")                           \
    X(TemplatesEvents, noteTemplateTooltipShow, "NoteTemplateTooltipShow")                                   \
    X(TemplatesEvents, noteTemplateTooltipOpenClick, "NoteTemplateTooltipOpenClick")                         \
    X(TemplatesEvents, noteTemplateTooltipCloseClick, "NoteTemplateTooltipCloseClick")                       \
    X(TemplatesEvents, whatsNewTemplateDialogShow, "WhatsNewTemplateDialogShow")                             \
    X(TemplatesEvents, whatsNewTemplateDialogTryClick, "WhatsNewTemplateDialogTryClick")                     \
    X(TemplatesEvents, whatsNewTemplateDialogCancelClick, "WhatsNewTemplateDialogCancelClick")               \
    X(TemplatesEvents, templateBannerShow, "TemplateBannerShow", "from")                                     \
    X(TemplatesEvents, templateBannerClick, "TemplateBannerClick", "from")                                   \
    X(MainScreenEvents, diary, "DiaryTabClick")                                                              \
    X(MainScreenEvents, calendar, "CalendarTabClick")                                                        \
    X(MainScreenEvents, insights, "InsightsTabClick")                                                        \
    X(MainScreenEvents, settings, "SettingsTabClick")                                                        \
    X(MainScreenEvents, appOpen, "AppOpen", "isPinConfigured", "isBiometryConfigured",                       \
      "isDailyReminderEnabled", "notesCount", "theme", "mode", "imageCount", "imageRange",                   \
      "backupConfigured", "backupReminderConfigured")                                                        \
    X(DiaryTabEvents, themeImageClick, "DiaryThemeImageClick")                                               \
    X(DiaryTabEvents, searchClick, "DiarySearchClick")                                                       \
    X(DiaryTabEvents, searchClear, "DiarySearchClear")                                                       \
    X(DiaryTabEvents, searchBack, "DiarySearchBack")                                                         \
    X(DiaryTabEvents, noteMoreClick, "DiaryNoteMoreClick")                                                   \
    X(DiaryTabEvents, notePhotoClick, "DiaryNotePhotoClick")                                                 \
    X(CalendarTabEvents, previousMonthSwipe, "CalendarPreviousMonthSwipe")                                   \
    X(CalendarTabEvents, nextMonthSwipe, "CalendarNextMonthSwipe")                                           \
    X(CalendarTabEvents, todayClick, "CalendarTodayClick")                                                   \
    X(CalendarTabEvents, dayClick, "CalendarDayClick", "isHaveNotes")                                        \
    X(CalendarTabEvents, chooseDateClick, "CalendarChooseDateClick")                                         \
    X(CalendarTabEvents, dateDialogChooseYearClick, "CalendarDateDialogChooseYearClick")                     \
    X(CalendarTabEvents, dateDialogChooseMonthClick, "CalendarDateDialogChooseMonthClick")                   \
    X(CalendarTabEvents, dateDialogChooseDayClick, "CalendarDateDialogChooseDayClick")                       \
    X(CalendarTabEvents, dateDialogSaveClick, "CalendarDateDialogSaveClick")                                 \
    X(CalendarTabEvents, dateDialogCancelClick, "CalendarDateDialogCancelClick")                             \
    X(CalendarTabEvents, noteMoreClick, "CalendarNoteMoreClick")                                             \
    X(CalendarTabEvents, notePhotoClick, "CalendarNotePhotoClick")                                           \
    X(CalendarTabEvents, noteClick, "CalendarNoteClick")                                                     \
    X(InsightsTabEvents, addMoodClick, "InsightsAddMoodClick", "chart")                                      \
    X(InsightsTabEvents, streakAddClick, "InsightsStreakAddClick")                                           \
    X(ThemesEvents, open, "ThemesScreenOpen", "type")                                                        \
    X(ThemesEvents, chooseThemeClick, "ThemesChooseThemeClick", "theme", "type")                             \
    X(BackTapEvent, themesScreenBackTap, "ThemesScreenBack")                                                 \
    X(StreakDialogAbTestEvents, streakDialogShow, "StreakDialogShow", "streak")                              \
    X(StreakDialogAbTestEvents, streakDialogClose, "StreakDialogClose", "action")                            \
    X(StreakDialogAbTestEvents, streakDialogAchievedShow, "StreakDialogAchievedShow")                        \
    X(StreakDialogAbTestEvents, streakDialogAchievedClaimClick, "StreakDialogAchievedClaimClick")            \
    X(StreakDialogAbTestEvents, themesGiftClick, "ThemesGiftClick")                                          \
    X(OnboardingScreenEvents, splashOpen, "OnboardingSplashOpen")                                            \
    X(OnboardingScreenEvents, nameOpen, "OnboardingNameOpen")                                                \
    X(OnboardingScreenEvents, nameConfirm, "OnboardingNameConfirm")                                          \
    X(OnboardingScreenEvents, nameSkip, "OnboardingNameSkip")                                                \
    X(OnboardingScreenEvents, reminderOpen, "OnboardingReminderOpen")                                        \
    X(OnboardingScreenEvents, reminderSkip, "OnboardingReminderSkip")                                        \
    X(OnboardingScreenEvents, pinOpen, "OnboardingPinOpen")                                                  \
    X(OnboardingScreenEvents, pinConfirm, "OnboardingPinConfirm", "type")                                    \
    X(OnboardingScreenEvents, pinSkip, "OnboardingPinSkip")                                                  \
    X(OnboardingScreenEvents, setEmailClick, "OnboardingSetEmailClick")                                      \
    X(OnboardingScreenEvents, setEmailFormShow, "OnboardingSetEmailFormShow")                                \
    X(OnboardingScreenEvents, setEmailFormSave, "OnboardingSetEmailFormSave")                                \
    X(OnboardingScreenEvents, setEmailFormCancel, "OnboardingSetEmailFormCancel")                            \
    X(OnboardingScreenEvents, welcomeOpen, "OnboardingWelcomeOpen")                                          \
    X(OnboardingScreenEvents, welcomeConfirm, "OnboardingWelcomeConfirm")                                    \
    X(OnboardingScreenEvents, mainScreenOpen, "OnboardingMainScreenOpen")                                    \
    X(GoalOnboardingAbTestEvents, themeOpen, "OnboardingThemeOpen")                                          \
    X(GoalOnboardingAbTestEvents, themeConfirm, "OnboardingThemeConfirm", "theme")                           \
    X(GoalOnboardingAbTestEvents, themeSkip, "OnboardingThemeSkip")                                          \
    X(WelcomeScreenEvents, signInClick, "OnboardingSignInClick")                                             \
    X(SignInScreenEvents, signInShow, "OnboardingSignInShow")                                                \
    X(SignInScreenEvents, signInRestoreClick, "OnboardingSignInRestoreClick")                                \
    X(SignInScreenEvents, signInBack, "OnboardingSignInBack")                                                \
    X(SettingsTabEvents, nameClick, "SettingsNameClick")                                                     \
    X(SettingsTabEvents, nameDialogSaveClick, "SettingsNameDialogSaveClick")                                 \
    X(SettingsTabEvents, nameDialogCancelClick, "SettingsNameDialogCancelClick")                             \
    X(SettingsTabEvents, secureAccessClick, "SettingsSecureAccessClick")                                     \
    X(SettingsTabEvents, secureAccessPinChange, "SettingsSecureAccessPinChange", "isEnabled")                \
    X(SettingsTabEvents, secureAccessEmailSetClick, "SettingsSecureAccessEmailSetClick")                     \
    X(SettingsTabEvents, secureAccessEmailSkipClick, "SettingsSecureAccessEmailSkipClick")                   \
    X(SettingsTabEvents, useBiometricLogin, "SettingsBiometricLoginConfigure", "enabled")                    \
    X(SettingsTabEvents, recoverPasswordCode, "RecoverPasswordCode", "isSuccess")                            \
    X(SettingsTabEvents, dailyReminderClick, "SettingsDailyReminderClick")                                   \
    X(SettingsTabEvents, dailyReminderChange, "SettingsDailyReminderChange", "isEnabled")                    \
    X(SettingsTabEvents, loggingChange, "SettingsLoggingChange", "isEnabled")                                \
    X(SettingsTabEvents, myDataBackupClick, "SettingsMyDataBackupClick")                                     \
    X(SettingsTabEvents, myDataDeleteClick, "SettingsMyDataDeleteClick")                                     \
    X(SettingsTabEvents, rateAppClick, "SettingsRateAppClick")                                               \
    X(SettingsTabEvents, sendFeedbackClick, "SettingsSendFeedbackClick")                                     \
    X(SettingsTabEvents, shareWithFriends, "SettingsShareWithFriends")                                       \
    X(DeleteDataScreenEvents, myDataDeleteAllClick, "SettingsMyDataDeleteAllClick")                          \
    X(DeleteDataScreenEvents, myDataDeleteAllDialogShow, "SettingsMyDataDeleteAllDialogShow")                \
    X(DeleteDataScreenEvents, myDataDeleteAllDialogConfirm, "SettingsMyDataDeleteAllDialogConfirm")          \
    X(DeleteDataScreenEvents, myDataDeleteAllDialogCancel, "SettingsMyDataDeleteAllDialogCancel")            \
    X(DeleteDataScreenEvents, myDataDeleteAllSuccess, "SettingsMyDataDeleteAllSuccess")                      \
    X(DeleteDataScreenEvents, myDataDeleteAccountClick, "SettingsMyDataDeleteAccountClick")                  \
    X(DeleteDataScreenEvents, myDataDeleteAccountDialogShow, "SettingsMyDataDeleteAccountDialogShow")        \
    X(DeleteDataScreenEvents, myDataDeleteAccountDialogConfirm, "SettingsMyDataDeleteAccountDialogConfirm")  \
    X(DeleteDataScreenEvents, myDataDeleteAccountDialogCancel, "SettingsMyDataDeleteAccountDialogCancel")    \
    X(DeleteDataScreenEvents, myDataDeleteAccountProcessingCancel,                                           \
      "SettingsMyDataDeleteAccountProcessingCancel")                                                         \
    X(DeleteDataScreenEvents, myDataDeleteAccountSuccess, "SettingsMyDataDeleteAccountSuccess")              \
    X(DeleteDataScreenEvents, myDataDeleteAccountError, "SettingsMyDataDeleteAccountError", "error")         \
    X(DailyReminderEvents, notificationOpen, "ReminderNotificationOpen", "type")                             \
    X(NotificationPermissionEvents, granted, "NotificationsPermissionGranted")                               \
    X(NotificationPermissionEvents, denied, "NotificationsPermissionDenied")                                 \
    X(BackupScreenEvents, backupSuccessDialogOk, "BackupSuccessDialogOk", "from")                            \
    X(CopyPasteEvents, copy, "NoteCopyText", "cause")                                                        \
    X(CopyPasteEvents, paste, "NotePasteText", "cause")

// Each enumerator is the area and the factory joined by an underscore, numbered from 0 in list
// order: NoteScreenEvents_open is 0, NoteScreenEvents_noteButtonClick is 1 and
// NoteScreenEvents_addTitleClick is 2. No enumerator may be given a value of its own, as make uses
// the number as an index into the table.
enum class Ev {
// The variadic part swallows the event name and the keys, which the enum does not need. The area
// prefix is required because factory names repeat between areas: open occurs under
// NoteScreenEvents and ThemesEvents, and notePhotoClick under DiaryTabEvents and
// CalendarTabEvents. Two rows with the same area and factory would give a duplicate enumerator and
// fail to compile.
#define DIARY_EVENT_ID(area, factory, ...) area##_##factory,
    // Adding, removing or moving a row shifts these numbers. Lookups do not notice, because the
    // table shifts in the same way, but the numbers have no meaning outside the build that made
    // them and must not be stored.
    DIARY_EVENT_CATALOGUE(DIARY_EVENT_ID)
#undef DIARY_EVENT_ID
};

// Expands the list a second time and appends the rows in the same order as Ev. The static in
// eventCatalogue is its one caller, so the work is done once.
QList<EventCatalogueRow> buildCatalogue() {
    QList<EventCatalogueRow> rows;
// The # operator turns the area and factory identifiers into literals that QStringLiteral accepts.
// The lambda is called on the spot to turn the remaining macro arguments into a list of keys: the
// entry for textStyleSave yields align, size, color and font, while the one for addTitleClick has
// nothing left, so the braces are empty and so is the list. The explicit initializer_list type is
// what lets the empty case compile.
#define DIARY_EVENT_ROW(area, factory, name, ...)                                                            \
    rows.append({QStringLiteral(#area), QStringLiteral(#factory), QStringLiteral(name), [] {                 \
                     QStringList keys;                                                                       \
                     for (const char* key : std::initializer_list<const char*>{__VA_ARGS__})                 \
                         keys << QString::fromLatin1(key);                                                   \
                     return keys;                                                                            \
                 }()});
    // Nothing else may append to rows before or between these entries, or the later events would
    // take the name and keys of another row.
    DIARY_EVENT_CATALOGUE(DIARY_EVENT_ROW)
#undef DIARY_EVENT_ROW
    return rows;
}

// The event of one catalogue row, with `values` paired to its keys in order.
AnalyticsEvent make(Ev id, std::initializer_list<QCborValue> values = {}) {
    // The enum is scoped, so the index needs the cast. For Ev::NoteScreenEvents_noteButtonClick it
    // is 1, and row 1 holds AddNoteButtonClick with the single key from.
    const EventCatalogueRow& row = eventCatalogue().at(static_cast<int>(id));
    // Precondition of the loop below, which reads one value for each key without looking for the
    // end of the list. The two counts come from different places, the factory's braces and the
    // catalogue entry, so a key added to an entry needs a value added to its factory. The check
    // runs only in builds that keep assertions.
    Q_ASSERT(qsizetype(values.size()) == row.keys.size());
    // An event without keys gets no map at all, not an empty one. The two print alike but do not
    // compare equal, since the event's equality also compares the optional.
    if (row.keys.isEmpty())
        return AnalyticsEvent(row.name);
    // Filled in catalogue order, which is the order the map keeps. An entry must not repeat a key,
    // because the second insert would replace the first value and leave a single parameter.
    QCborMap params;
    auto value = values.begin();
    // Values carry no names, so position alone decides their key: for
    // TemplatesEvents_templatePreviewShow with the values A and B, the first pass stores context =
    // A and the second type = B.
    for (const QString& key : row.keys)
        params.insert(key, *value++);
    return AnalyticsEvent(row.name, params);
}

// Gives the name under which a background is reported. An empty string and the text empty both
// become default; other names pass through unchanged, so forest stays forest. addBackgroundChoose
// and addBackgroundSave both use it, so the two events name a background alike.
QString backgroundAnalyticsName(const QString& background) {
    if (background.isEmpty() || background == QLatin1String("empty"))
        return QStringLiteral("default");
    return background;
}

} // namespace

// Returns the one table of the process. Callers may keep references to it or to its rows, as it is
// const and lives until static objects are destroyed at exit.
const QList<EventCatalogueRow>& eventCatalogue() {
    // Initialised on the first call, so an event built early in start-up, even from another
    // static's initialiser, finds the table ready. The language runs this initialisation once even
    // when several threads arrive together.
    static const QList<EventCatalogueRow> rows = buildCatalogue();
    return rows;
}

// Note screen
AnalyticsEvent NoteScreenEvents::open(const QString& from) {
    // The braces make a list of one value, matching the single key of the row: open("calendar")
    // gives NoteOpen {from = calendar}.
    return make(Ev::NoteScreenEvents_open, {from});
}
AnalyticsEvent NoteScreenEvents::noteButtonClick(const QString& from) {
    // The event is called AddNoteButtonClick, which the method name does not show. The text in the
    // catalogue decides, so renaming the method and its entry's factory leaves the reported name
    // as it is.
    return make(Ev::NoteScreenEvents_noteButtonClick, {from});
}
AnalyticsEvent NoteScreenEvents::addTitleClick() {
    // No values are passed, so the list defaults to empty, which matches a row without keys. The
    // other factories that pass only an Ev work the same way.
    return make(Ev::NoteScreenEvents_addTitleClick);
}
AnalyticsEvent NoteScreenEvents::addDescriptionClick() {
    return make(Ev::NoteScreenEvents_addDescriptionClick);
}
AnalyticsEvent NoteScreenEvents::addPhotoClick() {
    return make(Ev::NoteScreenEvents_addPhotoClick);
}
AnalyticsEvent NoteScreenEvents::chooseImageClick() {
    return make(Ev::NoteScreenEvents_chooseImageClick);
}
AnalyticsEvent NoteScreenEvents::takePhotoClick() {
    return make(Ev::NoteScreenEvents_takePhotoClick);
}
AnalyticsEvent NoteScreenEvents::notePhotosSelectItemsClick(const QString& type, int imageCount,
                                                            const QString& imageRange,
                                                            bool isPhotoLimitReached) {
    // The value types are kept: with gallery, 3, 1-3 and false the map holds a string, an integer,
    // a string and a boolean. The range is text supplied by the caller and is not worked out from
    // imageCount here.
    return make(Ev::NoteScreenEvents_notePhotosSelectItemsClick,
                {type, imageCount, imageRange, isPhotoLimitReached});
}
AnalyticsEvent NoteScreenEvents::photoShow() {
    return make(Ev::NoteScreenEvents_photoShow);
}
AnalyticsEvent NoteScreenEvents::photoClose() {
    return make(Ev::NoteScreenEvents_photoClose);
}
AnalyticsEvent NoteScreenEvents::photoDelete() {
    return make(Ev::NoteScreenEvents_photoDelete);
}
// The answer given in the delete dialog is carried by the event name and not by a parameter:
// NotePhotoDeleteDialogDelete here, NotePhotoDeleteDialogCancel in the next method.
AnalyticsEvent NoteScreenEvents::photoDeleteDialogDelete() {
    return make(Ev::NoteScreenEvents_photoDeleteDialogDelete);
}
AnalyticsEvent NoteScreenEvents::photoDeleteDialogCancel() {
    return make(Ev::NoteScreenEvents_photoDeleteDialogCancel);
}
AnalyticsEvent NoteScreenEvents::addStickerClick() {
    return make(Ev::NoteScreenEvents_addStickerClick);
}
AnalyticsEvent NoteScreenEvents::addStickerChoose(const QString& sticker, const QString& featureType) {
    // featureType goes out under the key type. Both arguments are strings, so the compiler would
    // not notice them swapped; the sticker has to come first.
    return make(Ev::NoteScreenEvents_addStickerChoose, {sticker, featureType});
}
// Takes no argument because the type is fixed to the text that analyticsClickTypeText gives for
// doneButton. Reporting a save with another click type would need a parameter, as
// addBackgroundSave has.
AnalyticsEvent NoteScreenEvents::addStickerSave() {
    return make(Ev::NoteScreenEvents_addStickerSave,
                {analyticsClickTypeText(AnalyticsClickType::doneButton)});
}
AnalyticsEvent NoteScreenEvents::addStickerMove(const QString& sticker) {
    return make(Ev::NoteScreenEvents_addStickerMove, {sticker});
}
AnalyticsEvent NoteScreenEvents::addStickerRotate(const QString& sticker) {
    return make(Ev::NoteScreenEvents_addStickerRotate, {sticker});
}
AnalyticsEvent NoteScreenEvents::addStickerDelete(const QString& sticker) {
    return make(Ev::NoteScreenEvents_addStickerDelete, {sticker});
}
AnalyticsEvent NoteScreenEvents::addBackgroundClick() {
    return make(Ev::NoteScreenEvents_addBackgroundClick);
}
AnalyticsEvent NoteScreenEvents::addBackgroundChoose(const QString& background, const QString& featureType) {
    // The background is mapped before it is paired with its key, so an empty name gives background
    // = default. The featureType is passed on as received.
    return make(Ev::NoteScreenEvents_addBackgroundChoose, {backgroundAnalyticsName(background), featureType});
}
AnalyticsEvent NoteScreenEvents::addBackgroundSave(const QString& background, AnalyticsClickType clickType) {
    // Here the key type holds the text of a click type, while in addBackgroundChoose the same key
    // holds a feature type, so a reader of the data needs the event name to know which is meant.
    return make(Ev::NoteScreenEvents_addBackgroundSave,
                {backgroundAnalyticsName(background), analyticsClickTypeText(clickType)});
}
AnalyticsEvent NoteScreenEvents::addTextStyleClick() {
    return make(Ev::NoteScreenEvents_addTextStyleClick);
}
AnalyticsEvent NoteScreenEvents::textStyleFontClick(const QString& featureType) {
    return make(Ev::NoteScreenEvents_textStyleFontClick, {featureType});
}
AnalyticsEvent NoteScreenEvents::textStyleColorClick() {
    return make(Ev::NoteScreenEvents_textStyleColorClick);
}
AnalyticsEvent NoteScreenEvents::textStyleSizeClick() {
    return make(Ev::NoteScreenEvents_textStyleSizeClick);
}
AnalyticsEvent NoteScreenEvents::textStyleAlignClick() {
    return make(Ev::NoteScreenEvents_textStyleAlignClick);
}
AnalyticsEvent NoteScreenEvents::textStyleSave(const QString& align, const QString& size,
                                               const QString& color, const QString& font) {
    // All four are strings, so their order is the only thing that ties them to align, size, color
    // and font. The entry for saveClick lists the same keys as font, align, size, color, so a list
    // copied from one method to the other would put values under the wrong keys.
    return make(Ev::NoteScreenEvents_textStyleSave, {align, size, color, font});
}
AnalyticsEvent NoteScreenEvents::noteListChoose(const QString& featureType) {
    return make(Ev::NoteScreenEvents_noteListChoose, {featureType});
}
AnalyticsEvent NoteScreenEvents::noteListSave(const std::optional<QString>& style) {
    // A missing style and an empty one are both reported as none, so the key style always has a
    // text. The optional is tested first because reading it while unset would be undefined. A
    // style such as bullet passes through as bullet.
    return make(Ev::NoteScreenEvents_noteListSave,
                {style && !style->isEmpty() ? *style : QStringLiteral("none")});
}
AnalyticsEvent NoteScreenEvents::changeDateClick() {
    return make(Ev::NoteScreenEvents_changeDateClick);
}
// The date and time dialogs each have their own save and cancel events; the date or time picked is
// not a parameter.
AnalyticsEvent NoteScreenEvents::changeDateDialogSaveClick() {
    return make(Ev::NoteScreenEvents_changeDateDialogSaveClick);
}
AnalyticsEvent NoteScreenEvents::changeDateDialogCancelClick() {
    return make(Ev::NoteScreenEvents_changeDateDialogCancelClick);
}
AnalyticsEvent NoteScreenEvents::changeTimeDialogSaveClick() {
    return make(Ev::NoteScreenEvents_changeTimeDialogSaveClick);
}
AnalyticsEvent NoteScreenEvents::changeTimeDialogCancelClick() {
    return make(Ev::NoteScreenEvents_changeTimeDialogCancelClick);
}
AnalyticsEvent NoteScreenEvents::addMoodDialogMoodClick() {
    // The type is tip on each call, and the mood itself is not part of the event. The row declares
    // the key, so the fixed value has to be passed to keep the two counts equal.
    return make(Ev::NoteScreenEvents_addMoodDialogMoodClick, {QStringLiteral("tip")});
}
AnalyticsEvent NoteScreenEvents::editClick() {
    return make(Ev::NoteScreenEvents_editClick);
}
AnalyticsEvent NoteScreenEvents::editModeClose(bool isEmpty) {
    return make(Ev::NoteScreenEvents_editModeClose, {isEmpty});
}
// This is the widest row, with fourteen keys. Taking a struct lets callers set the fields by name
// instead of passing fourteen arguments in the right order.
AnalyticsEvent NoteScreenEvents::saveClick(const SaveClickValues& v) {
    // The list has to follow the catalogue entry, whatever the order of the struct's fields: from,
    // isMoodAdded and isPhotoAdded come first, isPhotoLimitReached is thirteenth and imageRange is
    // last. The background is taken as the caller put it in the struct. A new parameter needs
    // three changes together: a field in the struct, a key in the entry and a value here at the
    // same position.
    return make(Ev::NoteScreenEvents_saveClick,
                {v.from, v.isMoodAdded, v.isPhotoAdded, v.imageCount, v.imageAverageSize, v.customized,
                 v.font, v.align, v.size, v.color, v.background, v.stickers, v.isPhotoLimitReached,
                 v.imageRange});
}

// Templates
AnalyticsEvent TemplatesEvents::noteTemplatesOpen() {
    return make(Ev::TemplatesEvents_noteTemplatesOpen);
}
AnalyticsEvent TemplatesEvents::noteTemplatesClose() {
    return make(Ev::TemplatesEvents_noteTemplatesClose);
}
AnalyticsEvent TemplatesEvents::templatePreviewShow(const QString& templateName, const QString& type) {
    // templateName is stored under the key context, here and in the other template events that
    // take one. For example, templatePreviewShow("travel", "list") gives TemplatePreviewShow
    // {context = travel, type = list}.
    return make(Ev::TemplatesEvents_templatePreviewShow, {templateName, type});
}
AnalyticsEvent TemplatesEvents::noteTemplatesAddClick(const QString& templateName) {
    return make(Ev::TemplatesEvents_noteTemplatesAddClick, {templateName});
}
AnalyticsEvent TemplatesEvents::templatePreviewAdd(const QString& templateName) {
    return make(Ev::TemplatesEvents_templatePreviewAdd, {templateName});
}
AnalyticsEvent TemplatesEvents::templatePreviewClose(const QString& templateName) {
    return make(Ev::TemplatesEvents_templatePreviewClose, {templateName});
}
AnalyticsEvent TemplatesEvents::noteTemplateSuggestionShow() {
    return make(Ev::TemplatesEvents_noteTemplateSuggestionShow);
}
AnalyticsEvent TemplatesEvents::noteTemplateSuggestionAnswer(const QString& type,
                                                             const QString& templateName) {
    // The order is type and then context, the reverse of templatePreviewShow. Both arguments are
    // strings, so a swapped call would compile and report the template's name as the type.
    return make(Ev::TemplatesEvents_noteTemplateSuggestionAnswer, {type, templateName});
}
AnalyticsEvent TemplatesEvents::noteTemplateSuggestionClose() {
    return make(Ev::TemplatesEvents_noteTemplateSuggestionClose);
}
// Neither the tooltip events nor the WhatsNew dialog events say which template was involved, as
// their rows have no keys.
AnalyticsEvent TemplatesEvents::noteTemplateTooltipShow() {
    return make(Ev::TemplatesEvents_noteTemplateTooltipShow);
}
AnalyticsEvent TemplatesEvents::noteTemplateTooltipOpenClick() {
    return make(Ev::TemplatesEvents_noteTemplateTooltipOpenClick);
}
AnalyticsEvent TemplatesEvents::noteTemplateTooltipCloseClick() {
    return make(Ev::TemplatesEvents_noteTemplateTooltipCloseClick);
}
AnalyticsEvent TemplatesEvents::whatsNewTemplateDialogShow() {
    return make(Ev::TemplatesEvents_whatsNewTemplateDialogShow);
}
AnalyticsEvent TemplatesEvents::whatsNewTemplateDialogTryClick() {
    return make(Ev::TemplatesEvents_whatsNewTemplateDialogTryClick);
}
AnalyticsEvent TemplatesEvents::whatsNewTemplateDialogCancelClick() {
    return make(Ev::TemplatesEvents_whatsNewTemplateDialogCancelClick);
}
AnalyticsEvent TemplatesEvents::templateBannerShow(const QString& from) {
    // Show and click use the same key, so the two can be matched for one place, provided the
    // callers pass the same text for from in both.
    return make(Ev::TemplatesEvents_templateBannerShow, {from});
}
AnalyticsEvent TemplatesEvents::templateBannerClick(const QString& from) {
    return make(Ev::TemplatesEvents_templateBannerClick, {from});
}

// Main screen and tabs
AnalyticsEvent MainScreenEvents::diary() {
    // The four tab methods are named after the tab alone and the catalogue adds TabClick, so diary
    // gives DiaryTabClick and settings gives SettingsTabClick.
    return make(Ev::MainScreenEvents_diary);
}
AnalyticsEvent MainScreenEvents::calendar() {
    return make(Ev::MainScreenEvents_calendar);
}
AnalyticsEvent MainScreenEvents::insights() {
    return make(Ev::MainScreenEvents_insights);
}
AnalyticsEvent MainScreenEvents::settings() {
    return make(Ev::MainScreenEvents_settings);
}
// Takes a finished map instead of separate values, so neither the count nor the names are compared
// with the ten keys in the catalogue. The caller has to use those keys and insert them in that
// order, since the map is passed on untouched. An empty map gives an event that has parameters but
// still prints as the bare name AppOpen.
AnalyticsEvent MainScreenEvents::appOpen(const QCborMap& params) {
    // Only the name is taken from the row, through the same index conversion as in make, so the
    // catalogue remains the single source of event names.
    return AnalyticsEvent(eventCatalogue().at(static_cast<int>(Ev::MainScreenEvents_appOpen)).name, params);
}

AnalyticsEvent DiaryTabEvents::themeImageClick() {
    return make(Ev::DiaryTabEvents_themeImageClick);
}
AnalyticsEvent DiaryTabEvents::searchClick() {
    return make(Ev::DiaryTabEvents_searchClick);
}
AnalyticsEvent DiaryTabEvents::searchClear() {
    return make(Ev::DiaryTabEvents_searchClear);
}
AnalyticsEvent DiaryTabEvents::searchBack() {
    return make(Ev::DiaryTabEvents_searchBack);
}
AnalyticsEvent DiaryTabEvents::noteMoreClick() {
    // CalendarTabEvents has a method of the same name; the area in the enumerator selects
    // DiaryNoteMoreClick here and CalendarNoteMoreClick there. Using the other area's enumerator
    // would compile and count the tap for the wrong tab.
    return make(Ev::DiaryTabEvents_noteMoreClick);
}
AnalyticsEvent DiaryTabEvents::notePhotoClick() {
    return make(Ev::DiaryTabEvents_notePhotoClick);
}

AnalyticsEvent CalendarTabEvents::previousMonthSwipe() {
    return make(Ev::CalendarTabEvents_previousMonthSwipe);
}
AnalyticsEvent CalendarTabEvents::nextMonthSwipe() {
    return make(Ev::CalendarTabEvents_nextMonthSwipe);
}
AnalyticsEvent CalendarTabEvents::todayClick() {
    return make(Ev::CalendarTabEvents_todayClick);
}
AnalyticsEvent CalendarTabEvents::dayClick(bool isHaveNotes) {
    // The key is spelled isHaveNotes, as in the catalogue. A day without notes is reported too, as
    // CalendarDayClick {isHaveNotes = false}, and the date itself is not sent.
    return make(Ev::CalendarTabEvents_dayClick, {isHaveNotes});
}
AnalyticsEvent CalendarTabEvents::chooseDateClick() {
    return make(Ev::CalendarTabEvents_chooseDateClick);
}
// The steps of the date dialog are separate events whose names start with CalendarDateDialog, so a
// path through the dialog can be read from the names alone; the chosen year, month and day are not
// included.
AnalyticsEvent CalendarTabEvents::dateDialogChooseYearClick() {
    return make(Ev::CalendarTabEvents_dateDialogChooseYearClick);
}
AnalyticsEvent CalendarTabEvents::dateDialogChooseMonthClick() {
    return make(Ev::CalendarTabEvents_dateDialogChooseMonthClick);
}
AnalyticsEvent CalendarTabEvents::dateDialogChooseDayClick() {
    return make(Ev::CalendarTabEvents_dateDialogChooseDayClick);
}
AnalyticsEvent CalendarTabEvents::dateDialogSaveClick() {
    return make(Ev::CalendarTabEvents_dateDialogSaveClick);
}
AnalyticsEvent CalendarTabEvents::dateDialogCancelClick() {
    return make(Ev::CalendarTabEvents_dateDialogCancelClick);
}
AnalyticsEvent CalendarTabEvents::noteMoreClick() {
    return make(Ev::CalendarTabEvents_noteMoreClick);
}
AnalyticsEvent CalendarTabEvents::notePhotoClick() {
    return make(Ev::CalendarTabEvents_notePhotoClick);
}
AnalyticsEvent CalendarTabEvents::noteClick() {
    return make(Ev::CalendarTabEvents_noteClick);
}

AnalyticsEvent InsightsTabEvents::addMoodClick(const QString& chart) {
    return make(Ev::InsightsTabEvents_addMoodClick, {chart});
}
AnalyticsEvent InsightsTabEvents::streakAddClick() {
    return make(Ev::InsightsTabEvents_streakAddClick);
}

// Themes and streaks
AnalyticsEvent ThemesEvents::open(const QString& type) {
    // NoteScreenEvents has an open as well, but the two differ in more than the area: this event
    // is ThemesScreenOpen with the key type, the other is NoteOpen with the key from.
    return make(Ev::ThemesEvents_open, {type});
}
AnalyticsEvent ThemesEvents::chooseThemeClick(const QString& theme, const QString& featureType) {
    // The theme comes first: chooseThemeClick("ocean", "free") gives ThemesChooseThemeClick {theme
    // = ocean, type = free}. Theme names are sent as received, without a mapping like the one for
    // backgrounds.
    return make(Ev::ThemesEvents_chooseThemeClick, {theme, featureType});
}

AnalyticsEvent BackTapEvent::themesScreenBackTap() {
    // The event is called ThemesScreenBack, without the Tap of the method name. It has no key that
    // names a screen, so a back tap elsewhere would need a row of its own.
    return make(Ev::BackTapEvent_themesScreenBackTap);
}

AnalyticsEvent StreakDialogAbTestEvents::streakDialogShow(int streak) {
    // The streak stays an integer in the map, so 7 is stored as the number 7 and not as text. Zero
    // and negative numbers are passed on without a check.
    return make(Ev::StreakDialogAbTestEvents_streakDialogShow, {streak});
}
AnalyticsEvent StreakDialogAbTestEvents::streakDialogClose(const QString& action) {
    return make(Ev::StreakDialogAbTestEvents_streakDialogClose, {action});
}
AnalyticsEvent StreakDialogAbTestEvents::streakDialogAchievedShow() {
    return make(Ev::StreakDialogAbTestEvents_streakDialogAchievedShow);
}
AnalyticsEvent StreakDialogAbTestEvents::streakDialogAchievedClaimClick() {
    return make(Ev::StreakDialogAbTestEvents_streakDialogAchievedClaimClick);
}
AnalyticsEvent StreakDialogAbTestEvents::themesGiftClick() {
    // This event belongs to the streak area although its name starts with Themes, so its
    // enumerator begins with StreakDialogAbTestEvents.
    return make(Ev::StreakDialogAbTestEvents_themesGiftClick);
}

// First run
AnalyticsEvent OnboardingScreenEvents::splashOpen() {
    return make(Ev::OnboardingScreenEvents_splashOpen);
}
// The outcome of a step is part of the event name: nameConfirm and nameSkip are two rows, as are
// pinConfirm and pinSkip. The catalogue adds the prefix Onboarding, which the methods leave out.
AnalyticsEvent OnboardingScreenEvents::nameOpen() {
    return make(Ev::OnboardingScreenEvents_nameOpen);
}
AnalyticsEvent OnboardingScreenEvents::nameConfirm() {
    return make(Ev::OnboardingScreenEvents_nameConfirm);
}
AnalyticsEvent OnboardingScreenEvents::nameSkip() {
    return make(Ev::OnboardingScreenEvents_nameSkip);
}
AnalyticsEvent OnboardingScreenEvents::reminderOpen() {
    return make(Ev::OnboardingScreenEvents_reminderOpen);
}
AnalyticsEvent OnboardingScreenEvents::reminderSkip() {
    return make(Ev::OnboardingScreenEvents_reminderSkip);
}
AnalyticsEvent OnboardingScreenEvents::pinOpen() {
    return make(Ev::OnboardingScreenEvents_pinOpen);
}
AnalyticsEvent OnboardingScreenEvents::pinConfirm(const QString& type) {
    // The only event of this area with a parameter. The text given goes into the event in readable
    // form, so the PIN itself has no place in it.
    return make(Ev::OnboardingScreenEvents_pinConfirm, {type});
}
AnalyticsEvent OnboardingScreenEvents::pinSkip() {
    return make(Ev::OnboardingScreenEvents_pinSkip);
}
AnalyticsEvent OnboardingScreenEvents::setEmailClick() {
    return make(Ev::OnboardingScreenEvents_setEmailClick);
}
// The form events tell that it was shown, saved or cancelled; the address is not passed in and so
// cannot reach the event.
AnalyticsEvent OnboardingScreenEvents::setEmailFormShow() {
    return make(Ev::OnboardingScreenEvents_setEmailFormShow);
}
AnalyticsEvent OnboardingScreenEvents::setEmailFormSave() {
    return make(Ev::OnboardingScreenEvents_setEmailFormSave);
}
AnalyticsEvent OnboardingScreenEvents::setEmailFormCancel() {
    return make(Ev::OnboardingScreenEvents_setEmailFormCancel);
}
AnalyticsEvent OnboardingScreenEvents::welcomeOpen() {
    return make(Ev::OnboardingScreenEvents_welcomeOpen);
}
AnalyticsEvent OnboardingScreenEvents::welcomeConfirm() {
    return make(Ev::OnboardingScreenEvents_welcomeConfirm);
}
AnalyticsEvent OnboardingScreenEvents::mainScreenOpen() {
    return make(Ev::OnboardingScreenEvents_mainScreenOpen);
}

AnalyticsEvent GoalOnboardingAbTestEvents::themeOpen() {
    // The three theme events share the prefix Onboarding with those of OnboardingScreenEvents, so
    // the names alone do not show that they come from another area. Event names have to stay
    // distinct across areas for that reason, and nothing in the table checks it.
    return make(Ev::GoalOnboardingAbTestEvents_themeOpen);
}
AnalyticsEvent GoalOnboardingAbTestEvents::themeConfirm(const QString& theme) {
    return make(Ev::GoalOnboardingAbTestEvents_themeConfirm, {theme});
}
AnalyticsEvent GoalOnboardingAbTestEvents::themeSkip() {
    return make(Ev::GoalOnboardingAbTestEvents_themeSkip);
}

AnalyticsEvent WelcomeScreenEvents::signInClick() {
    // The sign-in events are spread over two areas, this click and the three of
    // SignInScreenEvents, and all four names start with OnboardingSignIn.
    return make(Ev::WelcomeScreenEvents_signInClick);
}

AnalyticsEvent SignInScreenEvents::signInShow() {
    return make(Ev::SignInScreenEvents_signInShow);
}
AnalyticsEvent SignInScreenEvents::signInRestoreClick() {
    return make(Ev::SignInScreenEvents_signInRestoreClick);
}
AnalyticsEvent SignInScreenEvents::signInBack() {
    return make(Ev::SignInScreenEvents_signInBack);
}

// Settings
AnalyticsEvent SettingsTabEvents::nameClick() {
    // In this area the event name is the method name with Settings in front, as in
    // SettingsNameClick, except for useBiometricLogin and recoverPasswordCode.
    return make(Ev::SettingsTabEvents_nameClick);
}
AnalyticsEvent SettingsTabEvents::nameDialogSaveClick() {
    return make(Ev::SettingsTabEvents_nameDialogSaveClick);
}
AnalyticsEvent SettingsTabEvents::nameDialogCancelClick() {
    return make(Ev::SettingsTabEvents_nameDialogCancelClick);
}
AnalyticsEvent SettingsTabEvents::secureAccessClick() {
    return make(Ev::SettingsTabEvents_secureAccessClick);
}
AnalyticsEvent SettingsTabEvents::secureAccessPinChange(bool isEnabled) {
    // One event serves both directions, told apart by isEnabled. dailyReminderChange and
    // loggingChange use the same key in the same way.
    return make(Ev::SettingsTabEvents_secureAccessPinChange, {isEnabled});
}
AnalyticsEvent SettingsTabEvents::secureAccessEmailSetClick() {
    return make(Ev::SettingsTabEvents_secureAccessEmailSetClick);
}
AnalyticsEvent SettingsTabEvents::secureAccessEmailSkipClick() {
    return make(Ev::SettingsTabEvents_secureAccessEmailSkipClick);
}
AnalyticsEvent SettingsTabEvents::useBiometricLogin(bool enabled) {
    // The event is SettingsBiometricLoginConfigure and its key is enabled, not isEnabled as in the
    // other switches of this area, so a query across the switches has to cover both spellings.
    return make(Ev::SettingsTabEvents_useBiometricLogin, {enabled});
}
AnalyticsEvent SettingsTabEvents::recoverPasswordCode(bool isSuccess) {
    // A failed attempt is the same event with isSuccess = false. The name is RecoverPasswordCode,
    // without the Settings prefix, and the code itself is not a parameter.
    return make(Ev::SettingsTabEvents_recoverPasswordCode, {isSuccess});
}
AnalyticsEvent SettingsTabEvents::dailyReminderClick() {
    return make(Ev::SettingsTabEvents_dailyReminderClick);
}
AnalyticsEvent SettingsTabEvents::dailyReminderChange(bool isEnabled) {
    return make(Ev::SettingsTabEvents_dailyReminderChange, {isEnabled});
}
AnalyticsEvent SettingsTabEvents::loggingChange(bool isEnabled) {
    return make(Ev::SettingsTabEvents_loggingChange, {isEnabled});
}
AnalyticsEvent SettingsTabEvents::myDataBackupClick() {
    return make(Ev::SettingsTabEvents_myDataBackupClick);
}
AnalyticsEvent SettingsTabEvents::myDataDeleteClick() {
    return make(Ev::SettingsTabEvents_myDataDeleteClick);
}
AnalyticsEvent SettingsTabEvents::rateAppClick() {
    return make(Ev::SettingsTabEvents_rateAppClick);
}
AnalyticsEvent SettingsTabEvents::sendFeedbackClick() {
    return make(Ev::SettingsTabEvents_sendFeedbackClick);
}
AnalyticsEvent SettingsTabEvents::shareWithFriends() {
    return make(Ev::SettingsTabEvents_shareWithFriends);
}

AnalyticsEvent DeleteDataScreenEvents::myDataDeleteAllClick() {
    // Deleting all data has five events: click, dialog show, confirm, cancel and success. Nothing
    // here ties them together; the caller creates each one at its own moment, so a confirm can
    // occur without a success.
    return make(Ev::DeleteDataScreenEvents_myDataDeleteAllClick);
}
AnalyticsEvent DeleteDataScreenEvents::myDataDeleteAllDialogShow() {
    return make(Ev::DeleteDataScreenEvents_myDataDeleteAllDialogShow);
}
AnalyticsEvent DeleteDataScreenEvents::myDataDeleteAllDialogConfirm() {
    return make(Ev::DeleteDataScreenEvents_myDataDeleteAllDialogConfirm);
}
AnalyticsEvent DeleteDataScreenEvents::myDataDeleteAllDialogCancel() {
    return make(Ev::DeleteDataScreenEvents_myDataDeleteAllDialogCancel);
}
AnalyticsEvent DeleteDataScreenEvents::myDataDeleteAllSuccess() {
    return make(Ev::DeleteDataScreenEvents_myDataDeleteAllSuccess);
}
AnalyticsEvent DeleteDataScreenEvents::myDataDeleteAccountClick() {
    // Account deletion repeats the five events above and adds a processing cancel and an error.
    // The two groups of enumerators differ mainly in All and Account, so a copied method needs its
    // Ev changed too; the compiler accepts either.
    return make(Ev::DeleteDataScreenEvents_myDataDeleteAccountClick);
}
AnalyticsEvent DeleteDataScreenEvents::myDataDeleteAccountDialogShow() {
    return make(Ev::DeleteDataScreenEvents_myDataDeleteAccountDialogShow);
}
AnalyticsEvent DeleteDataScreenEvents::myDataDeleteAccountDialogConfirm() {
    return make(Ev::DeleteDataScreenEvents_myDataDeleteAccountDialogConfirm);
}
AnalyticsEvent DeleteDataScreenEvents::myDataDeleteAccountDialogCancel() {
    return make(Ev::DeleteDataScreenEvents_myDataDeleteAccountDialogCancel);
}
AnalyticsEvent DeleteDataScreenEvents::myDataDeleteAccountProcessingCancel() {
    return make(Ev::DeleteDataScreenEvents_myDataDeleteAccountProcessingCancel);
}
AnalyticsEvent DeleteDataScreenEvents::myDataDeleteAccountSuccess() {
    return make(Ev::DeleteDataScreenEvents_myDataDeleteAccountSuccess);
}
AnalyticsEvent DeleteDataScreenEvents::myDataDeleteAccountError(const QString& error) {
    // The error text is sent as given, neither shortened nor filtered, so personal details have to
    // be left out before the call. An empty text still yields the key error.
    return make(Ev::DeleteDataScreenEvents_myDataDeleteAccountError, {error});
}

// Reminders, backup, editor
AnalyticsEvent DailyReminderEvents::notificationOpen(const QString& questionKey) {
    // The question key is stored under type: notificationOpen("q1") gives ReminderNotificationOpen
    // {type = q1}. It is not looked up or translated here.
    return make(Ev::DailyReminderEvents_notificationOpen, {questionKey});
}
AnalyticsEvent NotificationPermissionEvents::granted() {
    // The two permission answers are separate events without keys, where the settings switches use
    // one event with a boolean.
    return make(Ev::NotificationPermissionEvents_granted);
}
AnalyticsEvent NotificationPermissionEvents::denied() {
    return make(Ev::NotificationPermissionEvents_denied);
}
AnalyticsEvent BackupScreenEvents::backupSuccessDialogOk(const QString& from) {
    return make(Ev::BackupScreenEvents_backupSuccessDialogOk, {from});
}
AnalyticsEvent CopyPasteEvents::copy(const QString& cause) {
    // Only a cause is reported: copy("menu") gives NoteCopyText {cause = menu}. The copied text is
    // not a parameter, so diary content stays out as long as callers do not put it in cause.
    return make(Ev::CopyPasteEvents_copy, {cause});
}
AnalyticsEvent CopyPasteEvents::paste(const QString& cause) {
    return make(Ev::CopyPasteEvents_paste, {cause});
}

} // namespace diary
