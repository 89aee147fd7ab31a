/*
 * Checks how stored values are read back by type, and how launch counts, version changes and
 * single settings are built on top of them. The cases share one property list file, reached
 * through UserDefaults objects, and a new object over the same path shows what has really been
 * saved. Named readers let one data table drive many typed functions, with answers boxed as
 * QVariant. The standard defaults, the info dictionary and the SettingsProvider slots are
 * process-wide, so init() resets them before a case runs.
 */
#include "dictionary_readers.h"
#include "foundation/main_bundle.h"
#include "foundation/user_defaults.h"
#include "settings/settings_provider.h"
#include "settings/user_defaults_access.h"
#include "settings/user_defaults_storage.h"
#include "settings/user_experience_settings.h"

#include <QTemporaryDir>
#include <QTest>
#include <QVariantList>
#include <QVariantMap>
#include <thread>

using namespace corekit;

namespace {

// An invalid QVariant. As a stored value it means that the key is left out, as an expected value
// that nothing is there.
const QVariant kAbsent;

// A flag read once with each default: "true/true" means the stored value converted.
QVariant flags(bool withFalse, bool withTrue) {
    // "false/true" means that both defaults came back, so nothing usable was stored. "false/false"
    // means that a stored false was read.
    return QString(QLatin1String(withFalse ? "true" : "false") + QLatin1Char('/') +
                   QLatin1String(withTrue ? "true" : "false"));
}

// Runs one named reader of the dictionary readers and boxes its answer.
QVariant runReader(const QString& reader, const QVariantMap& d) {
    // The tests store their value under this same key.
    const QString k = QStringLiteral("k");
    // The defaults here differ from the stored values in the table, so a fallback cannot be
    // mistaken for a successful read.
    if (reader == "integer")
        return integerValue(d, k, -1);
    // An unsigned reader cannot return -1, so 99 marks the fallback.
    if (reader == "uinteger")
        return uintegerValue(d, k, 99);
    if (reader == "float")
        return floatValue(d, k, -1.0f);
    if (reader == "double")
        return doubleValue(d, k, -1.0);
    if (reader == "string")
        return stringValue(d, k, QStringLiteral("default"));
    if (reader == "stringOrEmpty")
        return stringValueOrEmpty(d, k);
    // Read twice, because with a single default a fallback to false would look like a stored
    // false.
    if (reader == "bool")
        return flags(boolValue(d, k, false), boolValue(d, k, true));
    if (reader == "dictionary") {
        // The reader returns an optional; its empty state is boxed as the text "none" so that a
        // table row can name it.
        auto found = dictionary(d, k);
        return found ? QVariant(*found) : QVariant(QStringLiteral("none"));
    }
    if (reader == "url") {
        auto found = url(d, k);
        return found ? QVariant(*found) : QVariant(QStringLiteral("none"));
    }
    // A misspelt reader name ends here with an invalid QVariant, which matches no expected value
    // in the table, so the row fails.
    return {};
}

// Same for the settings access over the user defaults.
QVariant runAccess(const QString& reader, const IApplicationSettingsAccess& a) {
    const QString k = QStringLiteral("k");
    if (reader == "integer")
        return a.integerValue(k, -1);
    if (reader == "double")
        return a.doubleValue(k, -1.0);
    if (reader == "bool")
        return flags(a.boolValue(k, false), a.boolValue(k, true));
    // The default list is not empty, so it can be told apart from an empty stored list.
    if (reader == "array")
        return a.array(k, {QStringLiteral("default")});
    if (reader == "dictionary")
        return a.dictionary(k, {{QStringLiteral("default"), 1}});
    if (reader == "string")
        return a.string(k, QStringLiteral("default"));
    if (reader == "optionalString") {
        // Without a default this overload returns an optional, which tells a missing text from an
        // empty one.
        auto found = a.string(k);
        return found ? QVariant(*found) : QVariant(QStringLiteral("none"));
    }
    if (reader == "object") {
        // The object is already a QVariant of whatever type was stored, so it is passed on
        // unconverted.
        auto found = a.object(k);
        return found ? *found : QVariant(QStringLiteral("none"));
    }
    return {};
}

} // namespace

