#pragma once
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <memory>

namespace backup {
class RestoreDialogService;
}

namespace diary {

// "/backup_debug": every dialog and toast of the backup package on demand, without running
// a backup (only the restore dialog's confirmation goes on into a real restore).
class BackupDebugScreenController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The rows' texts in the app's language: "Deleting backup", "Creating a backup",
    // "Restoring data", "Updating", then the four toasts.
    Q_PROPERTY(QStringList progressTexts READ progressTexts CONSTANT)
    Q_PROPERTY(QStringList toastTexts READ toastTexts CONSTANT)
public:
    explicit BackupDebugScreenController(QObject* parent = nullptr);
    ~BackupDebugScreenController() override;

    QStringList progressTexts() const;
    QStringList toastTexts() const;

    Q_INVOKABLE void showProgress(const QString& text);
    Q_INVOKABLE void showSuccess();
    Q_INVOKABLE void showTimeToBackup();
    Q_INVOKABLE void showNoSpace();
    Q_INVOKABLE void showConnectionOrPermission();
    // The automatic backup's error dialog for the state of that index.
    Q_INVOKABLE void showAutoBackupError(int stateIndex);
    Q_INVOKABLE void showBackupsNotAvailable();
    Q_INVOKABLE void showBackupError();
    Q_INVOKABLE void showRestoreReplace();
    Q_INVOKABLE void showRestoringFailed();
    // The last toast row (index 3) is a failure toast, the others success toasts.
    Q_INVOKABLE void showToast(int index);

private:
    std::shared_ptr<backup::RestoreDialogService> m_restoreDialogService;
};

// "/logging_debug": the log files of this and earlier starts.
class LoggingDebugScreenController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList files READ files NOTIFY filesChanged)
    Q_PROPERTY(QString currentFile READ currentFile CONSTANT)
    Q_PROPERTY(bool hideMethodProperties READ hideMethodProperties WRITE setHideMethodProperties NOTIFY
                   hideMethodPropertiesChanged)
public:
    explicit LoggingDebugScreenController(QObject* parent = nullptr);

    // Full paths, in descending order of their text.
    QStringList files() const { return m_files; }
    QString currentFile() const;
    bool hideMethodProperties() const;
    void setHideMethodProperties(bool hide);

    Q_INVOKABLE QString fileName(const QString& path) const;
    Q_INVOKABLE void share(const QString& path);
    Q_INVOKABLE void copyToClipboard(const QString& path);
    Q_INVOKABLE void deleteFile(const QString& path);
    // Asks first; then deletes every file but the current one.
    Q_INVOKABLE void clearTapped();
    Q_INVOKABLE void fetchLogFiles();

Q_SIGNALS:
    void filesChanged();
    void hideMethodPropertiesChanged();

private:
    static QCoro::Task<void> askAndClear(QPointer<LoggingDebugScreenController> self);
    QStringList m_files;
};

} // namespace diary
