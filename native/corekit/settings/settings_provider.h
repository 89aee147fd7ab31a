#pragma once
#include "corekit_export.h"

#include <memory>

namespace corekit {

class IApplicationSettingsAccess;
class IUserExperienceSettings;

// The process-wide settings objects. Each slot is filled on first read and can be replaced;
// both are safe to read and replace from any thread.
class COREKIT_EXPORT SettingsProvider {
public:
    // A UserDefaultsAccess on first use.
    static std::shared_ptr<IApplicationSettingsAccess> getAppSettings();
    // On first use: UserExperienceSettings over the app-settings access current at that moment
    // and the default keys. Replacing the access later does not change an existing object.
    static std::shared_ptr<IUserExperienceSettings> getUserExperienceSettings();
    static void setAppSettings(std::shared_ptr<IApplicationSettingsAccess> settings);
    static void setUserExperienceSettings(std::shared_ptr<IUserExperienceSettings> settings);
};

} // namespace corekit
