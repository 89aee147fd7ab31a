/*
 * Runs the developer actions that QML starts: adding debug notes, opening dialogs and other
 * screens, scheduling reminders and clearing stored data. The controller keeps no state of its own
 * and works on the application-wide services, so an action changes the same notes, settings and
 * notifications the rest of the app uses. Work that has to wait lives in coroutines, several of
 * them helpers in the anonymous namespace, which the methods hand to platform::spawn. Such a
 * method returns without waiting for the result, so QML gets no sign of when the work is done.
 */
#include "debug_screen_controller.h"

#include "debug_data_utils.h"

#include "daily_reminders/reminder_notifications.h"
#include "navigation/navigator.h"
#include "navigation/route_arguments.h"
#include "routes/route_names.h"
#include "host_channels/native_interaction.h"
#include "host_channels/notifications_plugin.h"
#include "repository/notes_model.h"
#include "secure_access/biometric_authentication.h"
#include "service/analytics_service.h"
#include "service/new_feature_manager.h"
#include "service/user_name_field.h"
#include "streak/streak_service.h"
#include "service/templates/template.h"
#include "common/diary_toast.h"
#include "templates/template_views.h"
#include "settings/settings_screen_helpers.h"
#include "widgets/dialogs/diary_dialogs.h"
#include "util/image_helper.h"
#include "util/logger.h"

#include <async/errors.h>
#include <async/spawn.h>
#include <locator/service_locator.h>
#include <theme_provider.h>

