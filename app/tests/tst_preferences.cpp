/*
 * Checks the preferences service against a JSON file in a temporary directory: the default of each
 * listed key, writes that are readable before they are saved, clearing, and the kit's own service
 * on the shared store. Each test starts with a new store and service over an absent file, and
 * cleanup deletes the file again, so no value leaks from one test into the next. Writes return
 * tasks, which the tests run to completion wherever the result on disk or a following step depends
 * on them.
 */
#include "service/preference_keys.h"
#include "service/preferences_service.h"

#include <QFile>
#include <QTest>
#include <preferences_service.h>
#include <storage/key_value_store.h>
#include <paths/app_paths.h>
#include <testing/fake_host.h>

using namespace diary;
using platform::testing::runTask;

class TestPreferences : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void defaults_data();
    void defaults();
    void writeIsReadBackAtOnce();
    void stringListIsAFreshCopy();
    void clearBringsBackDefaults();
    void kitSharesTheStoreAndInitsOnce();

private:
    // One directory for the whole run; only the file inside it is removed between tests.
    QTemporaryDir m_dir;
    std::shared_ptr<platform::KeyValueStore> m_store;
    std::unique_ptr<PreferencesServiceImpl> m_prefs;
};

void TestPreferences::init()
{
    QVERIFY(m_dir.isValid());
    m_store = std::make_shared<platform::KeyValueStore>(m_dir.filePath(QStringLiteral("prefs.json")));
    m_prefs = std::make_unique<PreferencesServiceImpl>(m_store);
}

void TestPreferences::cleanup()
{
    // The service and the test's reference to the store are dropped before the file is removed, so
    // the next init() opens a path where nothing exists.
    m_prefs.reset();
    m_store.reset();
    QFile::remove(m_dir.filePath(QStringLiteral("prefs.json")));
}

void TestPreferences::defaults_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    using namespace prefs;
    // Names the row after the key and passes key() as the text to look up. The LL literals give
    // the variants the same 64-bit type that the integer lookup produces.
    const auto row = [](const auto& key, QVariant v) { QTest::newRow(key.name) << key.key() << v; };
    row(theme, QString());
    row(launchCount, 0LL);
    row(isFirstLaunch, true);
    row(firstLaunchTime, 0LL);
    row(shouldUpdateDatabaseImageColumn, true);
    row(moodSelectionEnabled, true);
    row(streakSelectionEnabled, true);
    row(toastsForAnalyticEventsEnabled, false);
    row(showStacktraceInFailToast, false);
    row(username, QString());
    row(isNewUser, false);
    row(hasAdditionalContent, false);
    row(newThemesShownSession, -1LL);
    row(newBackgroundsShownSession, -1LL);
    row(newTextFontStylesShownSession, -1LL);
    row(templateTutorialMode, QStringLiteral("first"));
    row(templateTutorialShownSession, -1LL);
    row(templateSuggestionShownSession, -1LL);
    row(isTemplateWhatsNewDialogRequired, true);
    row(streakActionsCount, 0LL);
    row(streakLastActionDate, -1LL);
    row(streakScreenLastShownTimestamp, -1LL);
    row(congratulationStreakDialogDisplayed, false);
    row(dailyLoggingReminderEnabled, false);
    row(dailyLoggingReminderHours, 21LL);
    row(dailyLoggingReminderMinutes, 0LL);
    row(wasNotificationsPermissionAsked, false);
    row(pin, QString());
    row(pinRecoveryEmail, QString());
    row(biometricLoginEnabled, false);
    row(lastDeletedNoteCreationDates, QString());
}

