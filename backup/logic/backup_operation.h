#pragma once
#include <backup/logic/base/backup_process_state.h>

#include <QCoroTask>
#include <async/errors.h>
#include <exception>
#include <functional>
#include <optional>

namespace backup {

// An operation failed for a reason no state stands for; carries the error's text and stack.
class BackupUnknownError : public platform::Exception {
public:
    using Exception::Exception;
};

// One run of a cloud action: moves the shared state, maps a failure to a state, and on
// success runs the follow-up and then records the sync time. Built, performed once, dropped.
class BackupOperation {
public:
    std::function<QCoro::Task<BackupProcessState>()> action;
    std::function<void()> onStateChanged;
    bool shouldUpdateLastSyncTime = false;
    std::function<QCoro::Task<void>()> onSuccess;

    // Fails with BackupUnknownError after reporting an unknown failure.
    QCoro::Task<void> perform();

    // The state a failure ends in: offline wins over every cause, then a stop request,
    // then the container's codes. None: an unknown failure, reported and passed on.
    static std::optional<BackupProcessState> stateForFailure(const std::exception_ptr& error, bool offline);
};

} // namespace backup
