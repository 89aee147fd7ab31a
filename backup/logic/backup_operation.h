#pragma once
#include <backup/logic/base/backup_process_state.h>

#include <exception>
#include <optional>

namespace backup {

// One run of a cloud action and the mapping of its failure to a state.
class BackupOperation {
public:
    // The state a failure ends in: offline wins over every cause, then a stop request,
    // then the container's codes. None: an unknown failure, reported and passed on.
    static std::optional<BackupProcessState> stateForFailure(const std::exception_ptr& error, bool offline);
};

} // namespace backup
