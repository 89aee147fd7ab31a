// The whole event catalogue, the event text form, the photo-count buckets and the kit's channel.
#include "analytics/analytics_events.h"
#include "analytics/analytics_helper.h"

#include <QSet>
#include <QTest>
#include <plinth_analytics.h>
#include <plinth_analytics_platform.h>
#include <testing/fake_host.h>

using namespace diary;
using platform::testing::FakeHost;
using platform::testing::runTask;
using Answer = FakeHost::Answer;

namespace {

using Params = std::vector<std::pair<QString, QCborValue>>;

// One row of the table. Rows are brace-initialised by position, so a field inserted in the middle
// shifts the meaning of every existing row; a new field belongs at the end. The unqualified
// AnalyticsEvent is the app's own type, distinct from plinth::AnalyticsEvent, which the text form
// and channel tests spell out in full.
struct Case {
    // Serves twice: as the QTest row tag, and as the key matched against area + '.' + factory from
    // eventCatalogue(). A typo here therefore shows up in everyCatalogueRowIsTested, not in the
    // test of the event itself.
    QString factory; // "Area.factory"
    // The actual value, produced by calling the factory while the table is being built. The two
    // fields after it hold what is expected.
    AnalyticsEvent event;
    // Written out by hand because it can't be derived from the factory key:
    // WelcomeScreenEvents.signInClick, for instance, is sent as "OnboardingSignInClick", and
    // SettingsTabEvents.useBiometricLogin as "SettingsBiometricLoginConfigure".
    QString name;
    // A list of pairs keeps the written order, which is part of what gets compared. Since empty
    // stands for "no map", a row can't ask for a map that is present but has no entries;
    // textForm_data covers that case with the event "X".
    Params params; // empty: the event carries no map
};

// Turns expected pairs into the type an event carries. QCborMap keeps new keys in insertion order,
// so the pairs must be listed in the order the factory inserts them. A key listed twice overwrites
// the earlier value instead of adding an entry. The appOpen row also uses this to build its
// argument, so that row checks that a map given by the caller comes through unchanged.
QCborMap mapOf(const Params& params) {
    QCborMap map;
    for (const auto& [k, v] : params)
        map.insert(k, v);
    return map;
}

// Every factory with the name and the parameters (in order) the host must receive.
const QList<Case>& cases() {
    // Built once, on the first call, and shared from then on. That lets the data function hand out
    // plain indexes and lets tests keep references to rows: index 5 names the same Case in both
    // places, and no factory runs again between them.
    static const QList<Case> all = [] {
        using N = NoteScreenEvents;
        using T = TemplatesEvents;
        using O = OnboardingScreenEvents;
        using S = SettingsTabEvents;
        using D = DeleteDataScreenEvents;
        using C = CalendarTabEvents;
        // Arguments and expected parameters differ on purpose in some rows.
        // addBackgroundChoose("empty", ...) must report "default", addStickerSave() takes nothing
        // yet carries type "done_button", noteListSave(std::nullopt) reports "none", and the 42
        // given to setEmailFormSave must not appear at all. saveClick sets two fields but must
        // still send all fourteen keys, the rest as false or 0. When adding a row, write what the
        // host must receive rather than copying the arguments.
        return QList<Case>{
            {"NoteScreenEvents.open", N::open("insights_trends"), "NoteOpen", {{"from", "insights_trends"}}},
            {"NoteScreenEvents.noteButtonClick",
             N::noteButtonClick("calendar"),
             "AddNoteButtonClick",
             {{"from", "calendar"}}},
            {"NoteScreenEvents.addTitleClick", N::addTitleClick(), "NoteAddTitleClick", {}},
            {"NoteScreenEvents.addDescriptionClick", N::addDescriptionClick(), "NoteAddDescriptionClick", {}},
            {"NoteScreenEvents.addPhotoClick", N::addPhotoClick(), "NoteAddPhotoClick", {}},
            {"NoteScreenEvents.chooseImageClick", N::chooseImageClick(), "NoteChooseImageClick", {}},
            {"NoteScreenEvents.takePhotoClick", N::takePhotoClick(), "NoteTakePhotoClick", {}},
            {"NoteScreenEvents.notePhotosSelectItemsClick",
             N::notePhotosSelectItemsClick("new", 3, "2-3", true),
             "NotePhotosSelectItemsClick",
             {{"type", "new"}, {"imageCount", 3}, {"imageRange", "2-3"}, {"isPhotoLimitReached", true}}},
            {"NoteScreenEvents.photoShow", N::photoShow(), "NotePhotoShow", {}},
            {"NoteScreenEvents.photoClose", N::photoClose(), "NotePhotoClose", {}},
            {"NoteScreenEvents.photoDelete", N::photoDelete(), "NotePhotoDelete", {}},
            {"NoteScreenEvents.photoDeleteDialogDelete",
             N::photoDeleteDialogDelete(),
             "NotePhotoDeleteDialogDelete",
             {}},
            {"NoteScreenEvents.photoDeleteDialogCancel",
             N::photoDeleteDialogCancel(),
             "NotePhotoDeleteDialogCancel",
             {}},
            {"NoteScreenEvents.addStickerClick", N::addStickerClick(), "NoteAddStickerClick", {}},
            {"NoteScreenEvents.addStickerChoose",
             N::addStickerChoose("cat", "free"),
             "NoteAddStickerChoose",
             {{"sticker", "cat"}, {"type", "free"}}},
            {"NoteScreenEvents.addStickerSave",
             N::addStickerSave(),
             "NoteAddStickerSave",
             {{"type", "done_button"}}},
            {"NoteScreenEvents.addStickerMove",
             N::addStickerMove("cat"),
             "NoteAddStickerMove",
             {{"sticker", "cat"}}},
            {"NoteScreenEvents.addStickerRotate",
             N::addStickerRotate("cat"),
             "NoteAddStickerRotate",
             {{"sticker", "cat"}}},
            {"NoteScreenEvents.addStickerDelete",
             N::addStickerDelete("cat"),
             "NoteAddStickerDelete",
             {{"sticker", "cat"}}},
            {"NoteScreenEvents.addBackgroundClick", N::addBackgroundClick(), "NoteAddBackgroundClick", {}},
            {"NoteScreenEvents.addBackgroundChoose",
             N::addBackgroundChoose("empty", "free"),
             "NoteAddBackgroundChoose",
             {{"background", "default"}, {"type", "free"}}},
            {"NoteScreenEvents.addBackgroundSave",
             N::addBackgroundSave("stars", AnalyticsClickType::other),
             "NoteAddBackgroundSave",
             {{"background", "stars"}, {"type", "other"}}},
            {"NoteScreenEvents.addTextStyleClick", N::addTextStyleClick(), "NoteAddTextStyleClick", {}},
            {"NoteScreenEvents.textStyleFontClick",
             N::textStyleFontClick("gift"),
             "NoteTextStyleFontClick",
             {{"type", "gift"}}},
            {"NoteScreenEvents.textStyleColorClick", N::textStyleColorClick(), "NoteTextStyleColorClick", {}},
            {"NoteScreenEvents.textStyleSizeClick", N::textStyleSizeClick(), "NoteTextStyleSizeClick", {}},
            {"NoteScreenEvents.textStyleAlignClick", N::textStyleAlignClick(), "NoteTextStyleAlignClick", {}},
            {"NoteScreenEvents.textStyleSave",
             N::textStyleSave("center", "h1", "red", "base"),
             "NoteTextStyleSave",
             {{"align", "center"}, {"size", "h1"}, {"color", "red"}, {"font", "base"}}},
            {"NoteScreenEvents.noteListChoose",
             N::noteListChoose("free"),
             "NoteListChoose",
             {{"type", "free"}}},
            {"NoteScreenEvents.noteListSave",
             N::noteListSave(std::nullopt),
             "NoteListSave",
             {{"style", "none"}}},
            {"NoteScreenEvents.changeDateClick", N::changeDateClick(), "NoteChangeDateClick", {}},
            {"NoteScreenEvents.changeDateDialogSaveClick",
             N::changeDateDialogSaveClick(),
             "NoteChangeDateDialogSaveClick",
             {}},
            {"NoteScreenEvents.changeDateDialogCancelClick",
             N::changeDateDialogCancelClick(),
             "NoteChangeDateDialogCancelClick",
             {}},
            {"NoteScreenEvents.changeTimeDialogSaveClick",
             N::changeTimeDialogSaveClick(),
             "NoteChangeTimeDialogSaveClick",
             {}},
            {"NoteScreenEvents.changeTimeDialogCancelClick",
             N::changeTimeDialogCancelClick(),
             "NoteChangeTimeDialogCancelClick",
             {}},
            {"NoteScreenEvents.addMoodDialogMoodClick",
             N::addMoodDialogMoodClick(),
             "NoteAddMoodDialogMoodClick",
             {{"type", "tip"}}},
            {"NoteScreenEvents.editClick", N::editClick(), "NoteEditClick", {}},
            {"NoteScreenEvents.editModeClose",
             N::editModeClose(true),
             "NoteEditModeClose",
             {{"isEmpty", true}}},
            // A plain entry: nothing customised.
            {"NoteScreenEvents.saveClick",
             N::saveClick({.from = "new", .imageRange = "0-0"}),
             "NoteSaveClick",
             {{"from", "new"},
              {"isMoodAdded", false},
              {"isPhotoAdded", false},
              {"imageCount", 0},
              {"imageAverageSize", 0},
              {"customized", false},
              {"font", false},
              {"align", false},
              {"size", false},
              {"color", false},
              {"background", false},
              {"stickers", 0},
              {"isPhotoLimitReached", false},
              {"imageRange", "0-0"}}},

            {"TemplatesEvents.noteTemplatesOpen", T::noteTemplatesOpen(), "NoteTemplatesOpen", {}},
            {"TemplatesEvents.noteTemplatesClose", T::noteTemplatesClose(), "NoteTemplatesClose", {}},
            {"TemplatesEvents.templatePreviewShow",
             T::templatePreviewShow("gratitude", "card"),
             "TemplatePreviewShow",
             {{"context", "gratitude"}, {"type", "card"}}},
            {"TemplatesEvents.noteTemplatesAddClick",
             T::noteTemplatesAddClick("gratitude"),
             "NoteTemplatesAddClick",
             {{"context", "gratitude"}}},
            {"TemplatesEvents.templatePreviewAdd",
             T::templatePreviewAdd("gratitude"),
             "TemplatePreviewAdd",
             {{"context", "gratitude"}}},
            {"TemplatesEvents.templatePreviewClose",
             T::templatePreviewClose("gratitude"),
             "TemplatePreviewClose",
             {{"context", "gratitude"}}},
            {"TemplatesEvents.noteTemplateSuggestionShow",
             T::noteTemplateSuggestionShow(),
             "NoteTemplateSuggestionShow",
             {}},
            {"TemplatesEvents.noteTemplateSuggestionAnswer",
             T::noteTemplateSuggestionAnswer("button", "dreams"),
             "NoteTemplateSuggestionAnswer",
             {{"type", "button"}, {"context", "dreams"}}},
            {"TemplatesEvents.noteTemplateSuggestionClose",
             T::noteTemplateSuggestionClose(),
             "NoteTemplateSuggestionClose",
             {}},
            {"TemplatesEvents.noteTemplateTooltipShow",
             T::noteTemplateTooltipShow(),
             "NoteTemplateTooltipShow",
             {}},
            {"TemplatesEvents.noteTemplateTooltipOpenClick",
             T::noteTemplateTooltipOpenClick(),
             "NoteTemplateTooltipOpenClick",
             {}},
            {"TemplatesEvents.noteTemplateTooltipCloseClick",
             T::noteTemplateTooltipCloseClick(),
             "NoteTemplateTooltipCloseClick",
             {}},
            {"TemplatesEvents.whatsNewTemplateDialogShow",
             T::whatsNewTemplateDialogShow(),
             "WhatsNewTemplateDialogShow",
             {}},
            {"TemplatesEvents.whatsNewTemplateDialogTryClick",
             T::whatsNewTemplateDialogTryClick(),
             "WhatsNewTemplateDialogTryClick",
             {}},
            {"TemplatesEvents.whatsNewTemplateDialogCancelClick",
             T::whatsNewTemplateDialogCancelClick(),
             "WhatsNewTemplateDialogCancelClick",
             {}},
            {"TemplatesEvents.templateBannerShow",
             T::templateBannerShow("calender"),
             "TemplateBannerShow",
             {{"from", "calender"}}},
            {"TemplatesEvents.templateBannerClick",
             T::templateBannerClick("insights"),
             "TemplateBannerClick",
             {{"from", "insights"}}},

            {"MainScreenEvents.diary", MainScreenEvents::diary(), "DiaryTabClick", {}},
            {"MainScreenEvents.calendar", MainScreenEvents::calendar(), "CalendarTabClick", {}},
            {"MainScreenEvents.insights", MainScreenEvents::insights(), "InsightsTabClick", {}},
            {"MainScreenEvents.settings", MainScreenEvents::settings(), "SettingsTabClick", {}},
            {"MainScreenEvents.appOpen",
             MainScreenEvents::appOpen(mapOf({{"isPinConfigured", false},
                                              {"isBiometryConfigured", false},
                                              {"isDailyReminderEnabled", true},
                                              {"notesCount", 0},
                                              {"theme", "pink"},
                                              {"mode", "light"},
                                              {"imageCount", 0},
                                              {"imageRange", "0-4"},
                                              {"backupConfigured", true},
                                              {"backupReminderConfigured", false}})),
             "AppOpen",
             {{"isPinConfigured", false},
              {"isBiometryConfigured", false},
              {"isDailyReminderEnabled", true},
              {"notesCount", 0},
              {"theme", "pink"},
              {"mode", "light"},
              {"imageCount", 0},
              {"imageRange", "0-4"},
              {"backupConfigured", true},
              {"backupReminderConfigured", false}}},

            {"DiaryTabEvents.themeImageClick", DiaryTabEvents::themeImageClick(), "DiaryThemeImageClick", {}},
            {"DiaryTabEvents.searchClick", DiaryTabEvents::searchClick(), "DiarySearchClick", {}},
            {"DiaryTabEvents.searchClear", DiaryTabEvents::searchClear(), "DiarySearchClear", {}},
            {"DiaryTabEvents.searchBack", DiaryTabEvents::searchBack(), "DiarySearchBack", {}},
            {"DiaryTabEvents.noteMoreClick", DiaryTabEvents::noteMoreClick(), "DiaryNoteMoreClick", {}},
            {"DiaryTabEvents.notePhotoClick", DiaryTabEvents::notePhotoClick(), "DiaryNotePhotoClick", {}},

            {"CalendarTabEvents.previousMonthSwipe",
             C::previousMonthSwipe(),
             "CalendarPreviousMonthSwipe",
             {}},
            {"CalendarTabEvents.nextMonthSwipe", C::nextMonthSwipe(), "CalendarNextMonthSwipe", {}},
            {"CalendarTabEvents.todayClick", C::todayClick(), "CalendarTodayClick", {}},
            {"CalendarTabEvents.dayClick", C::dayClick(false), "CalendarDayClick", {{"isHaveNotes", false}}},
            {"CalendarTabEvents.chooseDateClick", C::chooseDateClick(), "CalendarChooseDateClick", {}},
            {"CalendarTabEvents.dateDialogChooseYearClick",
             C::dateDialogChooseYearClick(),
             "CalendarDateDialogChooseYearClick",
             {}},
            {"CalendarTabEvents.dateDialogChooseMonthClick",
             C::dateDialogChooseMonthClick(),
             "CalendarDateDialogChooseMonthClick",
             {}},
            {"CalendarTabEvents.dateDialogChooseDayClick",
             C::dateDialogChooseDayClick(),
             "CalendarDateDialogChooseDayClick",
             {}},
            {"CalendarTabEvents.dateDialogSaveClick",
             C::dateDialogSaveClick(),
             "CalendarDateDialogSaveClick",
             {}},
            {"CalendarTabEvents.dateDialogCancelClick",
             C::dateDialogCancelClick(),
             "CalendarDateDialogCancelClick",
             {}},
            {"CalendarTabEvents.noteMoreClick", C::noteMoreClick(), "CalendarNoteMoreClick", {}},
            {"CalendarTabEvents.notePhotoClick", C::notePhotoClick(), "CalendarNotePhotoClick", {}},
            {"CalendarTabEvents.noteClick", C::noteClick(), "CalendarNoteClick", {}},

            {"InsightsTabEvents.addMoodClick",
             InsightsTabEvents::addMoodClick("stability"),
             "InsightsAddMoodClick",
             {{"chart", "stability"}}},
            {"InsightsTabEvents.streakAddClick",
             InsightsTabEvents::streakAddClick(),
             "InsightsStreakAddClick",
             {}},

            {"ThemesEvents.open",
             ThemesEvents::open("main_image"),
             "ThemesScreenOpen",
             {{"type", "main_image"}}},
            {"ThemesEvents.chooseThemeClick",
             ThemesEvents::chooseThemeClick("forest", "gift"),
             "ThemesChooseThemeClick",
             {{"theme", "forest"}, {"type", "gift"}}},
            {"BackTapEvent.themesScreenBackTap", BackTapEvent::themesScreenBackTap(), "ThemesScreenBack", {}},

            {"StreakDialogAbTestEvents.streakDialogShow",
             StreakDialogAbTestEvents::streakDialogShow(3),
             "StreakDialogShow",
             {{"streak", 3}}},
            {"StreakDialogAbTestEvents.streakDialogClose",
             StreakDialogAbTestEvents::streakDialogClose("ready"),
             "StreakDialogClose",
             {{"action", "ready"}}},
            {"StreakDialogAbTestEvents.streakDialogAchievedShow",
             StreakDialogAbTestEvents::streakDialogAchievedShow(),
             "StreakDialogAchievedShow",
             {}},
            {"StreakDialogAbTestEvents.streakDialogAchievedClaimClick",
             StreakDialogAbTestEvents::streakDialogAchievedClaimClick(),
             "StreakDialogAchievedClaimClick",
             {}},
            {"StreakDialogAbTestEvents.themesGiftClick",
             StreakDialogAbTestEvents::themesGiftClick(),
             "ThemesGiftClick",
             {}},

            {"OnboardingScreenEvents.splashOpen", O::splashOpen(), "OnboardingSplashOpen", {}},
            {"OnboardingScreenEvents.nameOpen", O::nameOpen(), "OnboardingNameOpen", {}},
            {"OnboardingScreenEvents.nameConfirm", O::nameConfirm(), "OnboardingNameConfirm", {}},
            {"OnboardingScreenEvents.nameSkip", O::nameSkip(), "OnboardingNameSkip", {}},
            {"OnboardingScreenEvents.reminderOpen", O::reminderOpen(), "OnboardingReminderOpen", {}},
            {"OnboardingScreenEvents.reminderSkip", O::reminderSkip(), "OnboardingReminderSkip", {}},
            {"OnboardingScreenEvents.pinOpen", O::pinOpen(), "OnboardingPinOpen", {}},
            {"OnboardingScreenEvents.pinConfirm",
             O::pinConfirm("no_recovery"),
             "OnboardingPinConfirm",
             {{"type", "no_recovery"}}},
            {"OnboardingScreenEvents.pinSkip", O::pinSkip(), "OnboardingPinSkip", {}},
            {"OnboardingScreenEvents.setEmailClick", O::setEmailClick(), "OnboardingSetEmailClick", {}},
            {"OnboardingScreenEvents.setEmailFormShow",
             O::setEmailFormShow(),
             "OnboardingSetEmailFormShow",
             {}},
            {"OnboardingScreenEvents.setEmailFormSave",
             O::setEmailFormSave(42),
             "OnboardingSetEmailFormSave",
             {}},
            {"OnboardingScreenEvents.setEmailFormCancel",
             O::setEmailFormCancel(),
             "OnboardingSetEmailFormCancel",
             {}},
            {"OnboardingScreenEvents.welcomeOpen", O::welcomeOpen(), "OnboardingWelcomeOpen", {}},
            {"OnboardingScreenEvents.welcomeConfirm", O::welcomeConfirm(), "OnboardingWelcomeConfirm", {}},
            {"OnboardingScreenEvents.mainScreenOpen", O::mainScreenOpen(), "OnboardingMainScreenOpen", {}},
            {"GoalOnboardingAbTestEvents.themeOpen",
             GoalOnboardingAbTestEvents::themeOpen(),
             "OnboardingThemeOpen",
             {}},
            {"GoalOnboardingAbTestEvents.themeConfirm",
             GoalOnboardingAbTestEvents::themeConfirm("lake"),
             "OnboardingThemeConfirm",
             {{"theme", "lake"}}},
            {"GoalOnboardingAbTestEvents.themeSkip",
             GoalOnboardingAbTestEvents::themeSkip(),
             "OnboardingThemeSkip",
             {}},
            {"WelcomeScreenEvents.signInClick",
             WelcomeScreenEvents::signInClick(),
             "OnboardingSignInClick",
             {}},
            {"SignInScreenEvents.signInShow", SignInScreenEvents::signInShow(), "OnboardingSignInShow", {}},
            {"SignInScreenEvents.signInRestoreClick",
             SignInScreenEvents::signInRestoreClick(),
             "OnboardingSignInRestoreClick",
             {}},
            {"SignInScreenEvents.signInBack", SignInScreenEvents::signInBack(), "OnboardingSignInBack", {}},

            {"SettingsTabEvents.nameClick", S::nameClick(), "SettingsNameClick", {}},
            {"SettingsTabEvents.nameDialogSaveClick",
             S::nameDialogSaveClick(),
             "SettingsNameDialogSaveClick",
             {}},
            {"SettingsTabEvents.nameDialogCancelClick",
             S::nameDialogCancelClick(),
             "SettingsNameDialogCancelClick",
             {}},
            {"SettingsTabEvents.secureAccessClick", S::secureAccessClick(), "SettingsSecureAccessClick", {}},
            {"SettingsTabEvents.secureAccessPinChange",
             S::secureAccessPinChange(true),
             "SettingsSecureAccessPinChange",
             {{"isEnabled", true}}},
            {"SettingsTabEvents.secureAccessEmailSetClick",
             S::secureAccessEmailSetClick(),
             "SettingsSecureAccessEmailSetClick",
             {}},
            {"SettingsTabEvents.secureAccessEmailSkipClick",
             S::secureAccessEmailSkipClick(),
             "SettingsSecureAccessEmailSkipClick",
             {}},
            {"SettingsTabEvents.useBiometricLogin",
             S::useBiometricLogin(false),
             "SettingsBiometricLoginConfigure",
             {{"enabled", false}}},
            {"SettingsTabEvents.recoverPasswordCode",
             S::recoverPasswordCode(true),
             "RecoverPasswordCode",
             {{"isSuccess", true}}},
            {"SettingsTabEvents.dailyReminderClick",
             S::dailyReminderClick(),
             "SettingsDailyReminderClick",
             {}},
            {"SettingsTabEvents.dailyReminderChange",
             S::dailyReminderChange(false),
             "SettingsDailyReminderChange",
             {{"isEnabled", false}}},
            {"SettingsTabEvents.loggingChange",
             S::loggingChange(true),
             "SettingsLoggingChange",
             {{"isEnabled", true}}},
            {"SettingsTabEvents.myDataBackupClick", S::myDataBackupClick(), "SettingsMyDataBackupClick", {}},
            {"SettingsTabEvents.myDataDeleteClick", S::myDataDeleteClick(), "SettingsMyDataDeleteClick", {}},
            {"SettingsTabEvents.rateAppClick", S::rateAppClick(), "SettingsRateAppClick", {}},
            {"SettingsTabEvents.sendFeedbackClick", S::sendFeedbackClick(), "SettingsSendFeedbackClick", {}},
            {"SettingsTabEvents.shareWithFriends", S::shareWithFriends(), "SettingsShareWithFriends", {}},

            {"DeleteDataScreenEvents.myDataDeleteAllClick",
             D::myDataDeleteAllClick(),
             "SettingsMyDataDeleteAllClick",
             {}},
            {"DeleteDataScreenEvents.myDataDeleteAllDialogShow",
             D::myDataDeleteAllDialogShow(),
             "SettingsMyDataDeleteAllDialogShow",
             {}},
            {"DeleteDataScreenEvents.myDataDeleteAllDialogConfirm",
             D::myDataDeleteAllDialogConfirm(),
             "SettingsMyDataDeleteAllDialogConfirm",
             {}},
            {"DeleteDataScreenEvents.myDataDeleteAllDialogCancel",
             D::myDataDeleteAllDialogCancel(),
             "SettingsMyDataDeleteAllDialogCancel",
             {}},
            {"DeleteDataScreenEvents.myDataDeleteAllSuccess",
             D::myDataDeleteAllSuccess(),
             "SettingsMyDataDeleteAllSuccess",
             {}},
            {"DeleteDataScreenEvents.myDataDeleteAccountClick",
             D::myDataDeleteAccountClick(),
             "SettingsMyDataDeleteAccountClick",
             {}},
            {"DeleteDataScreenEvents.myDataDeleteAccountDialogShow",
             D::myDataDeleteAccountDialogShow(),
             "SettingsMyDataDeleteAccountDialogShow",
             {}},
            {"DeleteDataScreenEvents.myDataDeleteAccountDialogConfirm",
             D::myDataDeleteAccountDialogConfirm(),
             "SettingsMyDataDeleteAccountDialogConfirm",
             {}},
            {"DeleteDataScreenEvents.myDataDeleteAccountDialogCancel",
             D::myDataDeleteAccountDialogCancel(),
             "SettingsMyDataDeleteAccountDialogCancel",
             {}},
            {"DeleteDataScreenEvents.myDataDeleteAccountProcessingCancel",
             D::myDataDeleteAccountProcessingCancel(),
             "SettingsMyDataDeleteAccountProcessingCancel",
             {}},
            {"DeleteDataScreenEvents.myDataDeleteAccountSuccess",
             D::myDataDeleteAccountSuccess(),
             "SettingsMyDataDeleteAccountSuccess",
             {}},
            {"DeleteDataScreenEvents.myDataDeleteAccountError",
             D::myDataDeleteAccountError("noInternet"),
             "SettingsMyDataDeleteAccountError",
             {{"error", "noInternet"}}},

            {"DailyReminderEvents.notificationOpen",
             DailyReminderEvents::notificationOpen("how_was_your_day"),
             "ReminderNotificationOpen",
             {{"type", "how_was_your_day"}}},
            {"NotificationPermissionEvents.granted",
             NotificationPermissionEvents::granted(),
             "NotificationsPermissionGranted",
             {}},
            {"NotificationPermissionEvents.denied",
             NotificationPermissionEvents::denied(),
             "NotificationsPermissionDenied",
             {}},
            {"BackupScreenEvents.backupSuccessDialogOk",
             BackupScreenEvents::backupSuccessDialogOk("settings"),
             "BackupSuccessDialogOk",
             {{"from", "settings"}}},
            {"CopyPasteEvents.copy",
             CopyPasteEvents::copy("toolbar"),
             "NoteCopyText",
             {{"cause", "toolbar"}}},
            {"CopyPasteEvents.paste",
             CopyPasteEvents::paste("keyboard"),
             "NotePasteText",
             {{"cause", "keyboard"}}},
        };
    }();
    // Returned by const reference, so indexing reads the shared list in place and doesn't copy
    // events.
    return all;
}

} // namespace

