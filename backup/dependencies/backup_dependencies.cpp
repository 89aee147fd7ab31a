#include "backup_dependencies.h"

#include <async/errors.h>

namespace backup {
namespace {
std::shared_ptr<BackupDependencies>& slot()
{
    static std::shared_ptr<BackupDependencies> dependencies;
    return dependencies;
}

class AlreadyInitialized : public platform::Exception {
public:
    AlreadyInitialized()
        : Exception("Dependencies had been already initialized")
    {
    }
};
} // namespace

void BackupDependencies::setDependencies(std::shared_ptr<BackupDependencies> dependencies)
{
    if (slot())
        throw AlreadyInitialized();
    slot() = std::move(dependencies);
}

BackupDependencies& BackupDependencies::get() { return *slot(); }

bool BackupDependencies::isSet() { return slot() != nullptr; }

void BackupDependencies::resetForTests() { slot().reset(); }

} // namespace backup
