/*
 * Drives two debug screens. The first opens the backup package's dialogs and toasts directly,
 * mostly by spawning a coroutine per tap, with texts taken from the package's own strings. The
 * second works on a list of log paths that fetchLogFiles() reads from the logger's folder;
 * sharing, copying and deleting accept only paths in that list, and deletions are followed by a
 * new fetch. The file currently being written is recognised by comparing absolute paths, so both
 * sides must be built the same way.
 */
#include "backup_debug_screen_controller.h"

#include "common/diary_toast.h"
#include "widgets/dialogs/diary_dialogs.h"
#include "util/logger.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJSEngine>
#include <QUrl>
#include <async/errors.h>
#include <async/spawn.h>
#include <backup/dependencies/backup_dependencies.h>
#include <backup/dependencies/backup_operation_logger.h>
#include <backup/logic/backup_model.h>
#include <backup/ui/dialogs/backup_dialogs.h>
#include <backup/ui/screens/backup_flows.h>
#include <locator/service_locator.h>
#include <theme_provider.h>
#include "models/model_scope.h"
#include <backup/ui/model/auto_backup_model.h>
#include <backup/ui/model/backup_reminder_model.h>

namespace diary {

namespace {

backup::BackupDependencies& dependencies()
{
    return backup::BackupDependencies::get();
}

// Collects the models the restore dialog needs, or an empty set when the scope has no BackupModel.
// Only that one is checked, so the other two have to be registered together with it.
backup::BackupModels providedBackupModels()
{
    auto scope = platform::ServiceLocator::instance().get<ModelScope>();
    if (!scope->has<backup::BackupModel>())
        return {};
    return {scope->get<backup::BackupModel>(), scope->get<backup::AutoBackupModel>(),
            scope->get<backup::BackupReminderModel>()};
}

// Owns `state` from here on: the dialog reads it while open, so it is released only after the
// await returns.
QCoro::Task<void> showUntilClosed(backup::LoadStateDialogState* state)
{
    QVariantMap properties{{QStringLiteral("dialogState"), QVariant::fromValue<QObject*>(state)}};
    co_await backup::showBackupDialog(backup::BackupDialogUrls::loadStateDialog(), properties);
    state->deleteLater();
}

// A progress or result dialog over its own state: only its button closes it.
void showLoadDialog(const QString& text, backup::BackupProcessState state)
{
    backup::LoadStateDialogState::Options options;
    options.text = text;
    options.cancelAction = [] { backup::closeProgressDialog(); };
    options.errorAction = [](backup::BackupProcessState) {};
    options.successLayout = true;
    auto* dialogState = new backup::LoadStateDialogState(std::move(options), state);
    // The object has no parent and is handed to QML, so ownership is fixed to C++; otherwise the
    // engine's garbage collector could delete it while showUntilClosed() still holds the pointer.
    QJSEngine::setObjectOwnership(dialogState, QJSEngine::CppOwnership);
    platform::spawn(showUntilClosed(dialogState));
}

QCoro::Task<void> showTimeToBackupDialog()
{
    const auto& s = dependencies().strings();
    QVariantMap properties;
    properties.insert(QStringLiteral("title"), s.backupDataDialogTitle());
    properties.insert(QStringLiteral("description"), s.backupDataDialogDescription());
    properties.insert(QStringLiteral("actionText"), s.backUpShort());
    co_await backup::showBackupDialog(backup::BackupDialogUrls::backupDataDialog(), properties);
}

QCoro::Task<void> failingAction()
{
    throw platform::Exception("debug exception sample");
    // Never reached, but it makes the function a coroutine: the exception is then kept in the task
    // and thrown where the task is awaited, not at the call.
    co_return;
}

} // namespace

BackupDebugScreenController::BackupDebugScreenController(QObject* parent)
    : QObject(parent)
{
    // The service is shared and may still be in use after the screen closes, so its callback holds
    // a QPointer and reports false once the controller is gone.
    QPointer<BackupDebugScreenController> self(this);
    m_restoreDialogService = std::make_shared<backup::RestoreDialogService>(
        providedBackupModels(), [self] { return !self.isNull(); });
}

BackupDebugScreenController::~BackupDebugScreenController() = default;

QStringList BackupDebugScreenController::progressTexts() const
{
    const auto& s = dependencies().strings();
    return {s.deletingBackup(), s.creatingBackup(), s.restoringData(), s.updating()};
}

// The order matters: showToast() takes an index into this list and treats the last entry as the
// failure.
QStringList BackupDebugScreenController::toastTexts() const
{
    const auto& s = dependencies().strings();
    return {s.loggedOutMessage(), s.welcomeBack(), s.backupsDeleted(), s.internetConnectionProblemsMessage()};
}

void BackupDebugScreenController::showProgress(const QString& text)
{
    showLoadDialog(text, backup::BackupProcessState::inProgress);
}

void BackupDebugScreenController::showSuccess()
{
    showLoadDialog(dependencies().strings().completedSuccessfully(), backup::BackupProcessState::success);
}

void BackupDebugScreenController::showTimeToBackup()
{
    platform::spawn(showTimeToBackupDialog());
}

void BackupDebugScreenController::showNoSpace()
{
    platform::spawn(backup::showBackupErrorNoSpaceDialog());
}

void BackupDebugScreenController::showConnectionOrPermission()
{
    platform::spawn(backup::showICloudConnectionOrPermissionDialog());
}

void BackupDebugScreenController::showAutoBackupError(int stateIndex)
{
    // An index that matches no state opens nothing.
    if (const auto state = backup::backupProcessStateAt(stateIndex))
        platform::spawn(backup::showAutoBackupErrorDialog(*state));
}

void BackupDebugScreenController::showBackupsNotAvailable()
{
    platform::spawn(backup::showBackupsNotAvailableDialog());
}

void BackupDebugScreenController::showBackupError()
{
    // The wrapper receives the function itself and runs it, so the sample exception goes through
    // the same handling as one from a real backup action.
    platform::spawn(backup::backupErrorWrapper(failingAction));
}

void BackupDebugScreenController::showRestoreReplace()
{
    // The dialog gets a default-constructed BackupInfo, not the data of an existing backup.
    platform::spawn(m_restoreDialogService->showRestoreDataDialog(backup::BackupInfo{}));
}

void BackupDebugScreenController::showRestoringFailed()
{
    platform::spawn(backup::showBackupRestoreErrorDialog());
}

void BackupDebugScreenController::showToast(int index)
{
    const QStringList texts = toastTexts();
    // With four texts, 0 to 3 are valid; -1 and 4 are ignored.
    if (index < 0 || index >= texts.size())
        return;
    const auto style = plinth::ThemeExtensions::plinthTheme().subtitle2SemiBold();
    if (index == texts.size() - 1)
        DiaryToast::showFailToast(texts[index], style);
    else
        DiaryToast::showSuccessToast(texts[index], std::nullopt, style);
}

// --- logs --------------------------------------------------------------------------------

LoggingDebugScreenController::LoggingDebugScreenController(QObject* parent)
    : QObject(parent)
{
    fetchLogFiles();
}

QString LoggingDebugScreenController::currentFile() const
{
    // The path is made absolute to match the entries of `m_files`; deleteFile() and askAndClear()
    // compare the two as plain strings. Without a log file the result is an empty string.
    const auto& file = LoggerFileManager::instance().file();
    return file ? QFileInfo(*file).absoluteFilePath() : QString();
}

bool LoggingDebugScreenController::hideMethodProperties() const
{
    return backup::BackupOperationLogger::hideMethodProperties();
}

void LoggingDebugScreenController::setHideMethodProperties(bool hide)
{
    // The value lives in the logger, not in this object. Returning early on an equal value keeps
    // the change signal for real changes.
    if (hide == hideMethodProperties())
        return;
    backup::BackupOperationLogger::setHideMethodProperties(hide);
    Q_EMIT hideMethodPropertiesChanged();
}

QString LoggingDebugScreenController::fileName(const QString& path) const
{
    return QFileInfo(path).fileName();
}

void LoggingDebugScreenController::fetchLogFiles()
{
    // Cleared first, so a missing folder gives an empty list and not the previous one.
    m_files.clear();
    if (const auto& folder = LoggerFileManager::instance().directory()) {
        for (const QFileInfo& info : QDir(*folder).entryInfoList(QDir::Files))
            m_files << info.absoluteFilePath();
        // Sorts by the text of the whole path, so "b.log" comes before "a.log" in the same folder.
        std::sort(m_files.begin(), m_files.end(), std::greater<QString>());
    }
    Q_EMIT filesChanged();
}

void LoggingDebugScreenController::share(const QString& path)
{
    if (m_files.contains(path))
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void LoggingDebugScreenController::copyToClipboard(const QString& path)
{
    if (!m_files.contains(path))
        return;
    QFile file(path);
    // An unreadable file ends here silently; the toast appears only after the text has reached the
    // clipboard.
    if (!file.open(QIODevice::ReadOnly))
        return;
    QGuiApplication::clipboard()->setText(QString::fromUtf8(file.readAll()));
    DiaryToast::showSuccessToast(QStringLiteral("Copied to clipboard"));
}

void LoggingDebugScreenController::deleteFile(const QString& path)
{
    // Only a listed file, and never the one this start writes.
    if (m_files.contains(path) && path != currentFile())
        QFile::remove(path);
    // Runs even when nothing was deleted, so the list also drops files that vanished in the
    // meantime.
    fetchLogFiles();
}

QCoro::Task<void> LoggingDebugScreenController::askAndClear(QPointer<LoggingDebugScreenController> self)
{
    TextDialogWithCancelActionOptions options;
    options.title = QStringLiteral("Are you sure?");
    options.actionText = QStringLiteral("Clear logs");
    options.actionType = QStringLiteral("negative");
    const auto confirmed = co_await showTextDialogWithCancelAction(std::move(options));
    // Stops if the screen was closed during the question, if the dialog gave no answer, or if the
    // answer was no.
    if (!self || !confirmed || !*confirmed)
        co_return;
    const QString current = self->currentFile();
    // Removes files from disk only and leaves `m_files` unchanged during the loop; the fetch
    // afterwards rebuilds it.
    for (const QString& path : self->m_files)
        if (path != current)
            QFile::remove(path);
    self->fetchLogFiles();
}

void LoggingDebugScreenController::clearTapped()
{
    platform::spawn(askAndClear(this));
}

} // namespace diary

#include "moc_backup_debug_screen_controller.cpp"
