#include "app_root.h"

#include "ads/ads_plugin.h"
#include "app_state/app_banner_state.h"
#include "app_state/app_texts_state.h"
#include "app_state/app_theme_state.h"
#include "daily_reminders/daily_reminder_model.h"
#include "daily_reminders/themes_reminder_model.h"
#include "navigation/navigator.h"
#include "navigation/navigator_route_observer.h"
#include "navigation/note_results_handler.h"
#include "repository/notes_model.h"
#include "secure_access/secure_access_model.h"
#include "secure_access/secure_store.h"
#include "service/analytics_service.h"
#include "service/preferences_service.h"
#include "service/templates/templates_model.h"
#include "service/user_name_field.h"
#include "common/rounded_picture_provider.h"
#include "common/svg_image_provider.h"
#include "root/themes/theme_picture_provider.h"
#include "common/diary_toast.h"
#include "common/toast_host.h"
#include "common/view_insets.h"
#include "models/launch_model.h"
#include "models/model_scope.h"
#include "models/privacy_model.h"
#include "models/settings_model.h"
#include "main/main_screen_controller.h"
#include "main/main_screen_dialogs.h"
#include "templates/template_views.h"
#include "themes/theme_notifier.h"

#include <backup/dependencies/backup_dependencies.h>
#include <backup/logic/backup_model.h>
#include <backup/ui/dialogs/backup_dialogs.h>
#include <backup/ui/model/auto_backup_model.h>
#include <backup/ui/model/backup_reminder_model.h>
#include <backup/ui/screens/backup_flows.h>
#include <QQmlEngine>
#include <async/spawn.h>
#include <font_loader.h>
#include <localizations/plinth_localizations.h>
#include <logic/cross_promotion.h>
#include <locator/service_locator.h>

namespace diary {

namespace {

platform::ServiceLocator& locator()
{
    return platform::ServiceLocator::instance();
}

// A process-wide object in the locator: never deleted, the process ends with it.
template <typename T> void registerForever(T* object, const char* label)
{
    QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
    locator().registerSingleton<T>(std::shared_ptr<T>(object, [](T*) {}), label);
}

// What the main screen raises of the backup engine and the templates.
class AppMainScreenDialogs : public MainScreenDialogs {
public:
    void showTimeToBackup() override
    {
        // Asked for after an entry was saved; the engine's models are there when start-up
        // handed it its dependencies.
        const auto scope = locator().get<ModelScope>();
        if (!scope->has<backup::BackupModel>())
            return;
        platform::spawn(backup::showTimeToBackupDialog({scope->get<backup::BackupModel>(),
                                                        scope->get<backup::AutoBackupModel>(),
                                                        scope->get<backup::BackupReminderModel>()}));
    }
    QCoro::Task<bool> showTemplateWhatsNew() override { return showTemplateWhatsNewDialog(); }
};

// An entry that a host event opened, over any screen, is followed up as the main screen's are.
class AppNoteResultsHandler : public NoteResultsHandler {
public:
    QCoro::Task<void> handleDateTimeResult(MainScreenResults results) override
    {
        return MainScreenController::afterNoteScreen(std::move(results));
    }
};

// The home page: the splash screen, which replaces itself with the first route.
QUrl homePageUrl()
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Diary/root/splash/SplashScreen.qml"));
}

} // namespace

void AppRoot::buildNotesModel()
{
    if (locator().isRegistered<ModelScope>())
        return;
    // The scope is the one way to the entry model; it comes first, ahead of the other models,
    // because the backup engine's entry provider wraps it before they exist.
    auto models = std::make_shared<ModelScope>();
    auto* notes = new NotesModel(locator().get<PreferencesService>());
    models->provide("NotesModel", notes, false); // process-wide: the process ends with it
    locator().registerSingleton<ModelScope>(models, "ModelScope");
}

