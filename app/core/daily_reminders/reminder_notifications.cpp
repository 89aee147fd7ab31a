/*
 * Builds the notification values for the daily, streak, themes and backup reminders; scheduling
 * them is left to the caller. Each constructor sets its id, texts and repetition and then calls
 * fillCommon for the payload, look, sound and time. The texts and the colour are read while the
 * object is built, so a later change of locale or theme needs a new object.
 */
#include "reminder_notifications.h"

#include "localizations/app_localizations.h"
#include "localizations/gen/app_localizations.h"
#include "localizations/localization_strings.h"
#include "themes/theme_manager.h"

#include <nlohmann/json.hpp>
#include <time/clock.h>

namespace diary {
namespace {

// Texts come from the current locale's tables; building a reminder before they are loaded fails.
const gen::AppLocalizations& texts() {
    return *AppLocalizations::externalStrings();
}
const LocalizationStrings& composed() {
    return *AppLocalizations::localizationStrings();
}

// Copies the localised pairs in the order they come, keeping each text's key beside it.
TitleVariants dailyLoggingReminders(const QString& userName) {
    TitleVariants variants;
    for (const auto& [key, text] : composed().getDailyLoggingReminders(userName))
        variants.append({key, text});
    return variants;
}

// The route travels as JSON: "/note" becomes {"nextScreen":"/note"}.
QString payloadFor(const char* route) {
    nlohmann::ordered_json payload;
    payload["nextScreen"] = route;
    return QString::fromStdString(payload.dump());
}

// What every reminder kind shares.
void fillCommon(NativeNotification& n, const char* route, int priority, int hours, int minutes,
                const std::optional<QDateTime>& scheduledDate) {
    n.payload = payloadFor(route);
    n.androidSpecific = {QStringLiteral("ic_notification"), Priority{priority},
                         ThemeManager::instance().theme().colors().primary.rgba()};
    n.iosSpecific.presentSound = true;
    n.iosSpecific.sound = QStringLiteral("reminder1.caf");
    n.isBigText = true;
    // The time of day is stored apart from the date, with seconds at zero: hours 21 and minutes 5
    // give 21:05:00.
    n.time = {hours, minutes, 0};
    // Without a given date the current clock's moment is used, so the reminder counts from now.
    n.date = scheduledDate ? *scheduledDate : platform::Clock::current()->now();
}

} // namespace

DailyLoggingReminder::DailyLoggingReminder(const QString& userName)
    : DailyLoggingReminder(userName, Options{}) {}
StreakReminder::StreakReminder(const QString& userName)
    : StreakReminder(userName, Options{}) {}
ThemesReminder::ThemesReminder(const QString& userName)
    : ThemesReminder(userName, Options{}) {}
BackupReminder::BackupReminder()
    : BackupReminder(Options{}) {}

DailyLoggingReminder::DailyLoggingReminder(const QString& userName, const Options& o) {
    id = o.id;
    // Fills a list of title variants where the other kinds set one title.
    titleVariants = dailyLoggingReminders(userName);
    body = texts().dailyLoggingReminderBody();
    logText = QStringLiteral("dailyLogging");
    repeat = o.repeat;
    // The period is set only for a repeating reminder; the one the scheduler makes for today
    // passes repeat as false and leaves it untouched.
    if (o.repeat)
        repeatPeriod = 1;
    fillCommon(*this, "/note", 1, o.hours, o.minutes, o.scheduledDate);
}

StreakReminder::StreakReminder(const QString& userName, const Options& o) {
    // The id comes from the options because today's and tomorrow's streak reminders may both be
    // pending and need different ids.
    id = o.id;
    title = composed().getStreakReminderTitle(userName);
    body = texts().dailyLoggingReminderBody();
    logText = QStringLiteral("streak");
    // A streak reminder fires once, so each further one has to be scheduled by a rebuild.
    repeat = false;
    fillCommon(*this, "/note", 1, o.hours, o.minutes, o.scheduledDate);
}

ThemesReminder::ThemesReminder(const QString& userName, const Options& o) {
    // A fixed id, as for the backup reminder's 40; both differ from the four ids the daily
    // scheduler cancels, so its rebuilds leave them alone.
    id = 20;
    title = composed().getThemeReminderTitle(userName);
    body = texts().themeReminderBody();
    logText = QStringLiteral("themes");
    repeat = false;
    // Only the hour is taken from the options: hour 9 means 9:00, dated from the current moment.
    fillCommon(*this, "/themes", 0, o.hours, 0, std::nullopt);
}

BackupReminder::BackupReminder(const Options& o) {
    id = 40;
    title = texts().backupReminderGoogleDriveNotificationTitle();
    body = texts().backupReminderNotificationBody();
    logText = QStringLiteral("backup");
    repeat = true;
    // Here the period comes from the options, while the daily reminder fixes it at 1.
    repeatPeriod = o.repeatPeriod;
    fillCommon(*this, "/backup_screen", 1, o.hours, o.minutes, o.scheduledDate);
}

} // namespace diary