// Runs the readers, the settings access, the launch counters and the stored setting wrapper over
// one store file. The directory lives as long as the test object, while the file in it is deleted
// before a case starts.
class TestSettings : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // The object init() installs as the standard defaults. After launch() another object over the
    // same file is the standard one, so tests that call launch() check the store through new
    // objects.
    std::shared_ptr<UserDefaults> m_defaults;

    // Both init() and launch() must use this path, since the file is all that carries over from
    // one simulated launch to the next.
    QString storePath() const { return m_dir.filePath(QStringLiteral("defaults.plist")); }

    // A launch of the app: a fresh process holds a fresh settings object over the same store.
    std::shared_ptr<UserExperienceSettings> launch(const QVariant& runningVersion) {
        QVariantMap info;
        // An invalid version leaves the key out completely, which stands for an app without a
        // version.
        if (runningVersion.isValid())
            info.insert(QStringLiteral("CFBundleShortVersionString"), runningVersion);
        MainBundle::setInfoDictionary(info);
        // The version and the store must be in place before the settings object is built and
        // counts its launch, or it would work with those of the previous launch.
        UserDefaults::setStandard(std::make_shared<UserDefaults>(storePath()));
        auto settings = std::make_shared<UserExperienceSettings>();
        settings->increaseLaunchCount();
        return settings;
    }

