#include "backup_operation.h"

#include <backup/logic/interruption_controller.h>

#include <channels/method_codec.h>

namespace backup {

std::optional<BackupProcessState> BackupOperation::stateForFailure(const std::exception_ptr& error, bool offline)
{
    if (offline)
        return BackupProcessState::errorNoInternet;
    try {
        std::rethrow_exception(error);
    } catch (const InterruptedException&) {
        return BackupProcessState::interrupted;
    } catch (const platform::PlatformException& e) {
        if (e.code == QLatin1String("E_CTR"))
            return BackupProcessState::errorICloudConnectionOrPermission;
        if (e.code == QLatin1String("E_FNF"))
            return BackupProcessState::errorFileNotFound;
        return std::nullopt;
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace backup
