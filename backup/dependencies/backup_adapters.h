#pragma once
#include <QCoroTask>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <exception>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

// The interfaces the app implements for the backup engine.
namespace backup {

// One item of a backup (an entry of the diary).
class BackupItem {
public:
    virtual ~BackupItem() = default;
    // One element of the entries file.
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
};

class BackupItemProvider {
public:
    virtual ~BackupItemProvider() = default;
    virtual BackupItemList items() const = 0;
    virtual int dataVersion() const = 0;
    virtual QCoro::Task<void> onCloudItemsLoaded(BackupItemList items, BackupAction action) = 0;
};

class BackupAnalytics {
public:
    virtual ~BackupAnalytics() = default;
    // Reports a caught failure; never throws.
    virtual void logException(std::exception_ptr error, const QString& stack) = 0;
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

// The view-side adapters; the backup screens add their members.
class BackupLocalizationStrings {
public:
    virtual ~BackupLocalizationStrings() = default;
};

class BackupTheme {
public:
    virtual ~BackupTheme() = default;
};

class BackupToast {
public:
    virtual ~BackupToast() = default;
};

class BackupWidgets {
public:
    virtual ~BackupWidgets() = default;
};

} // namespace backup
