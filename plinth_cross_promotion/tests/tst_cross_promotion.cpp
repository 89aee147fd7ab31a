// The cross-promotion package's choice of the app to promote, its preference keys and where a
// tap leads, over the kit's preferences and a recording URL opener.
#include "logic/cross_promotion.h"

#include <preferences_service.h>
#include <QTest>
#include <testing/fake_host.h>

using namespace plinth;
using platform::testing::runTask;

// Apps installed by scheme; the links opened.
class RecordingUrls : public CrossPromotionUrls {
public:
    // QUrl gives schemes in lower case, so the entries of `installed` must be lower case too.
    QCoro::Task<bool> canLaunch(QUrl url) override { co_return installed.contains(url.scheme()); }
    QCoro::Task<bool> launch(QUrl url) override
    {
        // Links are kept in call order, so a test can check both what was opened and how often.
        opened << url;
        co_return true;
    }
    QSet<QString> installed;
    QList<QUrl> opened;
};

namespace {

// The placement "main" must match the one choice() gives its settings object, or the numbers
// written here would not be read.
void setShown(CrossPromotionApp app, qint64 number)
{
    runTask(PreferencesService::instance().setInt(CrossPromotionSettingsImpl::shownLaunchNumberKey(app, "main"), number));
}

} // namespace

class TestCrossPromotion : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        runTask(PreferencesService::instance().init());
    }
    // Runs before each test and each data row. The preferences are shared by all of them, so a
    // closed flag left by one row would otherwise decide the next.
    void init()
    {
        m_urls = std::make_shared<RecordingUrls>();
        for (const auto app : {CrossPromotionApp::diary, CrossPromotionApp::sunquill}) {
            setShown(app, -1);
            runTask(PreferencesService::instance().setBool(CrossPromotionSettingsImpl::closedKey(app, "main"), false));
        }
    }

    void keys()
    {
        // The keys are spelled out in full, so a change to how they are built, which would orphan
        // stored choices, fails here.
        QCOMPARE(CrossPromotionSettingsImpl::shownLaunchNumberKey(CrossPromotionApp::sunquill, "main"),
                 QStringLiteral("crossPromoSunquillOnMainShownLaunchNumber"));
        QCOMPARE(CrossPromotionSettingsImpl::closedKey(CrossPromotionApp::sunquill, "main"),
                 QStringLiteral("crossPromoSunquillOnMainClosed"));
    }

    // With bothApps false the list holds Sunquill alone and diaryShown has no effect. An empty
    // `promoted` means that no app is chosen.
    void choice_data()
    {
        QTest::addColumn<bool>("bothApps");
        QTest::addColumn<qint64>("diaryShown");
        QTest::addColumn<qint64>("sunquillShown");
        QTest::addColumn<bool>("sunquillClosed");
        QTest::addColumn<bool>("sunquillInstalled");
        QTest::addColumn<QString>("promoted");
        QTest::newRow("never shown") << false << -1LL << -1LL << false << false << "sunquill";
        QTest::newRow("closed") << false << -1LL << -1LL << true << false << "";
        QTest::newRow("installed") << false << -1LL << -1LL << false << true << "";
        QTest::newRow("shown in this launch") << false << -1LL << 5LL << false << false << "sunquill";
        QTest::newRow("the one shown longest ago") << true << 3LL << 1LL << false << false << "sunquill";
        QTest::newRow("a tie keeps the earlier") << true << 2LL << 2LL << false << false << "diary";
        // By age the diary would win with 1, but Sunquill's 5 equals the launch number in choice()
        // and is returned at once.
        QTest::newRow("this launch wins") << true << 1LL << 5LL << false << false << "sunquill";
    }
    void choice()
    {
        QFETCH(bool, bothApps);
        QFETCH(qint64, diaryShown);
        QFETCH(qint64, sunquillShown);
        QFETCH(bool, sunquillClosed);
        QFETCH(bool, sunquillInstalled);
        QFETCH(QString, promoted);
        setShown(CrossPromotionApp::diary, diaryShown);
        setShown(CrossPromotionApp::sunquill, sunquillShown);
        const qint64 launchNumber = 5;
        CrossPromotionSettingsImpl settings(launchNumber, "main");
        // Closed through the settings object; the algorithm gets a copy of it and reads the same
        // preference keys.
        if (sunquillClosed)
            runTask(settings.setBannerClosed(CrossPromotionApp::sunquill));
        if (sunquillInstalled)
            m_urls->installed << "sunquill";
        std::vector<CrossPromotionApp> apps{CrossPromotionApp::sunquill};
        if (bothApps)
            apps = {CrossPromotionApp::diary, CrossPromotionApp::sunquill};
        CrossPromotionAlgorithmImpl algorithm(apps, launchNumber, settings, m_urls);
        const auto app = runTask(algorithm.appToPromote());
        // A null QString equals an empty one, so no app matches the empty column.
        QCOMPARE(app ? crossPromotionAppName(*app) : QString(), promoted);
        if (!app)
            return;
        // Shown now: the same launch keeps it; closing ends it for good.
        runTask(algorithm.setBannerDisplayed(*app));
        QCOMPARE(runTask(algorithm.appToPromote()), app);
        runTask(algorithm.setBannerClosed(*app));
        // With one app the answer is now empty, and with two it is the other app; both differ from
        // the closed one.
        QVERIFY(runTask(algorithm.appToPromote()) != app);
    }

    // The scheme, store host and store id in these links come from build definitions, so the test
    // build must define them to match.
    void redirect_data()
    {
        QTest::addColumn<bool>("isInstalled");
        QTest::addColumn<QUrl>("url");
        QTest::newRow("installed: the app") << true << QUrl("sunquill://");
        QTest::newRow("not installed: the store page") << false << QUrl("https://apps.apple.com/app/id6443000002");
    }
    void redirect()
    {
        QFETCH(bool, isInstalled);
        QFETCH(QUrl, url);
        if (isInstalled)
            m_urls->installed << "sunquill";
        runTask(CrossPromotionRedirect::redirect(m_urls, CrossPromotionApp::sunquill));
        // Comparing the whole list also fails the test if a second link is opened.
        QCOMPARE(m_urls->opened, QList<QUrl>{url});
    }

private:
    // Replaced before each row, so installed apps and opened links start empty.
    std::shared_ptr<RecordingUrls> m_urls;
};

// Runs the tests with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(TestCrossPromotion)
#include "tst_cross_promotion.moc"
