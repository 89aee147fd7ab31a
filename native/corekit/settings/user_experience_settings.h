#pragma once
#include "corekit_export.h"

#include <QString>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

namespace corekit {

class IApplicationSettingsAccess;

// Names the keys of the three user-experience counters.
class COREKIT_EXPORT IUserExperienceSettingsKeyProvider {
public:
    virtual ~IUserExperienceSettingsKeyProvider() = default;
    virtual QString getLaunchCountSettingsKey() const = 0;
    virtual QString getRatingsShowCountKey() const = 0;
    virtual QString getOnboardingCompletedLaunchCountSettingsKey() const = 0;
};

class COREKIT_EXPORT DefaultUserExperienceSettingsKeyProvider : public IUserExperienceSettingsKeyProvider {
public:
    QString getLaunchCountSettingsKey() const override { return QStringLiteral("application.launchCount"); }
    QString getRatingsShowCountKey() const override { return QStringLiteral("application.ratingShowCount"); }
    QString getOnboardingCompletedLaunchCountSettingsKey() const override {
        return QStringLiteral("application.onboardingCompletedCount");
    }
};

// Launch and rating-prompt counters, and the app version across updates.
class COREKIT_EXPORT IUserExperienceSettings {
public:
    virtual ~IUserExperienceSettings() = default;
    virtual qint64 getLaunchCount() const = 0;
    virtual void increaseLaunchCount() = 0;
    virtual qint64 getRatingShowCount() const = 0;
    virtual void increaseRatingsShowCount() = 0;
    virtual void resetRatingsShowCount() = 0;
    virtual std::optional<QString> getPreviousAppVersion() const = 0;
    virtual bool isLaunchAfterVersionUpdate() const = 0;
    virtual qint64 getOnboardingCompletedLaunch() const = 0;
    virtual void setOnboardingCompletedLaunch() = 0;
};

class COREKIT_EXPORT UserExperienceSettings : public IUserExperienceSettings {
public:
    static constexpr const char* kAppVersionKey = "appVersion";
    static constexpr const char* kPreviousAppVersionKey = "previousAppVersion";
    // Given to installs that counted launches before versions were tracked.
    static constexpr const char* kFirstTrackedVersion = "1.0.0";

    // Over a new UserDefaultsAccess and the default keys.
    UserExperienceSettings();
    UserExperienceSettings(std::shared_ptr<IApplicationSettingsAccess> appSettings,
                           std::shared_ptr<IUserExperienceSettingsKeyProvider> keyProvider);

    qint64 getLaunchCount() const override;
    // Called by the host once per launch.
    void increaseLaunchCount() override;
    qint64 getRatingShowCount() const override;
    void increaseRatingsShowCount() override;
    void resetRatingsShowCount() override;
    std::optional<QString> getPreviousAppVersion() const override;
    bool isLaunchAfterVersionUpdate() const override;
    qint64 getOnboardingCompletedLaunch() const override;
    void setOnboardingCompletedLaunch() override;

    const std::shared_ptr<IApplicationSettingsAccess>& appSettings() const { return m_appSettings; }

private:
    void validateVersions();

    std::shared_ptr<IApplicationSettingsAccess> m_appSettings;
    std::shared_ptr<IUserExperienceSettingsKeyProvider> m_keyProvider;
    std::atomic<bool> m_isVersionNumberChanged{false};
    // Counter updates read and write: one at a time, so no increase is lost between threads.
    std::mutex m_update;
};

} // namespace corekit
