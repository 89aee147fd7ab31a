#pragma once
#include <QColor>
#include <QCoroTask>
#include <QTime>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <vector>

// The interfaces the app implements for the backup engine.
namespace backup {

// One item of a backup (an entry of the diary). Items do not change once made: the entries
// file is written from them on a worker thread.
class BackupItem {
public:
    virtual ~BackupItem() = default;
    // One element of the entries file. Called on a worker thread.
    virtual nlohmann::ordered_json toMap() const = 0;
    // The photo file names the item refers to.
    virtual QStringList imageNameList() const = 0;
};

using BackupItemPtr = std::shared_ptr<const BackupItem>;
using BackupItemList = std::vector<BackupItemPtr>;

// How restored items are applied.
enum class BackupAction { restoreData, configureBackup };

class BackupItemBuilder {
public:
    virtual ~BackupItemBuilder() = default;
    // Throws when a required key is missing or of another kind.
    virtual BackupItemPtr fromMap(const nlohmann::ordered_json& map) const = 0;
    // Whether `fromMap` may run on several threads at once: a long entries file is then
    // decoded in parts side by side.
    virtual bool buildsOnAnyThread() const { return false; }
};

class BackupItemProvider {
public:
    virtual ~BackupItemProvider() = default;
    virtual BackupItemList items() const = 0;
    // The entries `items` cannot give (stored ones that could not be read): how many and the
    // first few ids, without their text; empty when it gives every one.
    virtual QString leftOut() const { return {}; }
    virtual int dataVersion() const = 0;
    virtual QCoro::Task<void> onCloudItemsLoaded(BackupItemList items, BackupAction action) = 0;
};

class BackupAnalytics {
public:
    virtual ~BackupAnalytics() = default;
    // Reports a caught failure that is passed on (as BackupUnknownError) to what tells the
    // user: it shows no message of its own. Never throws.
    virtual void logException(std::exception_ptr error, const QString& stack) = 0;

