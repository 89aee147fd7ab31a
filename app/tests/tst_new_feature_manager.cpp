/*
 * Checks when the manager shows its "new" marks, when it promotes an option and for which
 * languages it offers new fonts. A test writes the preferences it needs, starts a manager through
 * launch(), then compares the manager's answers and the keys left in the preferences. Launches
 * within one test share one preferences object, so a later manager starts from what an earlier one
 * recorded, without the file being reopened.
 */
#include "service/new_feature_manager.h"
#include "service/preferences_service.h"

#include <QTest>
#include <storage/key_value_store.h>
#include <testing/fake_host.h>

using namespace diary;
using platform::testing::runTask;

// Lets the promotion table carry the optional as a column type; it has to stand at global scope,
// ahead of the first use.
Q_DECLARE_METATYPE(std::optional<diary::EditNoteOption>)

// The "new" marks across launches. Each launch is a fresh manager over the same store, made after
// the launch was counted, as the splash screen does.
class TestNewFeatureManager : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void existingUserSeesMarksDuringOneLaunch();
    void newUserNeverSeesMarks();
    void additionalContentHidesTheMarks();
    void promotion_data();
    void promotion();
    void newFontsFollowTheAppLanguage_data();
    void newFontsFollowTheAppLanguage();

private:
    // Starts launch `number`; the host answers `isNewUser`.
    std::unique_ptr<NewFeatureManager> launch(qint64 number, bool isNewUser, const char* language = "en");
    // A missing key reads as -1, which keeps "never recorded" apart from the parked value 0.
    qint64 stored(const char* key) const { return m_prefs->getInt(QString::fromLatin1(key), -1); }

    // Declared before the store so that it is destroyed after it: the directory outlives whatever
    // still uses the file.
    QTemporaryDir m_dir;
    std::shared_ptr<platform::KeyValueStore> m_store;
    std::shared_ptr<PreferencesServiceImpl> m_prefs;
};

void TestNewFeatureManager::init() {
    m_store = std::make_shared<platform::KeyValueStore>(m_dir.filePath(QStringLiteral("prefs.json")));
    // The path is the same for the whole run, so keys from the previous test function or data row
    // would otherwise carry over.
    runTask(m_store->clear());
    m_prefs = std::make_shared<PreferencesServiceImpl>(m_store);
}

// Flushes while the store is still held, then drops the preferences before the store they were
// built on. Managers are locals of the tests and are already gone by now.
void TestNewFeatureManager::cleanup() {
    runTask(m_store->flush());
    m_prefs.reset();
    m_store.reset();
}

std::unique_ptr<NewFeatureManager> TestNewFeatureManager::launch(qint64 number, bool isNewUser,
                                                                 const char* language) {
    // The count has to be in place before the manager is constructed, as in a real start.
    runTask(m_prefs->setInt(QStringLiteral("launchCount"), number));
    const LocaleId locale(QString::fromLatin1(language));
    // The lambda holds its own copy of the locale because the manager keeps running after this
    // function returns.
    auto manager = std::make_unique<NewFeatureManager>(m_prefs, [locale] { return locale; });
    // Set after construction, so the constructor can only see the answer stored by an earlier
    // launch. The second start in newUserNeverSeesMarks() depends on this order.
    manager->setIsNewUser(isNewUser);
    return manager;
}

void TestNewFeatureManager::existingUserSeesMarksDuringOneLaunch() {
    auto manager = launch(7, false);
    QVERIFY(manager->hasNewThemes());
    manager->setNewThemesWasShown();
    QCOMPARE(stored("newThemesShownSession"), 7);
    // Every opening during launch 7 still shows them.
    QVERIFY(manager->hasNewThemes());
    manager->setNewThemesWasShown();
    QCOMPARE(stored("newThemesShownSession"), 7);

    manager = launch(8, false);
    QVERIFY(!manager->hasNewThemes());
    // A later showing must not move the recorded launch: if 7 became 8 here, the themes would
    // count as new again during launch 8.
    manager->setNewThemesWasShown();
    QCOMPARE(stored("newThemesShownSession"), 7);
    // Each kind counts on its own: backgrounds not yet seen are still new in launch 8.
    QVERIFY(manager->hasNewBackgrounds());
    manager->setNewBackgroundsWasShown();
    QCOMPARE(stored("newBackgroundsShownSession"), 8);
    QVERIFY(manager->hasNewTextFontStyles());

    // Themes were recorded at 7 and backgrounds at 8, so neither matches launch 9. Font styles
    // were never recorded and therefore stay new, however many launches have passed.
    manager = launch(9, false);
    QVERIFY(!manager->hasNewThemes());
    QVERIFY(!manager->hasNewBackgrounds());
    QVERIFY(manager->hasNewTextFontStyles());
}