// QTest runs each private slot as a test. A slot whose name ends in _data isn't a test: it runs
// before the slot with the same stem and fills the table for it, and the test then runs once per
// row. The two names must stay in step, or the test runs without its rows and QFETCH finds nothing
// to fetch.
class TestAnalyticsCatalogue : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyFactoryBuildsItsEvent_data();
    void everyFactoryBuildsItsEvent();
    void everyCatalogueRowIsTested();
    void factoryEdgeCases();
    void textForm_data();
    void textForm();
    void imageRange_data();
    void imageRange();
    void kitAnalyticsChannel();
};

// Tags each row with the factory key, so a failure names the factory concerned and a single one
// can be run by giving its tag on the command line.
void TestAnalyticsCatalogue::everyFactoryBuildsItsEvent_data() {
    // The table carries a position in cases() instead of the Case itself, so Case doesn't have to
    // be a type that Qt's metatype system can store.
    QTest::addColumn<int>("index");
    // The buffer behind qPrintable lives until the end of the statement. That is long enough,
    // because newRow copies the tag.
    for (int i = 0; i < cases().size(); ++i)
        QTest::newRow(qPrintable(cases()[i].factory)) << i;
}

// Checks one factory against its row: first the name, then the parameters. A failing QCOMPARE or
// QVERIFY returns from the function at once, so a wrong name hides any parameter mismatch in the
// same row until the name agrees.
void TestAnalyticsCatalogue::everyFactoryBuildsItsEvent() {
    QFETCH(int, index);
    // A reference into the static list, valid for the whole run.
    const Case& c = cases()[index];
    QCOMPARE(c.event.name(), c.name);
    // The row's expected parameters choose the branch, not the event's own state. An event that
    // gains or loses its map unexpectedly therefore fails the first check of its branch.
    if (c.params.empty()) {
        // Demands that the map is absent, which is stricter than having no entries: a factory that
        // attached an empty QCborMap would fail here even though its text form would look the
        // same. It is also what proves that setEmailFormSave(42) drops its number.
        QVERIFY(!c.event.params());
        QCOMPARE(c.event.toString(), c.name); // the bare name, which the onboarding flow compares
    } else {
        // Must come before the comparison below, which dereferences params(). If the map is absent
        // the function returns here and the row fails with a clear message.
        QVERIFY(c.event.params());
        // Diagnostic notation shows key order and value types: flags are booleans, counts integers.
        QCOMPARE(QCborValue(*c.event.params()).toDiagnosticNotation(),
                 QCborValue(mapOf(c.params)).toDiagnosticNotation());
    }
}