void TestPreferences::defaults()
{
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    const std::string name = key.toStdString();
    // Look the key up in the table again by name, so the row and the table agree.
    QVariant read;
    using namespace prefs;
    // A braced list needs elements of one type, hence one loop each for strings, integers and
    // booleans. The local variable hides the function of the same name, so the call has to be
    // written as diary::read.
    for (const auto& k : {theme, username, templateTutorialMode, pin, pinRecoveryEmail, lastDeletedNoteCreationDates})
        if (name == k.name)
            read = diary::read(*m_prefs, k);
    for (const auto& k : {launchCount, firstLaunchTime, newThemesShownSession, newBackgroundsShownSession,
                          newTextFontStylesShownSession, templateTutorialShownSession, templateSuggestionShownSession,
                          streakActionsCount, streakLastActionDate, streakScreenLastShownTimestamp,
                          dailyLoggingReminderHours, dailyLoggingReminderMinutes})
        if (name == k.name)
            read = QVariant::fromValue<qint64>(diary::read(*m_prefs, k));
    for (const auto& k : {isFirstLaunch, shouldUpdateDatabaseImageColumn, moodSelectionEnabled, streakSelectionEnabled,
                          toastsForAnalyticEventsEnabled, showStacktraceInFailToast, isNewUser, hasAdditionalContent,
                          isTemplateWhatsNewDialogRequired, congratulationStreakDialogDisplayed,
                          dailyLoggingReminderEnabled, wasNotificationsPermissionAsked, biometricLoginEnabled})
        if (name == k.name)
            read = diary::read(*m_prefs, k);
    // The variant stays invalid when no loop knew the name, so a row added above without an entry
    // in the matching loop fails here and not with a confusing comparison.
    QVERIFY2(read.isValid(), "key missing from the table");
    QCOMPARE(read, value);
}

void TestPreferences::writeIsReadBackAtOnce()
{
    // Started, not awaited: the very next read sees it.
    auto pending = m_prefs->setInt(QStringLiteral("launchCount"), 4);
    QCOMPARE(m_prefs->getInt(QStringLiteral("launchCount")), 4);
    // The task must finish before the file is opened a second time, as the new store below sees
    // only what has been written.
    runTask(std::move(pending));

    // And it is on disk once the write completes.
    platform::KeyValueStore reopened(m_store->path());
    QCOMPARE(reopened.getInt(QStringLiteral("launchCount")), std::optional<qint64>(4));
}

void TestPreferences::stringListIsAFreshCopy()
{
    QStringList list = m_prefs->getStringList(QStringLiteral("templateSuggestionShownItems"));
    QVERIFY(list.isEmpty());
    // Changes the returned list only: the stored value must stay empty and the key must not come
    // into being until the explicit write.
    list << QStringLiteral("gratitude");
    QVERIFY(m_prefs->getStringList(QStringLiteral("templateSuggestionShownItems")).isEmpty());
    QVERIFY(!m_prefs->containsKey(QStringLiteral("templateSuggestionShownItems")));
    runTask(m_prefs->setStringList(QStringLiteral("templateSuggestionShownItems"), list));
    QCOMPARE(m_prefs->getStringList(QStringLiteral("templateSuggestionShownItems")), list);
}

void TestPreferences::clearBringsBackDefaults()
{
    runTask(m_prefs->setBool(QStringLiteral("isFirstLaunch"), false));
    runTask(m_prefs->setInt(QStringLiteral("launchCount"), 9));
    runTask(m_prefs->clear());
    // Both values were changed away from their defaults first (true to false, 0 to 9), so reading
    // the defaults shows that clear() took effect.
    QCOMPARE(read(*m_prefs, prefs::isFirstLaunch), true);
    QCOMPARE(read(*m_prefs, prefs::launchCount), 0);
    runTask(m_prefs->setString(QStringLiteral("pin"), QStringLiteral("1234")));
    runTask(m_prefs->remove(QStringLiteral("pin")));
    QVERIFY(!m_prefs->containsKey(QStringLiteral("pin")));
}

void TestPreferences::kitSharesTheStoreAndInitsOnce()
{
    // Set before init(), so that paths resolved from the root lead into the temporary directory.
    platform::AppPaths::setRoot(m_dir.path());
    auto& kit = plinth::PreferencesService::instance();
    runTask(kit.init());
    runTask(kit.setInt(QStringLiteral("crossPromotionShownCount"), 2));
    // The value was written through the kit and is read through the shared store, so the two must
    // work on the same data.
    const auto shared = platform::KeyValueStore::shared();
    QCOMPARE(shared->getInt(QStringLiteral("crossPromotionShownCount")), std::optional<qint64>(2));

    // A second init keeps the store it has.
    platform::KeyValueStore::resetShared();
    runTask(kit.init());
    // The fallback of -1 differs from the stored 2, so a value lost in the second init() would
    // show.
    QCOMPARE(kit.getInt(QStringLiteral("crossPromotionShownCount"), -1), 2);
    QCOMPARE(kit.getBool(QStringLiteral("missing")), false);
    // The kit's service and the path root outlive this test, so both are put back by hand.
    kit.resetForTests();
    platform::AppPaths::setRoot({});
}

QTEST_GUILESS_MAIN(TestPreferences)
#include "tst_preferences.moc"
