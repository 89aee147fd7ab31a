/*
 * Gives a test an empty settings store and a launch counter it can wind forward. reset() points
 * the process-wide provider at a new store. The static helpers then go through that provider, so
 * only one FreshDefaults should be in use at a time.
 */
#pragma once
#include "foundation/user_defaults.h"
#include "settings/application_settings_access.h"
#include "settings/settings_provider.h"
#include "settings/user_experience_settings.h"

#include <QFile>
#include <QTemporaryDir>

namespace ratingkit::testing {

// An empty defaults store of its own, and fresh settings objects over it.
class FreshDefaults {
public:
    FreshDefaults() { reset(); }
    void reset() {
        // The old file goes first, because the new store is opened on the same path.
        QFile::remove(path());
        corekit::UserDefaults::setStandard(std::make_shared<corekit::UserDefaults>(path()));
        corekit::SettingsProvider::setAppSettings(nullptr);
        corekit::SettingsProvider::setUserExperienceSettings(nullptr);
    }
    // The host counts one launch at every start.
    static qint64 launch() {
        auto settings = corekit::SettingsProvider::getUserExperienceSettings();
        settings->increaseLaunchCount();
        return settings->getLaunchCount();
    }
    // Does nothing when the count is already reached; it never lowers it.
    static void launchUntil(qint64 count) {
        while (corekit::SettingsProvider::getUserExperienceSettings()->getLaunchCount() < count)
            launch();
    }
    static corekit::IApplicationSettingsAccess& app() { return *corekit::SettingsProvider::getAppSettings(); }

private:
    QString path() const { return m_dir.filePath(QStringLiteral("defaults.plist")); }
    QTemporaryDir m_dir;
};

} // namespace ratingkit::testing
