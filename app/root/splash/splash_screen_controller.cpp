/*
 * Runs the start behind the splash screen and then replaces it with the first real screen. start()
 * spawns runAndReplace, which awaits initData: that prepares the models, opens the diary store,
 * and picks the route through getNextScreenRouteSettings. Steps the route depends on are awaited
 * in order, while reporting and similar work is spawned so that it does not hold up the first
 * screen. A full disk is told to the user and the start goes on; other failures reach
 * runAndReplace, which hands them to the host. The controller may be destroyed meanwhile, so it is
 * held through a QPointer.
 */
#include "splash_screen_controller.h"
#include "startup_failure.h"
#include "startup_notice.h"

#include "ads/ads_plugin.h"
#include "analytics/analytics_events.h"
#include "analytics/analytics_helper.h"
#include "daily_reminders/daily_reminder_model.h"
#include "daily_reminders/notification_permission_field.h"
#include "daily_reminders/notifications_service.h"
#include "daily_reminders/reminder_open_event_tracker.h"
#include "daily_reminders/themes_reminder_model.h"
#include "navigation/navigator.h"
#include "navigation/route_arguments.h"
#include "routes/route_names.h"
#include "host_channels/native_interaction.h"
#include "host_channels/notifications_plugin.h"
#include "repository/notes_model.h"
#include "repository/sqlite_database_provider.h"
#include "repository/write_failure.h"
#include "secure_access/secure_access_model.h"
#include "service/analytics_service.h"
#include "service/insights_service.h"
#include "service/internet_connection_service.h"
#include "service/new_feature_manager.h"
#include "service/templates/templates_model.h"
#include "models/launch_model.h"
#include "models/model_scope.h"
#include "models/settings_model.h"
#include "themes/theme_manager.h"
#include "util/image_helper.h"

#include <backup/logic/backup_model.h>
#include <backup/ui/model/auto_backup_model.h>
#include <backup/ui/model/backup_reminder_model.h>
#include <QCborMap>
#include <QPointer>
#include <async/error_sink.h>
#include <async/errors.h>
#include <async/spawn.h>
#include <locator/service_locator.h>
#include <paths/app_paths.h>
#include <time/clock.h>
#include <QDir>
#include <functional>

