#include "app_data_reset.h"

#include "daily_reminders/daily_reminder_model.h"
#include "daily_reminders/daily_reminder_storage.h"
#include "daily_reminders/notifications_service.h"
#include "repository/notes_model.h"
#include "secure_access/secure_access_model.h"
#include "secure_access/secure_store.h"
#include "service/analytics_service.h"
#include "service/preferences_service.h"
#include "streak/streak_fields.h"
#include "models/model_scope.h"
#include "models/settings_model.h"
#include "util/image_helper.h"
#include "util/logger.h"

#include <QDir>
#include <QFile>
#include <async/spawn.h>
#include <backup/logic/backup_model.h>
#include <backup/ui/model/auto_backup_model.h>
#include <locator/service_locator.h>

namespace diary {

namespace {
template <typename T> T* provided(ModelScope& models)
{
    return models.has<T>() ? models.get<T>() : nullptr;
}
} // namespace

void clearLogFiles()
{
    const auto& manager = LoggerFileManager::instance();
    if (!manager.directory())
        return;
    const QString current = manager.file().value_or(QString());
    QDir dir(*manager.directory());
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files)) {
        if (info.absoluteFilePath() == QFileInfo(current).absoluteFilePath()) {
            // The logger keeps it open and appends; emptying it keeps this start's lines going.
            QFile(info.absoluteFilePath()).resize(0);
            continue;
        }
        QFile::remove(info.absoluteFilePath());
    }
}

ResetNotDoneError::ResetNotDoneError(std::exception_ptr cause)
    : Exception("The diary's entries could not be deleted: " + platform::describe(cause))
    , m_cause(std::move(cause))
{
}

QCoro::Task<void> resetAppData(ModelScope& models)
{
    auto& locator = platform::ServiceLocator::instance();
    auto* secure = provided<SecureAccessModel>(models);
    // A keyring that cannot drop the PIN now (locked, missing) stops the reset before anything
    // goes: the diary, its settings and its PIN stay as they were.
    if (secure)
        co_await secure->checkKeyringAnswers();
    // Nothing the engine still runs may write into the wiped diary or upload it.
    auto* backup = provided<backup::BackupModel>(models);
    if (backup) {
        co_await backup->stopAllOperations();
        backup->onDeleteDataFromPhone();
    }
    // The entries go first of what the user keeps (a full disk can refuse it, and then nothing
    // else has changed), and before their PIN: a reset stopped at any point leaves the old diary
    // behind its PIN or an empty one, never the old entries without it.
    std::exception_ptr notCleared;
    try {
        co_await NotesModel::instance().clearDatabase();
    } catch (...) {
        notCleared = std::current_exception();
    }
    if (notCleared)
        throw ResetNotDoneError(notCleared);
    // The photos go with their entries, before anything that waits: a stop later leaves none
    // of them behind.
    ImageHelper::deleteImageData();
    // The entries are gone: what is left goes as far as it can, the first failure told at the end.
    std::exception_ptr firstFailure;
    const auto keep = [&firstFailure](std::exception_ptr failure) {
        if (!firstFailure)
            firstFailure = std::move(failure);
    };
    // Cancelled before the preferences are emptied: the cancels' own writes go with them.
    try {
        auto cancelling = NotificationsService::resetAllRemindersAwaited(models);
        co_await std::move(cancelling);
    } catch (...) {
        keep(std::current_exception());
    }
    if (secure) {
        try {
            co_await secure->clear();
        } catch (const SecureStoreError&) {
            // The keyring stopped answering since the check: the empty diary keeps the old PIN,
            // which the lock screen still takes.
            platform::spawn(AnalyticsService::instance().logException(std::current_exception()));
        } catch (...) {
            keep(std::current_exception());
        }
    }
    try {
        co_await locator.get<PreferencesService>()->clear();
    } catch (...) {
        keep(std::current_exception());
    }
    if (auto* settings = provided<SettingsModel>(models)) {
        try {
            co_await settings->clear();
        } catch (...) {
            keep(std::current_exception());
        }
    }
    try {
        auto streak = locator.get<StreakActionsField>()->reset();
        co_await std::move(streak);
    } catch (...) {
        keep(std::current_exception());
    }
    if (backup) {
        try {
            auto local = backup->clearBackupLocalData();
            co_await std::move(local);
        } catch (...) {
            keep(std::current_exception());
        }
    }
    clearLogFiles();

    // The models that hold values in memory read the empty store again.
    if (auto* autoBackup = provided<backup::AutoBackupModel>(models)) {
        autoBackup->init();
        Q_EMIT autoBackup->changed();
    }
    if (locator.isRegistered<DailyReminderStorage>())
        locator.get<DailyReminderStorage>()->init();
    if (auto* daily = provided<DailyReminderModel>(models))
        Q_EMIT daily->changed();
    if (firstFailure)
        std::rethrow_exception(firstFailure);
}

} // namespace diary
