/*
 * Checks that the bundle values come from the info file found beside the test program, and that
 * counting a launch stores its short version. No test sets the info dictionary itself, so the
 * expected values must match that file.
 */
#include "foundation/main_bundle.h"
#include "foundation/user_defaults.h"
#include "settings/user_experience_settings.h"

#include <QTest>

using namespace corekit;

class TestInfoFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsTheFileBesideTheProgram() {
        QVERIFY(QFile::exists(MainBundle::infoFilePath()));
        QCOMPARE(MainBundle::bundleIdentifier(), QStringLiteral("com.example.diary"));
        QCOMPARE(MainBundle::shortVersion(), QStringLiteral("3.2.1"));
        QCOMPARE(MainBundle::buildVersion(), QStringLiteral("17"));
        QCOMPARE(MainBundle::infoValue("CFBundleDisplayName"), QVariant("Diary Test"));
        QCOMPARE(MainBundle::urlSchemes(), (QStringList{"wrenjot", "extra"}));
    }

    void launchRecordsTheShippedVersion() {
        // Starts with empty defaults, so appVersion can come only from increaseLaunchCount.
        UserDefaults::setStandard(std::make_shared<UserDefaults>());
        UserExperienceSettings settings;
        settings.increaseLaunchCount();
        QCOMPARE(UserDefaults::standard()->object("appVersion"), QVariant("3.2.1"));
    }
};

QTEST_GUILESS_MAIN(TestInfoFile)
#include "tst_corekit_info_file.moc"