// Compares the hand-written rows with eventCatalogue() in both directions: a catalogue row without
// a test fails, and so does a test whose key the catalogue doesn't list. It sees just these two
// lists, so a factory left out of both goes unnoticed. Adding an event means adding the factory,
// its catalogue row, its Case and one to the count at the end.
void TestAnalyticsCatalogue::everyCatalogueRowIsTested() {
    // Sets, because the order of the two lists doesn't matter and may differ. They also swallow
    // duplicates, so the comparison alone can't tell one listing of a key from two.
    QSet<QString> tested;
    for (const Case& c : cases())
        tested << c.factory;
    QSet<QString> catalogued;
    // Rebuilds the same "Area.factory" spelling that Case::factory uses, for example
    // "NoteScreenEvents" and "open" into "NoteScreenEvents.open". The dot has to match exactly or
    // no key would be found on the other side.
    for (const EventCatalogueRow& row : eventCatalogue())
        catalogued << row.area + u'.' + row.factory;
    // Comes before the count, so when a row was added on one side the failure reported is the
    // difference between the sets and not just a number.
    QCOMPARE(tested, catalogued);
    // Pins the size of the list itself, which the sets can't do. A catalogue row entered twice
    // leaves the sets equal but makes this 149. It also catches an event removed from both lists
    // together. The number has to be changed by hand with every event added or removed.
    QCOMPARE(eventCatalogue().size(), 148);
}

