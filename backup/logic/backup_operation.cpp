/*
 * Runs one cloud action and turns its outcome into a value of the shared process state field.
 * perform() awaits the action and, on success, the follow-up; an exception from either is sorted
 * first as a full disk, then by connection and exception type. Only what stays unmatched is logged
 * and thrown on as BackupUnknownError, so callers see the other failures through the state alone.
 */
#include "backup_operation.h"

#include <backup/dependencies/backup_dependencies.h>
#include <backup/logic/base/backup_fields.h>
#include <backup/logic/base/no_space_error.h>
#include <backup/logic/interruption_controller.h>

#include <async/spawn.h>
#include <locator/service_locator.h>

#include <channels/method_codec.h>

namespace backup {

std::optional<BackupProcessState> BackupOperation::stateForFailure(const std::exception_ptr& error,
                                                                   bool offline) {
    if (offline)
        return BackupProcessState::errorNoInternet;
    try {
        // Rethrowing is how an exception_ptr is examined by type, so the error must not be null.
        std::rethrow_exception(error);
    } catch (const InterruptedException&) {
        return BackupProcessState::interrupted;
    } catch (const platform::PlatformException& e) {
        if (e.code == QLatin1String("E_CTR"))
            return BackupProcessState::errorICloudConnectionOrPermission;
        if (e.code == QLatin1String("E_FNF"))
            return BackupProcessState::errorFileNotFound;
        // Other platform codes get no state, which sends perform() down its unknown-failure path.
        return std::nullopt;
    } catch (...) {
        return std::nullopt;
    }
}

namespace {
std::string stackOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const platform::Exception& e) {
        return e.stackTrace();
    } catch (...) {
        return platform::currentStackTrace();
    }
}
} // namespace

QCoro::Task<void> BackupOperation::perform() {
    auto& registry = BackupDependencies::registry();
    auto stateField = registry.get<BackupProcessStateField>();
    auto lastSync = registry.get<BackupLastSyncTimeField>();
    // An unset callback becomes a no-op, because calling an empty std::function throws.
    const std::function<void()> notify = onStateChanged ? onStateChanged : std::function<void()>([] {});

    // Another operation running, or an unresolved error: the state stays, the action runs.
    if (stateField->value() == BackupProcessState::success) {
        stateField->setValue(BackupProcessState::inProgress);
        notify();
    }
    // Carried out of the handler because C++ forbids co_await inside a catch block, and the
    // connection check below is awaited.
    std::exception_ptr failure;
    try {
        const BackupProcessState state = co_await action();
        // Listeners are told only after the follow-up, though the field already reads success
        // while it runs. If the follow-up throws, the failure path overwrites this value.
        stateField->setValue(state);
        if (state == BackupProcessState::success) {
            if (onSuccess)
                co_await onSuccess();
            // Only once the follow-up (a restore's replace or merge) has succeeded.
            if (shouldUpdateLastSyncTime)
                platform::spawn(lastSync->update());
        }
        notify();
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    // A full disk is named whatever the connection.
    if (const auto folder = noSpaceFolder(failure)) {
        // The folder is kept with the state; the other setValue calls here reset it to empty.
        stateField->setValue(BackupProcessState::errorNoSpace, *folder);
        notify();
        co_return;
    }
    auto& deps = BackupDependencies::get();
    const bool offline = co_await deps.internetConnection().isDisconnected();
    if (const auto state = stateForFailure(failure, offline)) {
        stateField->setValue(*state);
        notify();
        co_return;
    }
    const std::string stack = stackOf(failure);
    deps.analytics().logException(failure, QString::fromStdString(stack));
    stateField->setValue(BackupProcessState::errorUnknown);
    notify();
    throw BackupUnknownError(platform::describe(failure) + "\n\n" + stack);
}

} // namespace backup
