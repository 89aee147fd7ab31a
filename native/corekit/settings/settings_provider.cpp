/*
 * Keeps the two process-wide settings objects in one mutex-guarded structure. Getters lock, fill
 * an empty slot and return shared ownership, so a caller's object survives a later replacement.
 * Setters swap the pointer under the same lock; setting null empties the slot, and the next read
 * builds the default again.
 */
#include "settings/settings_provider.h"

#include "settings/user_defaults_access.h"
#include "settings/user_experience_settings.h"

#include <mutex>

namespace corekit {

namespace {

struct Slots {
    std::mutex mutex;
    std::shared_ptr<IApplicationSettingsAccess> appSettings;
    std::shared_ptr<IUserExperienceSettings> userExperience;

    // With the mutex held.
    std::shared_ptr<IApplicationSettingsAccess>& app() {
        if (!appSettings)
            appSettings = std::make_shared<UserDefaultsAccess>();
        return appSettings;
    }
    std::shared_ptr<IUserExperienceSettings>& experience() {
        // Uses app() and not getAppSettings(), which would lock the already held, non-recursive
        // mutex a second time.
        if (!userExperience)
            userExperience = std::make_shared<UserExperienceSettings>(
                app(), std::make_shared<DefaultUserExperienceSettingsKeyProvider>());
        return userExperience;
    }
};

Slots& slots() {
    static Slots s;
    return s;
}

} // namespace

std::shared_ptr<IApplicationSettingsAccess> SettingsProvider::getAppSettings() {
    std::lock_guard lock(slots().mutex);
    return slots().app();
}

std::shared_ptr<IUserExperienceSettings> SettingsProvider::getUserExperienceSettings() {
    std::lock_guard lock(slots().mutex);
    return slots().experience();
}

void SettingsProvider::setAppSettings(std::shared_ptr<IApplicationSettingsAccess> settings) {
    // Declared before the lock so that it is destroyed after it: the old object's destructor then
    // runs with the mutex free and may itself use the provider.
    std::shared_ptr<IApplicationSettingsAccess> previous;
    std::lock_guard lock(slots().mutex);
    previous = std::exchange(slots().appSettings, std::move(settings));
}

void SettingsProvider::setUserExperienceSettings(std::shared_ptr<IUserExperienceSettings> settings) {
    // Must stay above the lock for the same reason as in setAppSettings.
    std::shared_ptr<IUserExperienceSettings> previous;
    std::lock_guard lock(slots().mutex);
    previous = std::exchange(slots().userExperience, std::move(settings));
}

} // namespace corekit
