/*
 * Counts launches and rating prompts and follows the app version across updates, all kept in the
 * settings access. The host calls increaseLaunchCount once per launch; it raises the counter, then
 * compares the running version with the stored one and moves the old one to the previous-version
 * key. isLaunchAfterVersionUpdate relies on a flag set during that call, so it must be asked
 * afterwards. Writers take m_update, readers do not.
 */
#include "settings/user_experience_settings.h"

#include "foundation/main_bundle.h"
#include "settings/user_defaults_access.h"

namespace corekit {

namespace {
const QString appVersionKey() {
    return QLatin1String(UserExperienceSettings::kAppVersionKey);
}
const QString previousAppVersionKey() {
    return QLatin1String(UserExperienceSettings::kPreviousAppVersionKey);
}
} // namespace

UserExperienceSettings::UserExperienceSettings()
    : UserExperienceSettings(std::make_shared<UserDefaultsAccess>(),
                             std::make_shared<DefaultUserExperienceSettingsKeyProvider>()) {}

UserExperienceSettings::UserExperienceSettings(
    std::shared_ptr<IApplicationSettingsAccess> appSettings,
    std::shared_ptr<IUserExperienceSettingsKeyProvider> keyProvider)
    : m_appSettings(std::move(appSettings))
    , m_keyProvider(std::move(keyProvider)) {}

qint64 UserExperienceSettings::getLaunchCount() const {
    return m_appSettings->integerValue(m_keyProvider->getLaunchCountSettingsKey(), 0);
}

void UserExperienceSettings::validateVersions() {
    // A count above zero without a version means earlier launches tracked none. With count 5 and
    // running version "2.3.0", "1.0.0" is stored here and then becomes the previous version. On a
    // first launch the count is still 0 and nothing is written, so this must run before the
    // increase.
    if (!m_appSettings->string(appVersionKey()) && getLaunchCount() > 0)
        m_appSettings->setString(QLatin1String(kFirstTrackedVersion), appVersionKey());
}

void UserExperienceSettings::increaseLaunchCount() {
    // The mutex is not recursive: validateVersions and getLaunchCount run under it and must not
    // lock it themselves.
    std::lock_guard lock(m_update);
    validateVersions();
    m_appSettings->setIntegerValue(getLaunchCount() + 1, m_keyProvider->getLaunchCountSettingsKey());

    const std::optional<QString> running = MainBundle::shortVersion();
    // Read after validateVersions, to include a version it has just filled in, and before the
    // write below, to keep the old one.
    const std::optional<QString> stored = m_appSettings->string(appVersionKey());
    if (running == stored)
        return;
    if (running) {
        m_appSettings->setString(*running, appVersionKey());
        m_isVersionNumberChanged = true;
    }
    if (stored)
        m_appSettings->setString(*stored, previousAppVersionKey());
}

qint64 UserExperienceSettings::getRatingShowCount() const {
    return m_appSettings->integerValue(m_keyProvider->getRatingsShowCountKey(), 0);
}

void UserExperienceSettings::increaseRatingsShowCount() {
    std::lock_guard lock(m_update);
    m_appSettings->setIntegerValue(getRatingShowCount() + 1, m_keyProvider->getRatingsShowCountKey());
}

void UserExperienceSettings::resetRatingsShowCount() {
    std::lock_guard lock(m_update);
    m_appSettings->setIntegerValue(0, m_keyProvider->getRatingsShowCountKey());
}

std::optional<QString> UserExperienceSettings::getPreviousAppVersion() const {
    return m_appSettings->string(previousAppVersionKey());
}

bool UserExperienceSettings::isLaunchAfterVersionUpdate() const {
    // On a first launch the flag is set too, as no stored version differs from the running one,
    // but the missing previous version keeps the answer false. The flag lives in memory only, so
    // the next start with the same version answers false although the previous version is still
    // stored.
    return m_isVersionNumberChanged && getPreviousAppVersion().has_value();
}

qint64 UserExperienceSettings::getOnboardingCompletedLaunch() const {
    return m_appSettings->integerValue(m_keyProvider->getOnboardingCompletedLaunchCountSettingsKey(), 0);
}

void UserExperienceSettings::setOnboardingCompletedLaunch() {
    std::lock_guard lock(m_update);
    // Stores the number of the current launch, not a yes or no: finishing onboarding during the
    // third launch stores 3.
    m_appSettings->setIntegerValue(getLaunchCount(),
                                   m_keyProvider->getOnboardingCompletedLaunchCountSettingsKey());
}

} // namespace corekit