// Covers inputs the table leaves out, since it holds one row per factory: a second style of the
// same call, null strings, and the text of the enums. Each check reads single keys and leaves the
// rest of the map to the table.
void TestAnalyticsCatalogue::factoryEdgeCases() {
    // An entry with the default style but one sticker counts as customised.
    const auto stickered =
        NoteScreenEvents::saveClick({.from = "edit", .customized = true, .stickers = 1, .imageRange = "0-0"});
    // The caller passes customized itself, while all style flags stay at their defaults. This
    // would fail if the factory worked the flag out from font, align, size and color alone and
    // ignored what it was given.
    QCOMPARE(stickered.params()->value(QStringLiteral("customized")), QCborValue(true));
    // The counterpart: customized being true must not spread to the individual style flags.
    QCOMPARE(stickered.params()->value(QStringLiteral("font")), QCborValue(false));
    // A real style goes through as it is; the table row for this factory covers just the "none"
    // fallback.
    QCOMPARE(
        NoteScreenEvents::noteListSave(QStringLiteral("numbers")).params()->value(QStringLiteral("style")),
        QCborValue("numbers"));
    // A null QString is a different input from the std::nullopt in the table: a value is passed,
    // but it is empty. Both must end up as "none", so testing for the absence of a value isn't
    // enough in the factory.
    QCOMPARE(NoteScreenEvents::noteListSave(QString()).params()->value(QStringLiteral("style")),
             QCborValue("none"));
    // Covers the doneButton value, where the table row uses other. The host gets the snake-case
    // "done_button", and a null background must not disturb the type. What is sent for that
    // background isn't checked here.
    QCOMPARE(NoteScreenEvents::addBackgroundSave(QString(), AnalyticsClickType::doneButton)
                 .params()
                 ->value(QStringLiteral("type")),
             QCborValue("done_button"));
    // The same enumerator has two texts: toString gives the qualified
    // "AnalyticsClickType.doneButton", while the event parameter above is "done_button". Using one
    // in place of the other would change what the host receives.
    QCOMPARE(toString(AnalyticsClickType::doneButton), QStringLiteral("AnalyticsClickType.doneButton"));
    // The prefix is the enum's name, AnalyticsImageRangePatternType, not that of the
    // AnalyticsImageRangePattern scope the function is called through.
    QCOMPARE(AnalyticsImageRangePattern::toString(AnalyticsImageRangePatternType::noteScreen),
             QStringLiteral("AnalyticsImageRangePatternType.noteScreen"));
}

