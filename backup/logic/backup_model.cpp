#include "backup_model.h"

#include <backup/dependencies/backup_dependencies.h>
#include <backup/logic/backup_operation.h>
#include <backup/logic/base/backup_fields.h>
#include <backup/logic/base/cloud_storage.h>
#include <backup/logic/base/heap_release.h>
#include <backup/logic/interruption_controller.h>
#include <backup/logic/folder/account_fields.h>
#include <backup/logic/folder/auth_observer.h>
#include <backup/ui/model/auto_backup_model.h>

#include <QPointer>
#include <async/spawn.h>
#include <locator/service_locator.h>
#include <time/clock.h>

namespace backup {

BackupModel::BackupModel(QObject* parent)
    : QObject(parent) {
    auto& r = BackupDependencies::registry();
    m_storage = r.get<CloudStorage>();
    m_authObserver = r.get<AuthObserver>();
    m_backupInfoList = r.get<CachedBackupInfoListField>();
    m_activeField = r.get<BackupActiveField>();
    m_processState = r.get<BackupProcessStateField>();
    m_lastSyncTime = r.get<BackupLastSyncTimeField>();
    m_autoBackupError = r.get<AutoBackupErrorField>();
    m_emailField = r.get<BackupEmailField>();
    m_interruption = r.get<InterruptionController>();
    connect(&m_storage->imageDownloadingStatesValueNotifier(), &ImageDownloadingStates::photosMissing, this,
            [this](QList<MissingPhoto> missing) {
                if (showPhotosNotRestoredDialog)
                    showPhotosNotRestoredDialog(std::move(missing));
            });
}

BackupModel::~BackupModel() = default;

BackupProcessState BackupModel::processState() const {
    return m_processState->value();
}

const std::vector<BackupInfo>& BackupModel::cachedBackupInfoList() const {
    return m_backupInfoList->value();
}

std::optional<QDateTime> BackupModel::lastSyncTime() const {
    return m_lastSyncTime->value();
}

ImageDownloadingStates& BackupModel::imageDownloadingStatesValueNotifier() const {
    return m_storage->imageDownloadingStatesValueNotifier();
}

QCoro::Task<void> BackupModel::init() {
    QPointer<BackupModel> self(this);
    m_interruption->addCallback([self] {
        if (self)
            self->onInterrupted();
    });
    platform::spawn(m_storage->registerListeners());
    co_await m_activeField->init();
    m_backupInfoList->loadFromPreferences();
    co_await m_emailField->init();
    m_lastSyncTime->loadFromPreferences();
    if (co_await BackupDependencies::get().internetConnection().isConnected())
        m_authObserver->signIn();
}

QCoro::Task<void> BackupModel::perform(BackupOperation operation) {
    ++m_running;
    std::exception_ptr failure;
    try {
        co_await operation.perform();
    } catch (...) {
        failure = std::current_exception();
    }
    // A stop asked for while this ran but never reached a cloud call ends here with it.
    if (--m_running == 0 && m_interruption->isEnabled())
        m_interruption->clearRequest();
    // An operation that a stop ended only after the interruption's own reset (a hung cloud
    // call) would leave `interrupted` for good, and every later tap would find it busy. (A reset
    // still to come from the interruption itself is not scheduled again.)
    if (processState() == BackupProcessState::interrupted)
        onInterrupted();
    if (failure)
        std::rethrow_exception(failure);
}

namespace {
// The entries the backup just made leaves out, named in the log; empty when none.
QString entriesLeftOut() {
    QString leftOut = BackupDependencies::get().itemProvider().leftOut();
    if (!leftOut.isEmpty())
        qWarning("The backup leaves out entries that could not be read: %s", qPrintable(leftOut));
    return leftOut;
}
} // namespace

QCoro::Task<void> BackupModel::backupData() {
    BackupOperation op;
    op.action = [storage = m_storage] { return storage->sendDataToCloud(); };
    op.onStateChanged = [this] { notify(); };
    op.shouldUpdateLastSyncTime = true;
    op.onSuccess = [this, field = m_autoBackupError]() -> QCoro::Task<void> {
        co_await field->clear();
        if (const QString leftOut = entriesLeftOut(); !leftOut.isEmpty() && showEntriesNotBackedUpDialog)
            showEntriesNotBackedUpDialog(leftOut);
    };
    return perform(std::move(op));
}

QCoro::Task<void> BackupModel::applyItems(std::shared_ptr<BackupItemList> items, BackupAction action,
                                          int stopsAtStart) {
    // Cancelled while the backup was read: the diary stays as it is, also when the stop could
    // not interrupt the cloud calls (after "Delete data from phone").
    if (m_stopRequests != stopsAtStart)
        throw InterruptedException();
    m_applyingRestore = true;
    // The read items go with the apply call: nothing keeps a second diary once it ends.
    BackupItemList read = std::exchange(*items, {});
    std::exception_ptr failure;
    try {
        co_await BackupDependencies::get().itemProvider().onCloudItemsLoaded(std::move(read), action);
    } catch (...) {
        failure = std::current_exception();
    }
    releaseFreedHeap();
    m_applyingRestore = false;
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<void> BackupModel::restoreData(BackupInfo info) {
    auto items = std::make_shared<BackupItemList>();
    BackupOperation op;
    op.action = [storage = m_storage, info, items] {
        return storage->getDataFromCloud(
            info, [items](BackupItemList read) { items->insert(items->end(), read.begin(), read.end()); });
    };
    op.onStateChanged = [this] { notify(); };
    op.shouldUpdateLastSyncTime = true;
    op.onSuccess = [this, items, stops = m_stopRequests] {
        return applyItems(items, BackupAction::restoreData, stops);
    };
    return perform(std::move(op));
}

QCoro::Task<BackupProcessState> BackupModel::configureAction(std::shared_ptr<BackupItemList> items) {
    co_await m_storage->updateBackupInfoList();
    if (m_backupInfoList->value().empty())
        co_return co_await m_storage->sendDataToCloud();
    const BackupInfo newest = m_backupInfoList->value().front();
    // Called apart from its co_await: GCC 12 can destroy a temporary of a co_await
    // expression twice, here the callback and the list it holds.
    QCoro::Task<BackupProcessState> reading = m_storage->getDataFromCloud(
        newest, [items](BackupItemList read) { items->insert(items->end(), read.begin(), read.end()); });
    co_return co_await std::move(reading);
}

QCoro::Task<void> BackupModel::configureBackup() {
    auto items = std::make_shared<BackupItemList>();
    BackupOperation op;
    op.action = [this, items] { return configureAction(items); };
    op.onStateChanged = [this] { notify(); };
    op.shouldUpdateLastSyncTime = true;
    op.onSuccess = [this, items, stops = m_stopRequests] {
        return applyItems(items, BackupAction::configureBackup, stops);
    };
    return perform(std::move(op));
}

QCoro::Task<void> BackupModel::updateBackupInfoList() {
    BackupOperation op;
    op.action = [storage = m_storage] { return storage->updateBackupInfoList(); };
    op.onStateChanged = [this] { notify(); };
    return perform(std::move(op));
}

QCoro::Task<void> BackupModel::deleteBackupDataAndSignOut() {
    BackupOperation op;
    op.action = [storage = m_storage] { return storage->deleteAllDataFromCloud(); };
    op.onStateChanged = [this] { notify(); };
    op.onSuccess = [this] { return clearBackupLocalData(); };
    return perform(std::move(op));
}

QCoro::Task<void> BackupModel::clearBackupLocalData() {
    co_await m_authObserver->signOut();
    co_await m_emailField->clear();
    co_await m_lastSyncTime->clear();
    co_await m_autoBackupError->clear();
    m_processState->setValue(BackupProcessState::success);
    notify();
}

QCoro::Task<void> BackupModel::stopAllOperations() {
    if (m_applyingRestore)
        co_return; // the diary is being replaced: too late to cancel
    ++m_stopRequests;
    co_await m_storage->stopAllOperations();
    if (m_running == 0)
        m_interruption->clearRequest(); // nothing to stop: the request must not outlive this moment
    m_processState->setValue(BackupProcessState::success);
}

void BackupModel::onDeleteDataFromPhone() {
    platform::spawn(m_authObserver->signOut());
    platform::spawn(m_storage->stopAllOperations());
    m_interruption->disable();
}

void BackupModel::resolveError() {
    m_processState->setValue(BackupProcessState::success);
}

void BackupModel::onInterrupted() {
    // One reset for one stop: a second one could land on the next operation's state.
    if (m_resetScheduled)
        return;
    m_resetScheduled = true;
    QPointer<BackupModel> self(this);
    platform::TimerSource::current().singleShot(std::chrono::milliseconds(50), this, [self] {
        if (!self)
            return;
        self->m_resetScheduled = false;
        self->m_processState->setValue(BackupProcessState::success);
    });
}

bool BackupModel::wasBackupToday() const {
    const auto& last = m_lastSyncTime->value();
    return last &&
           last->toLocalTime().date() == BackupDependencies::get().clock()->now().toLocalTime().date();
}

QCoro::Task<void> BackupModel::initAutoBackup(const AutoBackupModel& autoBackup) {
    if (!autoBackup.isAutoBackupEnabled() || wasBackupToday())
        co_return;
    m_autoBackupError->loadFromPreferences();
    // Awaited into a named value: GCC 12.2 lays out the frame of a coroutine with no local of its
    // own and a co_await in an if wrongly, and resuming it jumps to garbage (GCC PR 106188).
    const bool connected = co_await BackupDependencies::get().internetConnection().isConnected();
    if (connected) {
        platform::spawn(autoBackupData());
    } else {
        m_processState->setValue(BackupProcessState::errorNoInternet);
        notify();
        handleAutoBackupError();
    }
}

QCoro::Task<void> BackupModel::autoBackupData() {
    if (processState() != BackupProcessState::success)
        co_await stopAllOperations();
    BackupOperation op;
    op.action = [storage = m_storage] { return storage->sendDataToCloud(); };
    op.onStateChanged = [this] {
        notify();
        if (isError(processState()))
            handleAutoBackupError();
    };
    op.shouldUpdateLastSyncTime = true;
    op.onSuccess = [field = m_autoBackupError]() -> QCoro::Task<void> {
        co_await field->clear();
        entriesLeftOut(); // a backup nobody watched: the log names them, the next start tells
    };
    co_await perform(std::move(op));
}

void BackupModel::handleAutoBackupError() {
    const BackupProcessState state = processState();
    if (m_autoBackupError->value() == state) {
        // The same failure as last time: now it is shown.
        if (showAutoBackupErrorDialog)
            showAutoBackupErrorDialog(state);
    } else {
        platform::spawn(m_autoBackupError->update(state));
    }
}

} // namespace backup

#include "moc_backup_model.cpp"
