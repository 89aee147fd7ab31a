/*
 * Holds the one dependencies object the app hands over and, beside it, the registry in which the
 * engine's parts find each other. Setting the object fills the registry in two passes: the common
 * singletons first, then the cloud services, which fetch some of them back. The object itself
 * supplies the clock, the cloud container and the loggers used on the way. The static functions
 * share a single slot, so a reset has to empty both halves of it.
 */
#include "backup_dependencies.h"

#include <backup/logic/base/backup_fields.h>
#include <backup/logic/base/cloud_storage_logger_proxy.h>
#include <backup/logic/interruption_controller.h>
#include <backup/logic/folder/account_fields.h>
#include <backup/logic/folder/auth_observer.h>
#include <backup/logic/folder/diary_icloud_storage.h>
#include <backup/logic/folder/icloud_api.h>
#include <backup/logic/folder/icloud_api_proxies.h>

#include <async/errors.h>
#include <cloud/folder_container.h>
#include <locator/service_locator.h>
#include <time/clock.h>

namespace backup {
namespace {
// Members are destroyed in reverse order, so at process exit the registry lets go of its
// singletons before the object they were built from goes.
struct Slot {
    std::shared_ptr<BackupDependencies> dependencies;
    platform::ServiceLocator registry;
};

Slot& slot() {
    static Slot s;
    return s;
}

class AlreadyInitialized : public platform::Exception {
public:
    AlreadyInitialized()
        : Exception("Dependencies had been already initialized") {}
};

void registerCommonSingletons(platform::ServiceLocator& r, BackupDependencies& d) {
    r.registerSingleton(std::make_shared<InterruptionController>(), "InterruptionController");
    r.registerSingleton(std::make_shared<BackupLastSyncTimeField>(d.clock()), "BackupLastSyncTimeField");
    r.registerSingleton(std::make_shared<AutoBackupErrorField>(), "AutoBackupErrorField");
    r.registerSingleton(std::make_shared<CachedBackupInfoListField>(), "CachedBackupInfoListField");
    r.registerSingleton(std::make_shared<BackupProcessStateField>(), "BackupProcessStateField");
}

// The type arguments register each object under its interface, so BackupModel asks for
// AuthObserver without naming the iCloud class. InterruptionController and
// CachedBackupInfoListField must already be in r.
void registerCloudSingletons(platform::ServiceLocator& r, BackupDependencies& d) {
    r.registerSingleton<AuthObserver>(std::make_shared<ICloudAuthObserver>(), "AuthObserver");
    r.registerSingleton<BackupEmailField>(std::make_shared<ICloudBackupEmailField>(), "BackupEmailField");
    r.registerSingleton<BackupActiveField>(std::make_shared<ICloudBackupActiveField>(), "BackupActiveField");
    // The lambda holds d by reference, so d must live as long as the lambda can be called; the
    // slot's shared pointer sees to that. CloudStorage below takes this chain from r, so it has to
    // be registered first.
    r.registerSingleton<ICloudApiBase>(
        buildICloudApiChain(std::make_shared<ICloudApi>(d.cloudContainer()), r.get<InterruptionController>(),
                            [&d](const QString& tag) { return d.createLogger(tag); }),
        "ICloudApiBase");
    r.registerSingleton<CloudStorage>(
        std::make_shared<CloudStorageLoggerProxy>(
            std::make_shared<DiaryICloudStorage>(r.get<ICloudApiBase>(), r.get<CachedBackupInfoListField>(),
                                                 r.get<InterruptionController>()),
            d.createLogger(QStringLiteral("CloudStorageLoggerProxy"))),
        "CloudStorage");
}
} // namespace

std::shared_ptr<platform::Clock> BackupDependencies::clock() {
    // The process's one clock, so the engine dates what it does as the app and the host do.
    return platform::Clock::current();
}

QString BackupDependencies::cloudContainerId() const {
    return QStringLiteral("iCloud.com.oakhollow.diary");
}

std::shared_ptr<platform::cloud::CloudContainer> BackupDependencies::cloudContainer() {
    // The host registers the folder the user named before it starts the app.
    const auto& locator = platform::ServiceLocator::instance();
    if (locator.isRegistered<platform::cloud::CloudContainer>())
        return locator.get<platform::cloud::CloudContainer>();
    // cloudContainerId() is virtual, so an app that overrides it changes this folder too.
    return platform::cloud::FolderContainer::inDataRoot(cloudContainerId());
}

void BackupDependencies::setDependencies(std::shared_ptr<BackupDependencies> dependencies) {
    Slot& s = slot();
    if (s.dependencies)
        throw AlreadyInitialized();
    // The parameter is empty after this move, so the calls below go through the stored pointer.
    s.dependencies = std::move(dependencies);
    registerCommonSingletons(s.registry, *s.dependencies);
    registerCloudSingletons(s.registry, *s.dependencies);
}

BackupDependencies& BackupDependencies::get() {
    return *slot().dependencies;
}

bool BackupDependencies::isSet() {
    return slot().dependencies != nullptr;
}

platform::ServiceLocator& BackupDependencies::registry() {
    return slot().registry;
}

void BackupDependencies::resetForTests() {
    // The registry goes first, because its singletons may still refer to the dependencies object.
    // Afterwards setDependencies can run again.
    slot().registry.reset();
    slot().dependencies.reset();
}

} // namespace backup