// Calls toString() while filling the table, so both columns are plain strings and the two event
// types can share one test. The expected form is the name, a space, then "key = value" pairs
// joined by ", " inside braces.
void TestAnalyticsCatalogue::textForm_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // Text values appear without quotes, unlike in the diagnostic notation used for the catalogue
    // rows.
    QTest::newRow("one text") << NoteScreenEvents::open("diary").toString() << "NoteOpen {from = diary}";
    // Shows text, integer and boolean values in one event, and that zero and false are printed
    // instead of being left out. The two adjacent literals are joined by the compiler, so the
    // expected text reads "isPhotoLimitReached = false}" with one space after the equals sign.
    QTest::newRow("mixed kinds")
        << NoteScreenEvents::notePhotosSelectItemsClick("old", 0, "0-0", false).toString()
        << "NotePhotosSelectItemsClick {type = old, imageCount = 0, imageRange = 0-0, isPhotoLimitReached = "
           "false}";
    // A map that is present but empty must give the bare name, with no trailing space and no "{}".
    // No factory row in cases() expects such an event, so it is built directly.
    QTest::newRow("empty map") << AnalyticsEvent("X", QCborMap()).toString() << "X";
    // The kit has its own event class. Its text form has to follow the same rules as the app's,
    // down to the spacing.
    QTest::newRow("kit event") << plinth::AnalyticsEvent("CrossPromoShow",
                                                         [] {
                                                             QCborMap m;
                                                             // The map is built inside a lambda so it can be
                                                             // passed as a constructor argument. "app" goes in
                                                             // before "slot", and the expected text relies on
                                                             // that order.
                                                             m.insert(QStringLiteral("app"),
                                                                      QStringLiteral("glow"));
                                                             // An integer on purpose, to show that the kit also
                                                             // prints numbers bare: "slot = 2".
                                                             m.insert(QStringLiteral("slot"), 2);
                                                             return m;
                                                         }())
                                      .toString()
                               << "CrossPromoShow {app = glow, slot = 2}";
    // Here the constructor gets no map at all, the kit's counterpart to the parameterless rows in
    // cases().
    QTest::newRow("kit event, no parameters")
        << plinth::AnalyticsEvent("CrossPromoClick").toString() << "CrossPromoClick";
}