    // The engine's usage events; each is sent without waiting.
    virtual void timeToBackupShow() = 0;
    virtual void timeToBackupCancel() = 0;
    virtual void timeToBackupConfirm() = 0;
    virtual void createDialogShow(const QString& from) = 0;
    virtual void backupCreateDialogCancel(const QString& from) = 0;
    virtual void processingErrorAppeared(const QString& error) = 0;
    virtual void backupProcessingErrorRetry() = 0;
    virtual void backupProcessingErrorReport() = 0;
    virtual void restoreDialogShow() = 0;
    virtual void restoreDialogCancel(const QString& from) = 0;
    virtual void backupRestoreDataCancel() = 0;
    virtual void backupRestoreDataReplace() = 0;
    virtual void backupRestoreDataRestore() = 0;
    virtual void successDialogOk(const QString& from) = 0;
    virtual void backupNowClick() = 0;
    virtual void autoBackupClick(bool enabled) = 0;
    virtual void reminderClick() = 0;
    virtual void restoreClick() = 0;
    virtual void restoreListItemClick() = 0;
    virtual void reminderChange(bool enabled) = 0;
    virtual void reminderTimeSet() = 0;
    virtual void reminderPeriodSet() = 0;
    virtual void reminderClose(bool enabled, int period) = 0;
};

class InternetConnection {
public:
    virtual ~InternetConnection() = default;
    virtual QCoro::Task<bool> isConnected() = 0;
    QCoro::Task<bool> isDisconnected();
};

class MediaHelper {
public:
    virtual ~MediaHelper() = default;
    // The local path of a photo; the file need not exist.
    virtual QString getFileFromImage(const QString& name) const = 0;
    // Completes with the thumbnail's path, or none when it could not be made.
    virtual QCoro::Task<std::optional<QString>> onMediaFileReceived(QString path) = 0;
};

class BackupNotifications {
public:
    virtual ~BackupNotifications() = default;
    // No start date: the reminder starts from now.
    virtual void scheduleReminder(int hours, int minutes, int repeatPeriodInDays,
                                  std::optional<QDateTime> scheduledDate) = 0;
    virtual QCoro::Task<void> cancel() = 0;
};

// The texts the engine shows, each the app's text of the same key in the current language.
#define BACKUP_TEXT_KEYS(X) \
    X(backUpShort) \
    X(backUpLong) \
    X(backupDataDialogTitle) \
    X(internetConnectionProblemsMessage) \
    X(creatingBackup) \
    X(backupsDeleted) \
    X(backupsNotAvailable) \
    X(noFreeSpaceOnGoogleDrive) \
    X(noFreeSpaceOnGoogleDriveDescription) \
    X(retry) \
    X(report) \
    X(backupError) \
    X(backupErrorDescription) \
    X(restoringData) \
    X(backupReminder) \
    X(period) \
    X(time) \
    X(restoreData) \
    X(backupReminderDescriptionOffState) \
    X(autoBackupTitle) \
    X(autoBackupDescription) \
    X(backupAndRestoreData) \
    X(megabyte) \
    X(kilobyte) \
    X(today) \
    X(restore) \
    X(restoreDataDialogDescription) \
    X(restoreError) \
    X(restoreErrorDescription) \
    X(replace) \
    X(replaceEntries) \
    X(replaceDataDialogDescription) \
    X(welcomeBack) \
    X(loggedOutMessage) \
    X(deletingBackup) \
    X(completedSuccessfully) \
    X(notNow) \
    X(gotIt) \
    X(backupICloudIsNotAvailableTitle) \
    X(backupICloudIsNotAvailableDescription) \
    X(autoBackupErrorDialogTitle) \
    X(autoBackupErrorDialogDescriptionICloudError) \
    X(autoBackupErrorDialogDescriptionNoInternet) \
    X(backupICloudGoToIPhoneSettings) \
    X(backupICloudTapOnYourNameItem) \
    X(backupICloudIsChooseICloudDrive) \
    X(backupICloudIsSwitchOnICloudDrive) \
    X(cancel) \
    X(lastSync) \
    X(iCloudBackupDescription) \
    X(backupToICloud) \
    X(updating) \
    X(exceptionMessage) \
    X(diskFull) \
    X(diskFullIn) \
    X(photosNotRestoredTitle) \
    X(photosNotRestoredDescription) \
    X(photoNameNotUsable) \
    X(entriesNotBackedUpTitle) \
    X(entriesNotBackedUpDescription)

class BackupLocalizationStrings {
public:
    virtual ~BackupLocalizationStrings() = default;
#define BACKUP_TEXT_GETTER(key) virtual QString key() const = 0;
    BACKUP_TEXT_KEYS(BACKUP_TEXT_GETTER)
#undef BACKUP_TEXT_GETTER
    // The hand-written texts of the current language.
    virtual QString backupDataDialogDescription() const = 0;
    virtual QString autoBackupErrorDialogDescriptionNoSpace() const = 0;
    virtual QString ok() const = 0;
    virtual QString daysPlural(int count) const = 0;
    virtual QString entriesAndSize(int count, const QString& size) const = 0;
    virtual QString getBackupReminderDescriptionOnState(int period, const QString& time) const = 0;
    virtual QString languageCode() const = 0;
    // The text of a key of BACKUP_TEXT_KEYS by name ("" for any other name), for the views.
    QString text(const QString& key) const;
};

// The colours the backup views draw with, from the app's kit theme.
struct BackupColors {
    QColor primary;
    QColor backgroundNegative;
    QColor backgroundFloor2;
    QColor scrim;
    QColor textPrimary;
    QColor textSecondary;
};

// A text style of the app's kit.
struct BackupTextStyle {
    QString fontFamily;
    qreal fontSize = 0;
    int fontWeight = 400;
    QColor color;
};

class BackupTheme {
public:
    virtual ~BackupTheme() = default;
    virtual BackupColors colors() const = 0;
    virtual BackupTextStyle getSubtitle1() const = 0;
    virtual BackupTextStyle getH5SemiBold() const = 0;
    virtual BackupTextStyle getBody1() const = 0;
    virtual BackupTextStyle getSubtitle2SemiBold() const = 0;
};

// The engine's one toast: a failure toast in the app's toast layer.
class BackupToast {
public:
    virtual ~BackupToast() = default;
    virtual void showFailToast(const QString& message, const BackupTextStyle& style) = 0;
};

// Shows the engine's views with the app's navigator and shared views.
class BackupWidgets {
public:
    virtual ~BackupWidgets() = default;
    // A dialog (a QML file of the engine) over the app's pages with the kit's scrim as the
    // barrier; completes with the value it closed with, none without one.
    virtual QCoro::Task<std::optional<QVariant>> showDialog(QUrl dialog, QVariantMap properties,
                                                            bool barrierDismissible) = 0;
    // Closes the topmost dialog (the progress dialog when it is on top), never a page.
    virtual void closeTopDialog(QVariant result = {}) = 0;
    // Closes the dialog shown as route `routeId`, whatever opened above it meanwhile.
    virtual void closeDialog(int routeId, QVariant result) {
        (void)routeId;
        closeTopDialog(std::move(result));
    }
    // The app's button component (a QML file with `text`, `positive` and a `tapped` signal).
    virtual QUrl buttonComponent() const = 0;
    // How a time of day reads in the current language (9:05 PM or 21:05).
    virtual QString toHoursAndMinutes(const QTime& time) const = 0;
    // A backup's or the last sync's date and time: "d MMM, y, hh:mm a" on the 12-hour clock,
    // else "d MMM, y, HH:mm", in the current language.
    virtual QString toDateAndTime(const QDateTime& dateTime) const = 0;

    // The app's navigator, for the engine's screens.
    virtual void pushNamed(const QString& route) = 0;
    virtual void pushReplacementNamed(const QString& route) = 0;
    virtual bool canPop() const = 0;
    virtual void pop() = 0;
    // Makes `action` the back action of the page on top: its back icon and the system back.
    virtual void setTopPageBackAction(std::function<void()> action) { (void)action; }
};

} // namespace backup