namespace diary {

using namespace settings_screens;

namespace {

// Both strings are taken by value so that they live in the coroutine's own frame: the caller's
// temporaries are gone while the dialog is still open.
QCoro::Task<void> showText(QString title, QString text)
{
    QVariantMap properties;
    properties.insert(QStringLiteral("title"), title);
    properties.insert(QStringLiteral("text"), text);
    co_await showDiaryDialog(QUrl(QStringLiteral("qrc:/qt/qml/Diary/Start/debug/DebugTextDialog.qml")),
                             properties);
}

QCoro::Task<void> addOnChosenDay()
{
    const auto date = co_await showDateSelectorDialog(QDateTime::currentDateTime());
    // An empty optional means no day was chosen, and then no note is made.
    if (date)
        co_await NotesModel::instance().addNote(DebugDataUtils::createDebugNote(*date));
}

// Each note is stored by its own spawned task and nothing waits for them, so the function can
// return before the notes are stored. An empty list does nothing.
void addAll(const QList<Note>& notes)
{
    for (const Note& note : notes)
        platform::spawn(NotesModel::instance().addNote(note));
}

QCoro::Task<void> addWithPhotos()
{
    QList<Note> notes;
    try {
        notes = co_await DebugDataUtils::getNotesWithPhotos();
    } catch (...) {
        // Any failure adds nothing; the log keeps why.
        writeLog(LogLevel::Warning, QStringLiteral("Notes with photos: ") +
                                        QString::fromStdString(platform::describe(std::current_exception())));
        notes.clear();
    }
    // Stands after the try block, so it runs on both paths; after a failure the list is empty and
    // nothing is added.
    addAll(notes);
}

// Builds the whole text at once, without waiting: a heading, one line with the distinct days, then
// one row for each note. Two notes on 2024-03-05 give the day line "[2024-03-05]" and two rows
// that each start with "2024-03-05  [". When the notes cannot be read, the error's description
// takes the place of the whole text.
QString notesModelText()
{
    auto& model = NotesModel::instance();
    QStringList lines{QStringLiteral("Tracked dates list: ")};
    QStringList days;
    QStringList rows;
    QList<Note> notes;
    try {
        notes = model.notesExpanded();
    } catch (...) { // the earlier days could not be read
        return QString::fromStdString(platform::describe(std::current_exception()));
    }
    for (const Note& note : std::as_const(notes)) {
        const QString day = note.dateTime().date().toString(Qt::ISODate);
        // Keeps each day once, in the order of its first note, even when notes of the same day are
        // not next to each other.
        if (!days.contains(day))
            days << day;
        QStringList params;
        for (const QVariant& v : note.parameterList())
            params << v.toString();
        rows << day + QStringLiteral("  [") + params.join(QStringLiteral(", ")) + u']';
    }
    lines << u'[' + days.join(QStringLiteral(", ")) + u']';
    lines << rows;
    return lines.join(u'\n');
}

QCoro::Task<void> showPending()
{
    QStringList out;
    // The list is awaited once, before the first pass of the loop. With nothing scheduled the
    // dialog still opens, with an empty text.
    for (const auto& request : co_await NotificationsPlugin::instance().getScheduledNotifications())
        out << request.toString();
    co_await showText(QStringLiteral("Scheduled notifications"), out.join(u'\n'));
}

QCoro::Task<void> whatsNew()
{
    co_await NativeInteraction::instance().showFeaturesPromotionDialog(NewFeatureManager::instance().isNewFontsAvailable(), true);
}

// The name is read as Latin-1, one character for each byte, so it has to be plain ASCII to give
// the right path.
QUrl debugQml(const char* file)
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Diary/Start/debug/") + QLatin1String(file));
}

QString yesNo(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Asks the device what it offers; when it can check, runs the check and shows its result,
// otherwise shows the answers.
QCoro::Task<void> biometricCheck()
{
    // The three answers are awaited one after another before the choice below, because the text of
    // the other branch needs all of them.
    const bool supported = co_await BiometricAuthentication::isDeviceSupported();
    const bool canCheck = co_await BiometricAuthentication::canCheckBiometrics();
    const QStringList enrolled = co_await BiometricAuthentication::getAvailableBiometrics();
    QString text;
    if (supported && canCheck) {
        const bool passed = co_await BiometricAuthentication::authenticate(
            QStringLiteral("Reason"), QStringLiteral("Sign in title"), QStringLiteral("Biometric hint"));
        text = QStringLiteral("didAuthenticate: ") + yesNo(passed);
    } else {
        // The three values go in with a single arg() call, so a percent sign inside one of them is
        // not taken for a place marker. A supported device that cannot check gives
        // "canCheckBiometrics: false", "isDeviceSupported: true" and the list of enrolled kinds,
        // which may be empty.
        text = QStringLiteral("canCheckBiometrics: %1\nisDeviceSupported: %2\navailableBiometrics: [%3]")
                   .arg(yesNo(canCheck), yesNo(supported), enrolled.join(QStringLiteral(", ")));
    }
    QVariantMap properties;
    properties.insert(QStringLiteral("text"), text);
    co_await showDiaryDialog(debugQml("DebugMessageBox.qml"), properties);
}

// The tutorial and the suggestion share this one dialog; the "kind" entry of the map tells them
// apart.
QCoro::Task<void> showTemplateOverlay(QVariantMap properties)
{
    co_await showDiaryDialog(debugQml("DebugTemplateOverlayDialog.qml"), std::move(properties));
}

QCoro::Task<void> showStreakCongratulationDialog()
{
    co_await showDiaryDialog(QUrl(QStringLiteral("qrc:/qt/qml/Diary/Feed/streak_screens/CongratulationStreakDialog.qml")));
}

} // namespace

QString DebugScreenController::firstLaunchText() const
{
    // The stored value is in milliseconds since the epoch and is shown in the device's local time:
    // 0 would read 1970-01-01 00:00:00.000 in a UTC zone.
    return QStringLiteral("First launch time: ") +
           QDateTime::fromMSecsSinceEpoch(settingsModel().firstLaunchTime()).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

void DebugScreenController::showHostDebugMenu()
{
    platform::spawn(NativeInteraction::instance().showDebugMenu());
}

void DebugScreenController::setEventsToasts(bool on)
{
    platform::spawn(settingsModel().setToastForAnalyticEventsEnabled(on));
}

void DebugScreenController::setStacktraceInToasts(bool on)
{
    platform::spawn(settingsModel().setShowStacktraceInFailToast(on));
}

void DebugScreenController::addNote()
{
    platform::spawn(addOnChosenDay());
}

void DebugScreenController::addNotes()
{
    addAll(DebugDataUtils::createNotes());
}

void DebugScreenController::addNotesWithPhotos()
{
    platform::spawn(addWithPhotos());
}

void DebugScreenController::showNotesModelContent()
{
    // The text is made before the dialog opens, so it is a snapshot: notes added while the dialog
    // is shown do not appear in it.
    platform::spawn(showText(QStringLiteral("NotesModel"), notesModelText()));
}

void DebugScreenController::clearDatabase()
{
    // The clearing starts with this call and no question is asked here; a caller that wants a
    // confirmation has to ask for it first.
    platform::spawn(NotesModel::instance().clearDatabase());
}

void DebugScreenController::openBackupDebug()
{
    NavigationService::navigator().pushNamed(routes::backupDebug);
}

void DebugScreenController::openLogs()
{
    NavigationService::navigator().pushNamed(routes::loggingDebug);
}

void DebugScreenController::showStreakScreen(int count)
{
    // The count travels as the route's argument, wrapped in a QVariant, which is how the streak
    // service stays out of this path.
    NavigationService::navigator().pushNamed(routes::streak,
                                             QVariant::fromValue(StreakScreenArguments::showingCount(count)));
}

void DebugScreenController::setStreakCount(int count)
{
    platform::spawn(platform::ServiceLocator::instance().get<StreakService>()->setDebugActionsCount(count));
}

void DebugScreenController::scheduleAllReminders()
{
    // One reading of the name serves the three reminders that take it; the backup reminder takes
    // none. The four are scheduled by separate tasks that do not wait for each other.
    const QString name = platform::ServiceLocator::instance().get<UserNameField>()->value();
    auto& plugin = NotificationsPlugin::instance();
    platform::spawn(plugin.scheduleReminder(DailyLoggingReminder(name).toDebug()));
    platform::spawn(plugin.scheduleReminder(StreakReminder(name).toDebug()));
    platform::spawn(plugin.scheduleReminder(ThemesReminder(name).toDebug()));
    platform::spawn(plugin.scheduleReminder(BackupReminder().toDebug()));
}

void DebugScreenController::clearThumbnails()
{
    ImageHelper::clearThumbnailFolder();
}

void DebugScreenController::clearImages()
{
    ImageHelper::clearImagesFolder();
}

void DebugScreenController::showScheduledNotifications()
{
    platform::spawn(showPending());
}

void DebugScreenController::showWhatsNew()
{
    platform::spawn(whatsNew());
}

void DebugScreenController::showBiometricDialog()
{
    platform::spawn(biometricCheck());
}

void DebugScreenController::showTemplatesWhatsNew()
{
    // Either answer only closes it here.
    platform::spawn(showTemplateWhatsNewDialog());
}

void DebugScreenController::showTemplateTutorial(const QString& mode)
{
    platform::spawn(showTemplateOverlay({{QStringLiteral("kind"), QStringLiteral("tutorial")},
                                         {QStringLiteral("mode"), mode}}));
}

void DebugScreenController::showTemplateSuggestion(int index)
{
    const auto& all = TemplateCatalogue::all();
    // With three templates, 0 to 2 pass while -1 and 3 return without a dialog; an empty catalogue
    // refuses every index. The test has to come before the cast to std::size_t below, which would
    // turn -1 into a huge index.
    if (index < 0 || index >= int(all.size()))
        return;
    platform::spawn(showTemplateOverlay({{QStringLiteral("kind"), QStringLiteral("suggestion")},
                                         {QStringLiteral("templateName"), all[std::size_t(index)].name}}));
}

void DebugScreenController::showSuccessToast()
{
    DiaryToast::showSuccessToast(QStringLiteral("You've been logged out"), std::chrono::seconds(6),
                                 plinth::ThemeExtensions::plinthTheme().subtitle2SemiBold());
}

void DebugScreenController::logTestException()
{
    // The exception is really thrown because std::current_exception() gives a null pointer outside
    // a handler. The pointer passed on keeps the exception object alive after the handler has
    // ended, which matters if the logging task is still running then.
    try {
        throw platform::Exception("test exception");
    } catch (const platform::Exception& e) {
        platform::spawn(AnalyticsService::instance().logException(std::current_exception(), e.stackTrace()));
    }
}

void DebugScreenController::showStreakCongratulation()
{
    platform::spawn(showStreakCongratulationDialog());
}

void DebugScreenController::showFaqCongratulations()
{
    platform::spawn(NativeInteraction::instance().showFAQCongratulations());
}

} // namespace diary

#include "moc_debug_screen_controller.cpp"