// Just compares, as the rendering has already happened in textForm_data. To step through
// toString(), stop there and not here.
void TestAnalyticsCatalogue::textForm() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(text, expected);
}

// Each row is a photo count, the pattern to use and the expected label. The values sit mostly on
// the edges of the buckets, where an off-by-one in a comparison would show.
void TestAnalyticsCatalogue::imageRange_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("mainScreen");
    QTest::addColumn<QString>("range");
    // This row and the next give the same count to both patterns: no photos is a bucket of its
    // own, "0-0", for a note, but falls into "0-4" on the main screen.
    QTest::newRow("0 note") << 0 << false << "0-0";
    QTest::newRow("0 main") << 0 << true << "0-4";
    // A negative count is treated like zero and must not fall through to another bucket.
    QTest::newRow("-3 note") << -3 << false << "0-0";
    // One photo has its own bucket too, so "2-3" starts at two.
    QTest::newRow("1 note") << 1 << false << "1-1";
    QTest::newRow("3 note") << 3 << false << "2-3";
    // The last count that still has a closed bucket in the note pattern. The next row is one
    // higher.
    QTest::newRow("15 note") << 15 << false << "13-15";
    // "15+" means more than 15: 15 itself still belongs to "13-15", so the open bucket begins at
    // 16 although its label names 15.
    QTest::newRow("16 note") << 16 << false << "15+";
    // The first count past "0-4". A limit that wrongly included 5 would report the lower bucket.
    QTest::newRow("5 main") << 5 << true << "5-10";
    // Together with the next row this marks the top of the main-screen pattern: 100 is still
    // "61-100", and 101 is the first count labelled "100+".
    QTest::newRow("100 main") << 100 << true << "61-100";
    QTest::newRow("101 main") << 101 << true << "100+";
}

