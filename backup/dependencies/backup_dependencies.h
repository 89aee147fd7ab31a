#pragma once
#include <QString>
#include <memory>

namespace backup {

// What the backup engine needs of the app, handed over once at start-up.
class BackupDependencies {
public:
    virtual ~BackupDependencies() = default;

    virtual QString mainRoute() const = 0;

    // Stores the app's object; a second call throws "Dependencies had been already initialized".
    static void setDependencies(std::shared_ptr<BackupDependencies> dependencies);
    static BackupDependencies& get();
    static bool isSet();
    static void resetForTests();
};

} // namespace backup