namespace diary {

namespace {

// Counted over the index in place: a diary of thousands of entries is not copied for a number.
int imageCount(const NotesModel& notes)
{
    // Empty names are skipped, so "a.jpg,,b.jpg" counts as 2.
    int count = 0;
    const NotesByDate& byDate = notes.storage().notesByDate();
    for (const DiaryDate& day : byDate.days())
        for (const Note& note : *byDate.find(day))
            if (!note.images().isEmpty())
                count += int(note.images().split(u',', Qt::SkipEmptyParts).size());
    return count;
}

// The scope is held by reference across waits, so it has to outlive this spawned coroutine.
QCoro::Task<void> trackAppOpenEvent(ModelScope& models)
{
    // Counted over the whole diary, once its earlier days are read after the first screen. When
    // they could not be read there is no count to send; the failure was reported where it happened.
    try {
        co_await NotesModel::instance().whenComplete();
    } catch (...) {
        co_return;
    }
    const auto& notes = NotesModel::instance();
    const auto* secure = models.get<SecureAccessModel>();
    const DiaryTheme& theme = ThemeManager::instance().theme();
    const int images = imageCount(notes);
    // Null when the app runs without the backup models; the event then reports the reminder as
    // off.
    const auto* reminder = models.has<backup::BackupReminderModel>() ? models.get<backup::BackupReminderModel>() : nullptr;
    QCborMap params;
    params.insert(QStringLiteral("isPinConfigured"), secure->hasPinDefined());
    params.insert(QStringLiteral("isBiometryConfigured"), secure->biometricLoginEnabled());
    params.insert(QStringLiteral("isDailyReminderEnabled"), models.get<DailyReminderModel>()->isReminderEnabled());
    params.insert(QStringLiteral("notesCount"), InsightsService::instance().getAllNotesCount(notes.storage().notesByDate()));
    params.insert(QStringLiteral("theme"), theme.name());
    params.insert(QStringLiteral("mode"), theme.isDark() ? QStringLiteral("dark") : QStringLiteral("light"));
    params.insert(QStringLiteral("imageCount"), images);
    params.insert(QStringLiteral("imageRange"),
                  AnalyticsHelper().getImageRange(images, AnalyticsImageRangePatternType::mainScreen));
    params.insert(QStringLiteral("backupConfigured"), true);
    params.insert(QStringLiteral("backupReminderConfigured"), reminder ? reminder->isBackupReminderEnabled() : false);
    co_await AnalyticsService::instance().trackEvent(MainScreenEvents::appOpen(params));
}

// The host's time when it knows one, else the oldest entry's, else now.
QCoro::Task<void> setFirstLaunchTimeIfNeeded(ModelScope& models)
{
    // A positive stored time is final: the host is not asked again and nothing is written.
    auto* settings = models.get<SettingsModel>();
    if (settings->firstLaunchTime() > 0)
        co_return;
    qint64 time = co_await NativeInteraction::instance().getFirstLaunchTime();
    if (time <= 0) {
        // Note dates are in seconds and the setting in milliseconds: 1700000000 becomes
        // 1700000000000. A date of 0 or -1 stays at or below zero after the multiplication and so
        // falls through to the clock.
        const qint64 oldest = NotesModel::instance().firstCreationNoteDate() * 1000;
        time = oldest > 0 ? oldest : platform::Clock::current()->nowMs();
    }
    co_await settings->setFirstLaunchTime(time);
}

QCoro::Task<void> trackDailyReminderLaunch()
{
    const auto details = co_await platform::ServiceLocator::instance().get<NotificationsPlugin>()->getNotificationAppLaunchDetails();
    ReminderOpenEventTracker::fromPayload(details.payload).trackDailyReminderOpenEvent();
}

QCoro::Task<void> resetRemindersIfNeeded(ModelScope& models)
{
    auto& locator = platform::ServiceLocator::instance();
    // The host is asked only when the app's own field says permission was given. Reminders are
    // reset when the two disagree, that is, when the host no longer grants it.
    if (!locator.get<NotificationPermissionField>()->value())
        co_return;
    if (!co_await locator.get<NotificationsPlugin>()->hasNotificationsPermissionGranted())
        NotificationsService::resetAllReminders(models);
}

void tellUser(const QString& title, const QString& text)
{
    // Without a registered notice the text goes to the log, so a start without a host window still
    // leaves a trace.
    const auto& locator = platform::ServiceLocator::instance();
    if (locator.isRegistered<StartupNotice>())
        locator.get<StartupNotice>()->say(title, text);
    else
        qInfo("%s: %s", qPrintable(title), qPrintable(text));
}

// Runs a write of the start that the diary can open without. On a full disk the diary opens
// all the same (it was read without writing) and the failure is given back, for the user to
// hear of once; the write is tried again at the next start. Any other failure stops the start.
struct DiskFull {
    std::exception_ptr failure; // none when the write went through
};
// The function is taken by value on purpose: it lives in this coroutine's frame until the write
// ends. A lambda that is itself a coroutine reads its captures from the closure object, which must
// therefore outlast its waits.
QCoro::Task<DiskFull> writeUnlessDiskFull(std::function<QCoro::Task<void>()> write)
{
    std::exception_ptr failure;
    try {
        co_await write();
    } catch (...) {
        failure = std::current_exception();
    }
    // Rethrown here, the failure travels through initData to runAndReplace, which ends the start.
    if (failure && !WriteFailure::isDiskFull(failure))
        std::rethrow_exception(failure);
    co_return DiskFull{failure};
}

void tellDiskFull(const std::exception_ptr& failure)
{
    tellUser(QStringLiteral("The disk is full"),
             QStringLiteral("Your diary is open, but nothing can be saved: the disk that holds %1 has no room "
                            "left (%2). Free some space on it, then save again.")
                 .arg(QDir::toNativeSeparators(platform::AppPaths::root()), WriteFailure::cause(failure)));
}

// Once the whole diary is read: the rows that could not be read, named once.
QCoro::Task<void> tellUnreadRows(ModelScope& models)
{
    auto* notes = &NotesModel::instance();
    // A failed read is swallowed because it does not matter here: rows already found unreadable
    // are still named below.
    try {
        co_await notes->whenComplete();
    } catch (...) {
    }
    const QList<UnreadRow> rows = notes->unreadRows();
    if (rows.isEmpty())
        co_return;
    // How many and the first few ids: the rows' own text and causes stay out of the message and
    // the log.
    tellUser(QStringLiteral("Part of the diary could not be read"),
             QStringLiteral("The rest of the diary is open. What could not be read is kept in the diary file %1 "
                            "as it is: %2.")
                 .arg(QDir::toNativeSeparators(notes->databasePath()), summaryOf(rows)));
}

// True for a route straight to a note and for a PIN screen that leads to one. PIN then note gives
// true, PIN then main gives false.
bool isNoteLaunch(const RouteSettings& route)
{
    if (route.name == QString(routes::note))
        return true;
    if (route.name != QString(routes::pin))
        return false;
    const auto pin = route.arguments.value<PinScreenArguments>();
    return pin.nextRouteSettings && pin.nextRouteSettings->name == QString(routes::note);
}

QCoro::Task<void> runAndReplace(QPointer<SplashScreenController> self)
{
    // Keeps the scope alive while initData works with a reference to it.
    auto models = platform::ServiceLocator::instance().get<ModelScope>();
    RouteSettings first;
    try {
        first = co_await SplashScreenController::initData(*models);
    } catch (...) {
        // A start that cannot finish is the host's to show, not an endless white page.
        const auto error = std::current_exception();
        platform::reportError(error, true);
        // The error is thrown again only to recover its type: a damaged store brings its path
        // along, and for anything else the path stays empty.
        QString damagedStore;
        try {
            std::rethrow_exception(error);
        } catch (const DamagedStoreError& damaged) {
            damagedStore = damaged.path();
        } catch (...) {
        }
        const auto& locator = platform::ServiceLocator::instance();
        if (locator.isRegistered<StartupFailure>())
            locator.get<StartupFailure>()->report(QString::fromStdString(platform::describe(error)), damagedStore);
        co_return;
    }
    // The controller can be gone after the waits; navigating then would replace whatever screen is
    // showing now.
    if (!self)
        co_return;
    NavigationService::navigator().pushReplacementNamed(first.nameOrEmpty(), first.arguments);
    // The main screen asks for the diary's earlier days after its first frame; other first
    // screens show no entries.
    if (first.name != QString(routes::main))
        NotesModel::instance().startReadingRest();
}

} // namespace

void SplashScreenController::start()
{
    // A second call must not run the start twice, as it would also navigate twice.
    if (m_started)
        return;
    m_started = true;
    // waitingForKeyring depends on the model's state as well as on the timer, so the model's
    // signal is passed on as this controller's own.
    if (auto models = platform::ServiceLocator::instance().get<ModelScope>()) {
        connect(models->get<SecureAccessModel>(), &SecureAccessModel::readingKeyringChanged, this,
                &SplashScreenController::waitingForKeyringChanged);
    }
    // With this as its context, the callback is tied to the controller's lifetime. The flag is set
    // before the signal goes out, because listeners read the property again in response.
    platform::TimerSource::current().singleShot(std::chrono::milliseconds(keyringWaitShownAfterMs), this, [this] {
        m_keyringWaitLong = true;
        Q_EMIT waitingForKeyringChanged();
    });
    // Spawned last, so that the connection and the timer are in place before the keyring can be
    // read; a change during the start would otherwise go unnoticed.
    platform::spawn(runAndReplace(this));
}

// Needs both a wait longer than the limit and a read still going on, so a quick keyring never
// makes the message flash up. The long-wait flag is not reset afterwards.
bool SplashScreenController::waitingForKeyring() const
{
    if (!m_keyringWaitLong)
        return false;
    const auto models = platform::ServiceLocator::instance().get<ModelScope>();
    return models && models->get<SecureAccessModel>()->readingKeyring();
}

void SplashScreenController::firstFrameShown()
{
    // Counts one splash opening per controller, however often the view reports a frame.
    if (m_firstFrame)
        return;
    m_firstFrame = true;
    platform::spawn(AnalyticsService::instance().trackEvent(OnboardingScreenEvents::splashOpen()));
}

// The order of the cases sets the priority. With a PIN, a first launch leads to the PIN and then
// welcome, and any other start to the PIN and then nextScreen. Without one, a first launch goes to
// welcome and nextScreen is ignored. The dialog name is used only when the main screen opens
// directly.
RouteSettings SplashScreenController::getNextScreenRouteSettings(bool isFirstLaunch, bool hasPinDefined,
                                                                 const QString& nextScreen,
                                                                 const std::optional<QString>& mainScreenDialogName)
{
    RouteSettings route;
    // A PIN the keyring holds is asked for before any other screen, the first run's included:
    // settings that were wiped or lost do not open the diary.
    if (hasPinDefined) {
        route.name = QString(routes::pin);
        route.arguments = QVariant::fromValue(
            PinScreenArguments::thenRoute(isFirstLaunch ? QString(routes::welcome) : nextScreen));
    } else if (isFirstLaunch) {
        route.name = QString(routes::welcome);
    } else if (nextScreen == routes::main) {
        route.name = QString(routes::main);
        route.arguments = QVariant::fromValue(MainScreenArguments::fromSplash(mainScreenDialogName));
    } else {
        // Other screens get their name only, without arguments.
        route.name = nextScreen;
    }
    return route;
}

// Returns the route to open and does not navigate itself. Settings and the lock are initialized
// first because the choices further down read them.
QCoro::Task<RouteSettings> SplashScreenController::initData(ModelScope& models)
{
    auto& native = NativeInteraction::instance();
    auto* settings = models.get<SettingsModel>();
    auto* secure = models.get<SecureAccessModel>();
    auto* notes = &NotesModel::instance();
    auto* templates = models.get<TemplatesModel>();

    ImageHelper::initialize();
    co_await settings->init();
    co_await secure->init();
    if (const auto notice = secure->takeStartNotice())
        tellUser(notice->title, notice->text);
    // The store is the process's: a home page shown again (tests) finds it open.
    static bool storeOpened = false;
    // The flag is set before the first wait, so a second call that comes in while the store is
    // opening does not take and open it again.
    if (!storeOpened) {
        storeOpened = true;
        co_await notes->initialize(SQLiteDatabaseProvider::takeAppStore());
        co_await notes->loadDataFromDatabase();
    }
    // One check covers all three models, since AppRoot::buildModels provides them together or not
    // at all.
    if (models.has<backup::BackupModel>()) {
        co_await models.get<backup::BackupModel>()->init();
        models.get<backup::AutoBackupModel>()->init();
        models.get<backup::BackupReminderModel>()->init();
    }
    // This and the next task wait for the whole diary, whose earlier days are asked for only after
    // the first screen is chosen. Awaiting them here would leave the start waiting for a read that
    // has not been requested.
    platform::spawn(trackAppOpenEvent(models));
    platform::spawn(tellUnreadRows(models));
    platform::spawn(AdsPlugin::instance().requestConsent());
    platform::spawn(settings->increaseLaunchCount());
    NewFeatureManager::instance().setIsNewUser(co_await native.isNewUser());

    // Both values are read once, so the route and the later steps agree even if the settings
    // change during the waits in between.
    const bool hasPinDefined = secure->hasPinDefined();
    const bool isFirstLaunch = settings->isFirstLaunch();
    if (isFirstLaunch) {
        platform::spawn(templates->setIsTemplateWhatsNewDialogRequired());
        platform::spawn(native.resetAppLaunchCount());
    }
    const bool shouldUpdateImageColumn = co_await settings->getShouldUpdateDatabaseImageColumn();
    const QString nextScreen = co_await models.get<LaunchModel>()->updateFirstScreenInfo();
    // The scope is captured by reference, which holds because the task is awaited before initData
    // goes on.
    QCoro::Task<DiskFull> firstLaunchTime =
        writeUnlessDiskFull([&models] { return setFirstLaunchTimeIfNeeded(models); });
    std::exception_ptr diskFull = (co_await std::move(firstLaunchTime)).failure;

    std::optional<QString> dialogName;
    if (templates->isTemplateWhatsNewDialogRequired())
        dialogName = QString::fromLatin1(templateWhatsNewDialog);
    const RouteSettings first = getNextScreenRouteSettings(isFirstLaunch, hasPinDefined, nextScreen, dialogName);

    if (isNoteLaunch(first))
        co_await trackDailyReminderLaunch();
    if (hasPinDefined)
        platform::spawn(native.setWindowSecureAttribute(true));
    // Once the disk is known to be full, the second write is not attempted; the setting stays as
    // it is, so it comes up again at a later start.
    if (shouldUpdateImageColumn && !diskFull) {
        QCoro::Task<DiskFull> imageColumn = writeUnlessDiskFull([notes, settings]() -> QCoro::Task<void> {
            // The setting follows the update and is written only when that went through; the other
            // way round, a failed update would not be repeated.
            co_await notes->updateImageColumn();
            co_await settings->setShouldUpdateDatabaseImageColumn();
        });
        diskFull = (co_await std::move(imageColumn)).failure;
    }
    // Told once, whichever of the two writes failed.
    if (diskFull)
        tellDiskFull(diskFull);
    if (!isFirstLaunch) {
        // Awaited before the rescheduling below, so that a reset cannot run after it and undo it.
        co_await resetRemindersIfNeeded(models);
        platform::spawn(models.get<ThemesReminderModel>()->reschedule(models));
        if (models.has<backup::BackupReminderModel>())
            platform::spawn(models.get<backup::BackupReminderModel>()->rescheduleBackupReminderIfNeeded(
                models.get<backup::AutoBackupModel>()->isAutoBackupEnabled()));
    }
    platform::spawn(InternetConnectionService::initialize());
    co_return first;
}

} // namespace diary

#include "moc_splash_screen_controller.cpp"
#include "moc_startup_failure.cpp"
#include "moc_startup_notice.cpp"