private Q_SLOTS:
    // Qt Test calls this before a test function and again for its further data rows, so rows
    // cannot see one another's values.
    void init() {
        // The file has to go before the new UserDefaults is created over that path, so that it
        // starts empty.
        QFile::remove(storePath());
        m_defaults = std::make_shared<UserDefaults>(storePath());
        UserDefaults::setStandard(m_defaults);
        MainBundle::setInfoDictionary({{"CFBundleShortVersionString", "1.0"}});
        // Empties both slots; the provider then builds a new object at the next request instead of
        // returning one from an earlier case.
        SettingsProvider::setAppSettings(nullptr);
        SettingsProvider::setUserExperienceSettings(nullptr);
    }

    void dictionaryReaders_data() {
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("integer from a number") << "integer" << QVariant(5) << QVariant(qint64(5));
        // Text is not parsed, even when it holds a number, so the default comes back.
        QTest::newRow("integer from the text 5") << "integer" << QVariant("5") << QVariant(qint64(-1));
        // A real converts to an integer only when it has no fraction: 3.0 gives 3, while 2.5 in
        // the next row gives the default and is not cut to 2.
        QTest::newRow("integer from a whole real") << "integer" << QVariant(3.0) << QVariant(qint64(3));
        QTest::newRow("integer from a fraction") << "integer" << QVariant(2.5) << QVariant(qint64(-1));
        QTest::newRow("integer from a flag") << "integer" << QVariant(true) << QVariant(qint64(1));
        QTest::newRow("integer absent") << "integer" << kAbsent << QVariant(qint64(-1));
        // A negative number falls back to the default instead of wrapping round to a huge unsigned
        // value.
        QTest::newRow("unsigned from a negative") << "uinteger" << QVariant(-1) << QVariant(quint64(99));
        QTest::newRow("unsigned from a number") << "uinteger" << QVariant(7) << QVariant(quint64(7));
        QTest::newRow("float from a real") << "float" << QVariant(0.5) << QVariant(0.5f);
        QTest::newRow("double from an integer") << "double" << QVariant(2) << QVariant(2.0);
        QTest::newRow("double from a text") << "double" << QVariant("2.0") << QVariant(-1.0);
        QTest::newRow("string from a text") << "string" << QVariant("hi") << QVariant("hi");
        QTest::newRow("string from a number") << "string" << QVariant(1) << QVariant("default");
        QTest::newRow("string or empty absent") << "stringOrEmpty" << kAbsent << QVariant(QStringLiteral(""));
        // Of the numbers tried, 1 and 0 count as flags; 2 does not, and neither does the text
        // "true".
        QTest::newRow("flag from 1") << "bool" << QVariant(1) << QVariant("true/true");
        QTest::newRow("flag from 0") << "bool" << QVariant(0) << QVariant("false/false");
        QTest::newRow("flag from 2") << "bool" << QVariant(2) << QVariant("false/true");
        QTest::newRow("flag from a text") << "bool" << QVariant("true") << QVariant("false/true");
        QTest::newRow("dictionary") << "dictionary" << QVariant(QVariantMap{{"a", 1}})
                                    << QVariant(QVariantMap{{"a", 1}});
        QTest::newRow("dictionary from a list")
            << "dictionary" << QVariant(QVariantList{1}) << QVariant("none");
        QTest::newRow("url from a link")
            << "url" << QVariant(QUrl("https://example.com")) << QVariant(QUrl("https://example.com"));
        // Only a stored QUrl is accepted; a text that spells out a link is not turned into one.
        QTest::newRow("url from a text") << "url" << QVariant("https://example.com") << QVariant("none");
    }
    void dictionaryReaders() {
        QFETCH(QString, reader);
        QFETCH(QVariant, stored);
        QFETCH(QVariant, expected);
        // The unrelated entry keeps the dictionary from being empty when "k" is absent.
        QVariantMap d{{"other", 1}};
        if (stored.isValid())
            d.insert("k", stored);
        const QVariant got = runReader(reader, d);
        QCOMPARE(got, expected);
        // QVariant treats equal numbers of different types as equal, so an int 5 would pass for a
        // qint64 5 without this check of the type.
        QCOMPARE(got.typeId(), expected.typeId());
        // A null QString compares equal to an empty one, so the promise of a non-null result needs
        // its own check.
        if (reader == "stringOrEmpty")
            QVERIFY(!got.toString().isNull());
    }

    void dictionaryGenericReaders() {
        const QVariantMap d{{"n", 4}, {"t", "x"}, {"list", QVariantList{}}};
        qint64 variable = 12;
        // The variable keeps its 12 for a missing key and for a text, and changes only when "n"
        // supplies a real number.
        readIntegerValueIfNotNil(variable, d, "missing");
        QCOMPARE(variable, 12);
        readIntegerValueIfNotNil(variable, d, "t");
        QCOMPARE(variable, 12);
        readIntegerValueIfNotNil(variable, d, "n");
        QCOMPARE(variable, 4);
        QString text = "before";
        readValueIfNotNil(text, d, "t");
        QCOMPARE(text, QStringLiteral("x"));
        // The type of the default decides the conversion: the integer 4 is returned as the double
        // 4.0, while the text under "t" gives back 0.5.
        QCOMPARE(value(d, "n", 0.5), 4.0);
        QCOMPARE(value(d, "t", 0.5), 0.5);

        // No list and an empty list are treated alike; one element is enough to make the answer
        // false.
        QVERIFY(isNilOrEmpty(std::optional<QVariantList>()));
        QVERIFY(isNilOrEmpty(std::optional<QVariantList>(QVariantList{})));
        QVERIFY(!isNilOrEmpty(std::optional<QVariantList>(QVariantList{1})));
    }

    void accessReadsOnlyMatchingKinds_data() {
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QVariant>("expected");
        // The access follows the same rule as the dictionary readers: whole reals and integers
        // convert to each other, text does not become a number.
        QTest::newRow("integer from the text 5") << "integer" << QVariant("5") << QVariant(qint64(-1));
        QTest::newRow("integer from a real") << "integer" << QVariant(4.0) << QVariant(qint64(4));
        QTest::newRow("double from an integer") << "double" << QVariant(qint64(3)) << QVariant(3.0);
        QTest::newRow("flag from the number 1") << "bool" << QVariant(qint64(1)) << QVariant("true/true");
        QTest::newRow("flag from a text") << "bool" << QVariant("yes") << QVariant("false/true");
        QTest::newRow("array from a dictionary")
            << "array" << QVariant(QVariantMap{{"a", 1}}) << QVariant(QVariantList{"default"});
        QTest::newRow("array") << "array" << QVariant(QVariantList{1, "b"})
                               << QVariant(QVariantList{qint64(1), "b"});
        QTest::newRow("dictionary from a text")
            << "dictionary" << QVariant("x") << QVariant(QVariantMap{{"default", 1}});
        QTest::newRow("string from a number") << "string" << QVariant(qint64(5)) << QVariant("default");
        QTest::newRow("optional string from a number")
            << "optionalString" << QVariant(qint64(5)) << QVariant("none");
        QTest::newRow("optional string absent") << "optionalString" << kAbsent << QVariant("none");
        // object() does no type check, so a date, for which the access has no typed reader here,
        // comes back unchanged.
        QTest::newRow("object of any kind")
            << "object" << QVariant(QDateTime(QDate(2026, 1, 2), QTime(3, 4), Qt::UTC))
            << QVariant(QDateTime(QDate(2026, 1, 2), QTime(3, 4), Qt::UTC));
        QTest::newRow("object absent") << "object" << kAbsent << QVariant("none");
    }
    void accessReadsOnlyMatchingKinds() {
        QFETCH(QString, reader);
        QFETCH(QVariant, stored);
        QFETCH(QVariant, expected);
        // Built without arguments, the access works on the standard defaults, which init() has set
        // to m_defaults. That is why the stored value can be checked there.
        UserDefaultsAccess access;
        if (stored.isValid())
            access.setObject(stored, "k");
        QCOMPARE(runAccess(reader, access), expected);
        // A read never changes what is stored.
        QCOMPARE(m_defaults->object("k"), stored);
    }

    void accessWritesAndKeys() {
        // Two separate objects show that an access keeps no values of its own: what one writes,
        // the other sees.
        UserDefaultsAccess writer;
        UserDefaultsAccess reader;
        QVERIFY(!reader.containsKey("flag"));
        writer.setBoolValue(true, "flag");
        writer.setIntegerValue(3, "count");
        writer.setDoubleValue(0.25, "ratio");
        writer.setString("x", "text");
        writer.setArray({1, 2}, "list");
        writer.setDictionary({{"a", "b"}}, "map");
        QVERIFY(reader.containsKey("flag"));
        QCOMPARE(reader.integerValue("count", 0), 3);
        QCOMPARE(reader.doubleValue("ratio", 0), 0.25);
        // A new UserDefaults over the file finds all six values, so the writes are saved without
        // an explicit call to do so.
        QCOMPARE(UserDefaults(storePath()).persistentDomain().size(), 6);
        writer.clearValue("flag");
        QVERIFY(!reader.containsKey("flag"));
        // Registered values count as present.
        m_defaults->registerDefaults({{"registered", 1}});
        QVERIFY(reader.containsKey("registered"));
    }

    // A row gives the store before the launch, the running version, and then the expected launch
    // count, stored version, previous version and update flag.
    void versionTracking_data() {
        QTest::addColumn<QVariantMap>("before");
        QTest::addColumn<QVariant>("running");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QVariant>("appVersion");
        QTest::addColumn<QVariant>("previous");
        QTest::addColumn<bool>("afterUpdate");
        QTest::newRow("fresh install")
            << QVariantMap{} << QVariant("2.0") << qint64(1) << QVariant("2.0") << kAbsent << false;
        QTest::newRow("same version again")
            << QVariantMap{{"application.launchCount", 1}, {"appVersion", "2.0"}} << QVariant("2.0")
            << qint64(2) << QVariant("2.0") << kAbsent << false;
        // The old appVersion moves to the previous version and the running one takes its place,
        // which marks the launch as following an update.
        QTest::newRow("update 2.0 to 2.1")
            << QVariantMap{{"application.launchCount", 4}, {"appVersion", "2.0"}} << QVariant("2.1")
            << qint64(5) << QVariant("2.1") << QVariant("2.0") << true;
        // Earlier launches without a stored version mean that the app was used before; "1.0.0"
        // then stands in as the previous version, and the launch counts as an update.
        QTest::newRow("counted before versions were tracked")
            << QVariantMap{{"application.launchCount", 5}} << QVariant("2.1") << qint64(6) << QVariant("2.1")
            << QVariant("1.0.0") << true;
        // The launch is still counted when there is no version, but no version is stored.
        QTest::newRow("nothing counted, no running version")
            << QVariantMap{} << kAbsent << qint64(1) << kAbsent << kAbsent << false;
        // The running version is a number and not a text. The stored "2.0" stays, it is also
        // recorded as the previous version, and the launch is not taken for an update.
        QTest::newRow("running version of another kind")
            << QVariantMap{{"application.launchCount", 2}, {"appVersion", "2.0"}} << QVariant(21) << qint64(3)
            << QVariant("2.0") << QVariant("2.0") << false;
        // The text "7" does not read as a count, so counting begins again at 1 and no previous
        // version is recorded.
        QTest::newRow("launch count holding a text")
            << QVariantMap{{"application.launchCount", "7"}, {"appVersion", "2.0"}} << QVariant("2.0")
            << qint64(1) << QVariant("2.0") << kAbsent << false;
    }
    void versionTracking() {
        QFETCH(QVariantMap, before);
        QFETCH(QVariant, running);
        QFETCH(qint64, count);
        QFETCH(QVariant, appVersion);
        QFETCH(QVariant, previous);
        QFETCH(bool, afterUpdate);
        // The values are written before launch() opens its own UserDefaults over the same file and
        // so have to reach it through the disk.
        for (auto [key, value] : before.asKeyValueRange())
            m_defaults->set(key, value);

        auto settings = launch(running);
        QCOMPARE(settings->getLaunchCount(), count);
        // Read through a new object, so the comparison covers what was saved and not what the
        // launched settings hold in memory.
        const UserDefaults stored(storePath());
        QCOMPARE(stored.object("appVersion"), appVersion);
        QCOMPARE(stored.object("previousAppVersion"), previous);
        QCOMPARE(settings->isLaunchAfterVersionUpdate(), afterUpdate);
        QCOMPARE(settings->getPreviousAppVersion().has_value(), previous.isValid());
        // The flag belongs to the process: a later launch of the same version clears it.
        auto next = launch(running);
        QCOMPARE(next->getLaunchCount(), count + 1);
        QVERIFY(!next->isLaunchAfterVersionUpdate());
        // The first object keeps its own answer although the store has moved on, because the flag
        // is not read back from there.
        QCOMPARE(settings->isLaunchAfterVersionUpdate(), afterUpdate);
    }

    void countersAcrossLaunches() {
        launch("1.0");
        launch("1.0");
        auto third = launch("1.0");
        // Zero means that onboarding has not been completed; launches are counted from 1, so the
        // two cannot be confused.
        QCOMPARE(third->getOnboardingCompletedLaunch(), 0);
        third->setOnboardingCompletedLaunch();
        // What is recorded is the current launch count, here 3, and the fourth launch below still
        // reads 3.
        QCOMPARE(third->getOnboardingCompletedLaunch(), 3);
        auto fourth = launch("1.0");
        QCOMPARE(fourth->getLaunchCount(), 4);
        QCOMPARE(fourth->getOnboardingCompletedLaunch(), 3);
        // Without a counted launch the object reports no update.
        QVERIFY(!UserExperienceSettings().isLaunchAfterVersionUpdate());

        fourth->increaseRatingsShowCount();
        fourth->increaseRatingsShowCount();
        // The count belongs to the store, so a further launch finds the two shows recorded by the
        // previous settings object.
        QCOMPARE(launch("1.0")->getRatingShowCount(), 2);
        fourth->resetRatingsShowCount();
        // A reset stores a zero under the key rather than removing it.
        QCOMPARE(UserDefaults(storePath()).object("application.ratingShowCount"), QVariant(qint64(0)));
    }

    void countersFromManyThreads() {
        // Requested once before the threads start, so the shared object already exists when they
        // ask for it.
        auto settings = SettingsProvider::getUserExperienceSettings();
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t)
            threads.emplace_back([] {
                for (int i = 0; i < 25; ++i) {
                    // The increase is a read followed by a write. Eight threads with 25 rounds
                    // make 200, and an overlapping pair that lost an update would leave the total
                    // lower.
                    SettingsProvider::getUserExperienceSettings()->increaseRatingsShowCount();
                    // The answer is ignored; the call is there to use the other provider slot at
                    // the same time.
                    SettingsProvider::getAppSettings()->integerValue("x", 0);
                }
            });
        for (auto& thread : threads)
            thread.join();
        QCOMPARE(settings->getRatingShowCount(), 200);
    }

    void providerSlots() {
        // Notes the key of an integer write and then passes it on to the base class, so the store
        // behaves as usual while the test sees which access was used.
        class Recording : public UserDefaultsAccess {
        public:
            void setIntegerValue(qint64 value, const QString& key) override {
                keys << key;
                UserDefaultsAccess::setIntegerValue(value, key);
            }
            QStringList keys;
        };

        // Replaced before the counters are first read: they go through the replacement.
        auto first = std::make_shared<Recording>();
        SettingsProvider::setAppSettings(first);
        QCOMPARE(SettingsProvider::getAppSettings(), first);
        // init() left this slot empty, so the counters are built here and pick up the replacement
        // set just above.
        SettingsProvider::getUserExperienceSettings()->increaseLaunchCount();
        QVERIFY(first->keys.contains("application.launchCount"));

        // Replaced afterwards: the counters keep the access they were built with.
        auto second = std::make_shared<Recording>();
        SettingsProvider::setAppSettings(second);
        SettingsProvider::getUserExperienceSettings()->increaseLaunchCount();
        QVERIFY(second->keys.isEmpty());
        // Both launch counts went through the first access, one before and one after the second
        // was set.
        QCOMPARE(first->keys.count("application.launchCount"), 2);

        auto own = std::make_shared<UserExperienceSettings>();
        SettingsProvider::setUserExperienceSettings(own);
        QCOMPARE(SettingsProvider::getUserExperienceSettings(), own);
    }

    void storedSettingPublishes() {
        UserDefaultsStorage<bool> toast("ShowAnalyticsEventsToast", false, m_defaults);
        QCOMPARE(toast.wrappedValue(), false);
        QList<bool> received;
        auto subscription = toast.projectedValue().subscribe([&received](const bool& v) { received << v; });
        // Subscribing does not replay the current value; only later changes are delivered.
        QVERIFY(received.isEmpty());
        toast.setWrappedValue(true);
        QCOMPARE(toast.wrappedValue(), true);
        QCOMPARE(received, QList<bool>{true});
        // A copy shares the publisher; a new wrapper on the same key sees the stored value.
        UserDefaultsStorage<bool> copy = toast;
        // modify() hands over the current value and stores the result, so true becomes false and
        // is published once, to the subscriber of the original.
        copy.modify([](bool& v) { v = !v; });
        QCOMPARE(received, (QList<bool>{true, false}));
        // The default is the opposite of the stored value, so reading false proves that it came
        // from the file.
        QCOMPARE(UserDefaultsStorage<bool>("ShowAnalyticsEventsToast", true,
                                           std::make_shared<UserDefaults>(storePath()))
                     .wrappedValue(),
                 false);
        subscription.cancel();
        toast.setWrappedValue(true);
        // The value set after cancel() is not received, so the list stays at true and false.
        QCOMPARE(received.size(), 2);

        // A value of another kind reads as the default.
        m_defaults->set("limit", "ten");
        QCOMPARE(UserDefaultsStorage<qint64>("limit", 3, m_defaults).wrappedValue(), 3);
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_corekit_settings.moc"