void TestNewFeatureManager::newUserNeverSeesMarks() {
    // First start: the host calls the user new; nothing was stored before.
    auto manager = launch(1, true);
    QVERIFY(!manager->hasNewThemes());
    QVERIFY(!manager->hasNewBackgrounds());
    QVERIFY(!manager->hasNewTextFontStyles());
    QVERIFY(!manager->hasPromotion());
    QVERIFY(!manager->hasPromotion(EditNoteOption::addTemplate));
    manager->setNewThemesWasShown();
    manager->setNewBackgroundsWasShown();
    manager->setNewTextFontStylesWasShown();
    // Checks for absence of the key, not just a value: for a new user the setters write nothing at
    // all.
    QVERIFY(!m_prefs->containsKey(QStringLiteral("newThemesShownSession")));
    QVERIFY(!m_prefs->containsKey(QStringLiteral("newBackgroundsShownSession")));
    QVERIFY(!m_prefs->containsKey(QStringLiteral("newTextFontStylesShownSession")));

    // Second start: creation sees the stored answer and parks the keys at launch 0, which never
    // occurs, so even an answer that later changes brings no marks.
    manager = launch(2, false);
    QCOMPARE(stored("newThemesShownSession"), 0);
    QCOMPARE(stored("newBackgroundsShownSession"), 0);
    QCOMPARE(stored("newTextFontStylesShownSession"), 0);
    // Promotion follows the current answer, now false, while the marks follow the parked keys;
    // that is why the two differ in the same launch.
    QVERIFY(manager->hasPromotion());
    QVERIFY(!manager->hasNewThemes());
    QVERIFY(!manager->hasNewBackgrounds());
    QVERIFY(!manager->hasNewTextFontStyles());
}

void TestNewFeatureManager::additionalContentHidesTheMarks() {
    // The user is not new here, so the flag alone hides the marks and keeps the setter from
    // recording launch 3.
    runTask(m_prefs->setBool(QStringLiteral("hasAdditionalContent"), true));
    auto manager = launch(3, false);
    QVERIFY(!manager->hasNewThemes());
    manager->setNewThemesWasShown();
    QVERIFY(!m_prefs->containsKey(QStringLiteral("newThemesShownSession")));
}

void TestNewFeatureManager::promotion_data() {
    QTest::addColumn<bool>("isNewUser");
    QTest::addColumn<bool>("additionalContent");
    QTest::addColumn<QString>("language");
    QTest::addColumn<std::optional<EditNoteOption>>("option");
    QTest::addColumn<bool>("expected");
    // An empty option asks about promotion in general. The other rows wrap their value in
    // std::optional because the data must have exactly the column's type.
    const std::optional<EditNoteOption> none;
    using O = EditNoteOption;
    QTest::newRow("old user") << false << false << "en" << none << true;
    QTest::newRow("old user, photo") << false << false << "en" << std::optional(O::addPhoto) << true;
    QTest::newRow("old user, text style")
        << false << false << "en" << std::optional(O::editTextStyle) << true;
    QTest::newRow("new user") << true << false << "en" << none << false;
    QTest::newRow("new user, template") << true << false << "en" << std::optional(O::addTemplate) << false;
    QTest::newRow("additional content") << false << true << "en" << none << false;
    QTest::newRow("additional content, photo")
        << false << true << "en" << std::optional(O::addPhoto) << false;
    // Additional content turns off the general and photo promotions but leaves the template one
    // on.
    QTest::newRow("additional content, template")
        << false << true << "en" << std::optional(O::addTemplate) << true;
    // Language matters for the text style only: "ru" loses it, yet keeps the photo promotion. The
    // same language has no new fonts in newFontsFollowTheAppLanguage_data().
    QTest::newRow("ru, text style") << false << false << "ru" << std::optional(O::editTextStyle) << false;
    QTest::newRow("ru, photo") << false << false << "ru" << std::optional(O::addPhoto) << true;
    QTest::newRow("ja, template") << false << false << "ja" << std::optional(O::addTemplate) << true;
}

void TestNewFeatureManager::promotion() {
    QFETCH(bool, isNewUser);
    QFETCH(bool, additionalContent);
    QFETCH(QString, language);
    QFETCH(std::optional<EditNoteOption>, option);
    QFETCH(bool, expected);
    runTask(m_prefs->setBool(QStringLiteral("hasAdditionalContent"), additionalContent));
    // The temporary byte array lives until the end of this statement, which is enough because
    // launch() copies the text into a QString.
    auto manager = launch(5, isNewUser, language.toLatin1().constData());
    QCOMPARE(manager->hasPromotion(option), expected);
}

void TestNewFeatureManager::newFontsFollowTheAppLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("available");
    QTest::newRow("de") << "de" << true;
    QTest::newRow("tr") << "tr" << true;
    QTest::newRow("ru") << "ru" << false;
    QTest::newRow("ja") << "ja" << false;
}

void TestNewFeatureManager::newFontsFollowTheAppLanguage() {
    QFETCH(QString, language);
    QFETCH(bool, available);
    auto manager = launch(5, false, language.toLatin1().constData());
    QCOMPARE(manager->isNewFontsAvailable(), available);
}

QTEST_MAIN(TestNewFeatureManager)
#include "tst_new_feature_manager.moc"
