/*
 * Declares the diary's side of the backup engine's interfaces, through which the engine reaches
 * entries, images, reminders, analytics, texts, theme and navigation without knowing the app's
 * classes. The adapters for entries, reminders and analytics hold a function that gives their
 * service and call it at each use, so they can be built before that service exists. That function
 * must not be empty: it is called unchecked, and an empty std::function throws. The other adapters
 * keep no state, apart from the backup item, which owns its note.
 */
#pragma once
#include "repository/note.h"

#include <backup/dependencies/backup_adapters.h>

#include <QCborMap>
#include <functional>
#include <optional>

namespace diary {

class AnalyticsService;
class NotesModel;
class NotificationsPlugin;

// An entry as the backup engine sees it.
class DiaryBackupItem : public backup::BackupItem {
public:
    // Takes the note by value and moves it in: a caller can give its note away or keep a copy.
    explicit DiaryBackupItem(Note note)
        : m_note(std::move(note)) {}
    nlohmann::ordered_json toMap() const override;
    // Names, not paths; DiaryBackupMediaHelper::getFileFromImage gives the path for a name.
    QStringList imageNameList() const override { return m_note.imageNameList(); }
    // Refers into the item, so copy the note if it has to outlive it, as notesOf does.
    const Note& note() const { return m_note; }

private:
    Note m_note;
};

// Makes an item from its map and touches nothing else, which is what lets it answer true for any
// thread. Should Note::fromMap come to read shared state, that answer has to change with it.
class DiaryBackupItemBuilder : public backup::BackupItemBuilder {
public:
    backup::BackupItemPtr fromMap(const nlohmann::ordered_json& map) const override;
    bool buildsOnAnyThread() const override { return true; } // entries are made from the map alone
};

class DiaryBackupItemProvider : public backup::BackupItemProvider {
public:
    // `notes` gives the app's one entry model (looked up when first needed).
    explicit DiaryBackupItemProvider(std::function<NotesModel&()> notes)
        : m_notes(std::move(notes)) {}
    // Every entry: days in the index's order, each day's entries in their stored order.
    backup::BackupItemList items() const override;
    // The stored entries that could not be read, or not whole: "2 (#4, #5)".
    QString leftOut() const override;
    // A plain number, not derived from the fields of a note: changing what Note::toMap writes does
    // not change it.
    int dataVersion() const override { return 5; }
    // Restore replaces the diary, configure-backup merges into it.
    QCoro::Task<void> onCloudItemsLoaded(backup::BackupItemList items, backup::BackupAction action) override;

private:
    // Called anew at each use; the reference it gives is not kept.
    std::function<NotesModel&()> m_notes;
};

class DiaryBackupInternetConnection : public backup::InternetConnection {
public:
    QCoro::Task<bool> isConnected() override;
};

// Serves both directions: an image name becomes a path for a file going out, and a file that came
// in gets its thumbnail.
class DiaryBackupMediaHelper : public backup::MediaHelper {
public:
    QString getFileFromImage(const QString& name) const override;
    QCoro::Task<std::optional<QString>> onMediaFileReceived(QString path) override;
};

// Handles a single backup reminder, known by one fixed id.
class DiaryBackupNotifications : public backup::BackupNotifications {
public:
    explicit DiaryBackupNotifications(std::function<NotificationsPlugin&()> plugin)
        : m_plugin(std::move(plugin)) {}
    void scheduleReminder(int hours, int minutes, int repeatPeriodInDays,
                          std::optional<QDateTime> scheduledDate) override;
    // Gives its task to the caller, who can wait for the end; scheduleReminder gives nothing to
    // wait for.
    QCoro::Task<void> cancel() override;

private:
    std::function<NotificationsPlugin&()> m_plugin;
};

// The engine's events as the app's analytics events, sent without waiting.
class DiaryBackupAnalytics : public backup::BackupAnalytics {
public:
    explicit DiaryBackupAnalytics(std::function<AnalyticsService&()> analytics)
        : m_analytics(std::move(analytics)) {}
    void logException(std::exception_ptr error, const QString& stack) override;
    void timeToBackupShow() override;
    void timeToBackupCancel() override;
    void timeToBackupConfirm() override;
    void backupProcessingErrorRetry() override;
    void backupProcessingErrorReport() override;
    void restoreDialogShow() override;
    void backupRestoreDataCancel() override;
    void backupRestoreDataReplace() override;
    void backupRestoreDataRestore() override;
    void backupNowClick() override;
    void reminderClick() override;
    void restoreClick() override;
    void restoreListItemClick() override;
    void reminderTimeSet() override;
    void reminderPeriodSet() override;
    void createDialogShow(const QString& from) override;
    void backupCreateDialogCancel(const QString& from) override;
    void processingErrorAppeared(const QString& error) override;
    void restoreDialogCancel(const QString& from) override;
    void successDialogOk(const QString& from) override;
    void autoBackupClick(bool enabled) override;
    void reminderChange(bool enabled) override;
    void reminderClose(bool enabled, int period) override;

private:
    // Leave out `parameters` for an event that has none.
    void track(const QString& name, std::optional<QCborMap> parameters = std::nullopt);
    std::function<AnalyticsService&()> m_analytics;
};

// The texts of the current language.
class DiaryBackupStrings : public backup::BackupLocalizationStrings {
public:
// The same list of keys makes the declarations here and the bodies in the .cpp, so the two cannot
// drift apart. The macro is undefined right after use because the .cpp defines the same name with
// another body.
#define DIARY_BACKUP_TEXT(key) QString key() const override;
    BACKUP_TEXT_KEYS(DIARY_BACKUP_TEXT)
#undef DIARY_BACKUP_TEXT
    QString backupDataDialogDescription() const override;
    // The texts outside the key list, some of which take values to fill in, are declared by hand.
    QString autoBackupErrorDialogDescriptionNoSpace() const override;
    QString ok() const override;
    QString daysPlural(int count) const override;
    QString entriesAndSize(int count, const QString& size) const override;
    QString getBackupReminderDescriptionOnState(int period, const QString& time) const override;
    QString languageCode() const override;
};

// The kit theme in force.
class DiaryBackupTheme : public backup::BackupTheme {
public:
    backup::BackupColors colors() const override;
    backup::BackupTextStyle getSubtitle1() const override;
    backup::BackupTextStyle getH5SemiBold() const override;
    backup::BackupTextStyle getBody1() const override;
    backup::BackupTextStyle getSubtitle2SemiBold() const override;
};

// Turns the engine's text style back into a kit style before the app's toast shows it.
class DiaryBackupToast : public backup::BackupToast {
public:
    void showFailToast(const QString& message, const backup::BackupTextStyle& style) override;
};

// The app's navigator and shared views.
class DiaryBackupWidgets : public backup::BackupWidgets {
public:
    // Gives nullopt when the dialog closes without a result.
    QCoro::Task<std::optional<QVariant>> showDialog(QUrl dialog, QVariantMap properties,
                                                    bool barrierDismissible) override;
    void closeTopDialog(QVariant result) override;
    void closeDialog(int routeId, QVariant result) override;
    QUrl buttonComponent() const override;
    QString toHoursAndMinutes(const QTime& time) const override;
    // Shown in local time, whatever zone `dateTime` is in.
    QString toDateAndTime(const QDateTime& dateTime) const override;
    void pushNamed(const QString& route) override;
    void pushReplacementNamed(const QString& route) override;
    bool canPop() const override;
    void pop() override;
    // Applies to the page on top at the time of the call, not to one opened later.
    void setTopPageBackAction(std::function<void()> action) override;
};

// A time of day as the backup screens show it (9:05 PM on the 12-hour clock, else 21:05).
struct DateFormatter {
    static QString toHoursAndMinutes(const QTime& time);
};

} // namespace diary