void AppRoot::buildModels()
{
    buildNotesModel();
    auto models = locator().get<ModelScope>();
    if (models->has<SettingsModel>())
        return;
    auto prefs = locator().get<PreferencesService>();
    // The app root's order.
    models->provide("SettingsModel", new SettingsModel(prefs, locator().get<UserNameField>()));
    models->provide("PrivacyModel", new PrivacyModel);
    models->provide("LaunchModel", new LaunchModel(LaunchModel::payloadFromNotifications));
    // A test may give the lock its own secure store; the app uses the keyring.
    models->provide("SecureAccessModel", new SecureAccessModel(locator().isRegistered<SecureStore>()
                                                                   ? locator().get<SecureStore>()
                                                                   : nullptr));
    // The backup models read the engine, which start-up has handed its dependencies (tests
    // that leave the engine out go without them).
    if (backup::BackupDependencies::isSet()) {
        auto* backupModel = new backup::BackupModel;
        backupModel->showAutoBackupErrorDialog = [](backup::BackupProcessState state) {
            platform::spawn(backup::showAutoBackupErrorDialog(state));
        };
        backupModel->showPhotosNotRestoredDialog = [](QList<backup::MissingPhoto> missing) {
            platform::spawn(backup::showPhotosNotRestoredDialog(std::move(missing)));
        };
        backupModel->showEntriesNotBackedUpDialog = [](QString leftOut) {
            platform::spawn(backup::showEntriesNotBackedUpDialog(std::move(leftOut)));
        };
        models->provide("BackupModel", backupModel);
        models->provide("AutoBackupModel", new backup::AutoBackupModel);
        models->provide("BackupReminderModel", new backup::BackupReminderModel);
    }
    models->provide("DailyReminderModel", new DailyReminderModel);
    models->provide("ThemesReminderModel", new ThemesReminderModel);
    models->provide("TemplatesModel", new TemplatesModel);
    locator().registerSingleton<MainScreenDialogs>(std::make_shared<AppMainScreenDialogs>(), "MainScreenDialogs");
    locator().registerSingleton<NoteResultsHandler>(std::make_shared<AppNoteResultsHandler>(), "NoteResultsHandler");
}

void AppRoot::build()
{
    if (locator().isRegistered<AppThemeState>())
        return;
    buildModels();

    registerForever(new ToastHost, "ToastHost");
    registerForever(new StatusBarColorNotifier, "StatusBarColorNotifier");
    ViewInsets::fromLocator(); // the keyboard inset: none on a desktop window, tests set it
    auto* theme = new AppThemeState;
    registerForever(theme, "AppThemeState");
    auto* banner = new AppBannerState;
    registerForever(banner, "AppBannerState");
    auto* texts = new AppTextsState([theme] {
        plinth::FontLoader::applyApplicationFallbacks(plinth::PlinthLocalizations::languageCode());
        theme->apply();
    });
    registerForever(texts, "AppTextsState");

    auto& analytics = AnalyticsService::instance();
    analytics.failToastPresenter = [](const QString& text) { DiaryToast::showFailToast(text); };
    analytics.successToastPresenter = [](const QString& text, int durationMs) {
        DiaryToast::showSuccessToast(text, std::chrono::milliseconds(durationMs));
    };
    AdsPlugin::instance().addOnAdsHeightChangedListeners(banner, &AppBannerState::onAdsHeightChanged);
    if (locator().isRegistered<NavigatorRouteObserver>())
        NavigationService::navigator().addObserver(locator().get<NavigatorRouteObserver>().get());

    // cross-promotion: whether the promoted app is installed, and its links, go to the host
    locator().registerSingleton<plinth::CrossPromotionUrls>(std::make_shared<plinth::MethodChannelCrossPromotionUrls>(),
                                                           "CrossPromotionUrls");

    texts->load();
}

void AppRoot::showHome()
{
    NavigationService::navigator().setHome({homePageUrl(), {}});
}

void AppRoot::prepareEngine(QQmlEngine* engine)
{
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    if (!engine->imageProvider(QLatin1String(SvgImageProvider::providerId)))
        engine->addImageProvider(QLatin1String(SvgImageProvider::providerId), new SvgImageProvider);
    if (!engine->imageProvider(QLatin1String(RoundedPictureProvider::providerId)))
        engine->addImageProvider(QLatin1String(RoundedPictureProvider::providerId), new RoundedPictureProvider);
    if (!engine->imageProvider(QLatin1String(ThemePictureProvider::providerId)))
        engine->addImageProvider(QLatin1String(ThemePictureProvider::providerId), new ThemePictureProvider);
}

} // namespace diary
