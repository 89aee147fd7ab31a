#pragma once
#include <backup/dependencies/backup_adapters.h>
#include <backup/dependencies/backup_operation_logger.h>

#include <QString>
#include <memory>

namespace platform {
class Clock;
class ServiceLocator;
namespace cloud {
class CloudContainer;
}
} // namespace platform

namespace backup {

// What the backup engine needs of the app, handed over once at start-up.
class BackupDependencies {
public:
    virtual ~BackupDependencies() = default;

    virtual QString mainRouteName() const = 0;
    // The earlier name, still read by the app's start-up test.
    QString mainRoute() const { return mainRouteName(); }
    virtual BackupAnalytics& analytics() = 0;
    virtual InternetConnection& internetConnection() = 0;
    virtual MediaHelper& mediaHelper() = 0;
    virtual BackupItemBuilder& itemBuilder() = 0;
    virtual BackupItemProvider& itemProvider() = 0;
    virtual BackupLocalizationStrings& strings() = 0;
    virtual BackupTheme& theme() = 0;
    virtual BackupToast& toast() = 0;
    virtual BackupWidgets& widgets() = 0;
    virtual BackupNotifications& notifications() = 0;
    // A new logger whose lines carry `tag` (the class name of its owner).
    virtual std::unique_ptr<BackupOperationLogger> createLogger(const QString& tag) = 0;

    // Where "now" comes from; the system clock unless the app gives another.
    virtual std::shared_ptr<platform::Clock> clock();
    // The container identifier, a setting of the app.
    virtual QString cloudContainerId() const;
    // The cloud document container: by default the one in the service locator (the folder the
    // host's settings name), else the desktop folder of that identifier in the data root.
    virtual std::shared_ptr<platform::cloud::CloudContainer> cloudContainer();

    // Stores the app's object and registers the engine's singletons; a second call throws
    // "Dependencies had been already initialized" and changes nothing.
    static void setDependencies(std::shared_ptr<BackupDependencies> dependencies);
    // The stored object. Using the engine before `setDependencies` is a programming error.
    static BackupDependencies& get();
    static bool isSet();
    // The engine's service registry, filled by `setDependencies`.
    static platform::ServiceLocator& registry();
    static void resetForTests();
};

} // namespace backup