void TestAnalyticsCatalogue::imageRange() {
    QFETCH(int, count);
    QFETCH(bool, mainScreen);
    QFETCH(QString, range);
    // The table stores a bool, so the enum needn't be known to the metatype system; it is turned
    // into the pattern here. A third pattern would need a different column.
    const auto pattern =
        mainScreen ? AnalyticsImageRangePatternType::mainScreen : AnalyticsImageRangePatternType::noteScreen;
    // Uses a fresh, default-constructed helper for each row, so no result can depend on an earlier
    // one.
    QCOMPARE(AnalyticsHelper().getImageRange(count, pattern), range);
}

// Follows an event from the kit's public class to the message a host receives, then checks who may
// replace the platform implementation. The steps depend on their order: the fake host must be the
// default messenger and have its answer scripted before the first event is sent, and the default
// must be cleared before the function ends.
void TestAnalyticsCatalogue::kitAnalyticsChannel() {
    FakeHost host;
    // The kit's channel is given no messenger explicitly, so the app default is how its calls
    // reach this host.
    platform::Messenger::setAppDefault(host.appMessenger());
    // Taken from the implementation, so scripting and reading back use the very name it sends on;
    // a renamed channel needs no change here.
    const QString channel = QString::fromLatin1(plinth::MethodChannelPlinthAnalytics::channelName);
    // trackEvent has no result, so the scripted reply is a CBOR null, a successful answer without
    // a value.
    host.script(channel, "trackEvent", Answer::with(QCborValue(nullptr)));

    // trackEvent returns a coroutine task. runTask has to finish before the recorded call is read
    // on the next line.
    runTask(plinth::PlinthAnalytics().trackEvent(plinth::AnalyticsEvent("CrossPromoShow")));
    // Although this event was created without parameters, the message still has a "params" key
    // holding an empty map, so the host side can read it without testing for its presence.
    // Comparing the diagnostic text also pins the order, "name" before "params".
    QCOMPARE(host.calls(channel, "trackEvent").first().arguments.toDiagnosticNotation(),
             QStringLiteral(R"({"name": "CrossPromoShow", "params": {}})"));

    // No host side: the event disappears quietly.
    host.script(channel, "trackEvent", Answer::notImplemented());
    // Nothing is compared afterwards: the step passes when runTask returns normally, so an error
    // for the unanswered call must not come out of trackEvent.
    runTask(plinth::PlinthAnalytics().trackEvent(plinth::AnalyticsEvent("CrossPromoClick")));

    // Only implementations that carry the interface's token may take the slot.
    struct Impostor : plinth::PlinthAnalyticsPlatform {
        // Passes its own address as the token. Two live objects of this kind can't share an
        // address, so it differs from the token the interface expects, while still having the
        // right pointer type to compile.
        Impostor()
            : PlinthAnalyticsPlatform(static_cast<const void*>(this)) {}
        // Takes the event and does nothing. The co_return makes the body a coroutine, which a
        // function returning QCoro::Task<void> needs to produce its task.
        QCoro::Task<void> trackEvent(plinth::AnalyticsEvent) override { co_return; }
    };
    // The refusal has to be std::invalid_argument; another exception type, or none, fails the
    // test. The Impostor is otherwise a complete implementation, so the token is the one reason to
    // turn it down.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             plinth::PlinthAnalyticsPlatform::setInstance(std::make_shared<Impostor>()));
    // The accepting half of the rule: a genuine channel implementation goes through the same
    // setter without an exception. It also leaves the shared slot holding a channel-backed
    // instance when the test ends.
    plinth::PlinthAnalyticsPlatform::setInstance(std::make_shared<plinth::MethodChannelPlinthAnalytics>());
    // The messenger came from host, a local that is destroyed when this function returns. Clearing
    // the default first keeps it from referring to a host that is gone.
    platform::Messenger::setAppDefault(nullptr);
}

// Generates main(), which creates the application object and runs the slots in the order they are
// declared. The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be
// included after it, as the last line does; without that the meta-object code would be undefined
// at link time.
QTEST_MAIN(TestAnalyticsCatalogue)
#include "tst_analytics_catalogue.moc"
