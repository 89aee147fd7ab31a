/*
 * Checks the app catalogue and the code that acts on it. Rows built by small helpers go through
 * VelmoraApplication::fromDictionary(), and the tests look at which rows survive, how editions
 * pair up, which entry matches the bundle identifier and what gets opened for it. The opener, the
 * shared catalogue and the default language and text bundle are process-wide, so cleanup() puts
 * them back after each test. The executable also serves as its own child process: main() reads a
 * flag that makes it call a descriptor with no facts and expects that to end the program.
 */
#include "app/app_interactor.h"
#include "app/url_opener.h"
#include "app/velmora_application.h"
#include "foundation/main_bundle.h"
#include "localization.h"
#include "text_bundle.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QVariantList>
#include <QVariantMap>

using namespace corekit;

namespace {

// Gives a complete, valid row, so a test that wants a bad one has to break just one field. The
// store id is text on purpose: rowsAndPairs() passes "12a" to get a row refused.
QVariantMap row(const QString& bundleId, const QString& scheme, bool isFree, const QString& storeId = "111",
                const QString& counterpart = {}) {
    QVariantMap r{{"appNameKey", "penwick_app_name"},
                  {"bundleId", bundleId},
                  {"iTunesAppId", storeId},
                  {"customURLScheme", scheme},
                  {"supportEmail", "a@b.c"},
                  {"team", "oak"},
                  {"abbreviation", "PW"},
                  {"isFree", isFree},
                  {"isKidsApp", false}};
    // A row without a partner has no "counterpart" key at all, rather than one with an empty
    // value.
    if (!counterpart.isEmpty())
        r.insert("counterpart", counterpart);
    return r;
}

// The store host given here comes back in the store links that interactorTriesEditionsInOrder()
// expects.
std::shared_ptr<VelmoraApplication> catalogue(const QVariantList& rows) {
    return VelmoraApplication::fromDictionary({{"storeHost", "store.example"}, {"apps", rows}});
}

// A descriptor class that forgot to supply its facts.
class Forgetful : public AbstractApplication {};

} // namespace

class TestDescriptors : public QObject {
    Q_OBJECT

    std::shared_ptr<RecordingUrlOpener> m_opener;

    void installOpener(QSet<QString> schemes) {
        m_opener = std::make_shared<RecordingUrlOpener>(std::move(schemes));
        UrlOpener::install(m_opener);
    }

private Q_SLOTS:
    // Qt Test calls this after each test function and each data row, also when one fails. The info
    // dictionary is not reset here, so a test that asks for current() must set its own first.
    void cleanup() {
        UrlOpener::install(nullptr);
        VelmoraApplication::setShared(nullptr);
        localekit::Localization::setDefaultLanguage(std::nullopt);
        localekit::Localization::setDefaultBundle(nullptr);
    }

    void shippedCatalogue() {
        // The path is a string macro that the build has to define; the test reads the real
        // catalogue file, not rows made here.
        auto apps = VelmoraApplication::fromFile(QStringLiteral(COREKIT_CATALOGUE));
        QCOMPARE(apps->allApps().size(), size_t(1));
        // The identifier must equal the one in the catalogue's single entry, otherwise current()
        // has nothing to return and the checks below cannot run.
        MainBundle::setInfoDictionary({{"CFBundleIdentifier", "com.oakhollow.diary"}});
        auto current = apps->current();
        QVERIFY(current);
        QCOMPARE(current->name(), QStringLiteral("Penwick"));
        QCOMPARE(current->customURLScheme(), QStringLiteral("wrenjot://"));
        QCOMPARE(current->abbreviationShort(), QStringLiteral("PW"));
        QVERIFY(current->privacyUrl());
        QVERIFY(!current->shareAppUrl());
        QVERIFY(current->description().contains("Free"));
    }

    // Five entries go in and two come out. The plain text, the store id "12a" and the row without
    // a support address are dropped one by one, and the good rows around them keep their order.
    void rowsAndPairs() {
        auto apps =
            catalogue({row("free.app", "free://", true, "1", "paid.app"), QVariant("not a row"),
                       row("paid.app", "paid://", false, "2"), row("bad.id", "x://", true, "12a"), [] {
                           auto r = row("no.mail", "m://", true);
                           r.remove("supportEmail");
                           return r;
                       }()});
        const auto all = apps->allApps();
        QCOMPARE(all.size(), size_t(2));
        // Only the free row names a counterpart, yet the link must work from both sides.
        QCOMPARE(all[0]->counterpartApp(), all[1]);
        QCOMPARE(all[1]->counterpartApp(), all[0]);
        // The row supplies just "abbreviation", and the short form then gives the same text.
        QCOMPARE(all[1]->abbreviationShort(), all[1]->abbreviation());
        QCOMPARE(apps->storeHost(), QStringLiteral("store.example"));
        // Counterparts are weak: they do not keep each other alive.
        std::weak_ptr<IVelmoraApplication> weak = all[0];
        // The local vector holds strong references of its own, so the catalogue and the vector
        // both have to let go before the weak pointer can expire. Had the two editions owned each
        // other, they would form a cycle and survive this.
        apps.reset();
        const_cast<std::vector<std::shared_ptr<IVelmoraApplication>>&>(all).clear();
        QVERIFY(weak.expired());
    }

    // The expected number is a position in the four rows that current() builds, and -1 means no
    // entry. Both rows 2 and 3 have the identifier "dup.app", so the answer 2 shows that the
    // earlier one wins.
    void current_data() {
        QTest::addColumn<QVariant>("bundleId");
        QTest::addColumn<int>("expected");
        QTest::newRow("match") << QVariant("b.app") << 1;
        QTest::newRow("letter case differs") << QVariant("B.App") << -1;
        QTest::newRow("duplicate: the earlier") << QVariant("dup.app") << 2;
        QTest::newRow("no match") << QVariant("z.app") << -1;
        QTest::newRow("no identifier") << QVariant() << -1;
        QTest::newRow("identifier of another kind") << QVariant(5) << -1;
    }
    void current() {
        QFETCH(QVariant, bundleId);
        QFETCH(int, expected);
        auto apps = catalogue({row("a.app", "a://", true, "10"), row("b.app", "b://", true, "11"),
                               row("dup.app", "c://", true, "12"), row("dup.app", "d://", true, "13")});
        // For an invalid variant the key is left out entirely, which is how "no identifier"
        // differs from "identifier of another kind", where the key holds the number 5.
        QVariantMap info;
        if (bundleId.isValid())
            info.insert("CFBundleIdentifier", bundleId);
        MainBundle::setInfoDictionary(info);
        const auto all = apps->allApps();
        // Compares pointers, not contents, so the two "dup.app" entries stay distinguishable. A
        // null result equals no element and ends up as -1.
        const auto found = std::find(all.begin(), all.end(), apps->current());
        QCOMPARE(found == all.end() ? -1 : int(found - all.begin()), expected);
    }

    // name() stays English whatever the locale, while localizedName() follows the default locale
    // and is empty when that language lacks the key.
    void names() {
        QTemporaryDir dir;
        auto writeJson = [&dir](const QString& name, const QJsonObject& object) {
            // The file closes when the lambda returns, so its text is on disk before a TextBundle
            // is made from the directory.
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QJsonDocument(object).toJson());
        };
        writeJson("locales.json", QJsonObject{{"locales", QJsonArray{"en", "de", "fr"}}});
        writeJson("en.json", QJsonObject{{"penwick_app_name", "Penwick"}});
        writeJson("de.json", QJsonObject{{"penwick_app_name", "Federchen"}});
        writeJson("fr.json", QJsonObject{});
        localekit::Localization::setDefaultBundle(std::make_shared<localekit::TextBundle>(dir.path()));
        auto app = catalogue({row("a.app", "a://", true)})->allApps().front();

        // Copies the current default locale, which is process-wide and not covered by cleanup(),
        // so that the last line can restore it.
        const QLocale before;
        QLocale::setDefault(QLocale("de_DE"));
        QCOMPARE(app->name(), QStringLiteral("Penwick"));
        QCOMPARE(app->localizedName(), QStringLiteral("Federchen"));
        QVERIFY(app->isAppNameLocalized());
        QLocale::setDefault(QLocale("fr_FR"));
        QCOMPARE(app->localizedName(), QString());
        QVERIFY(!app->isAppNameLocalized());
        // English first: localized, even without a text for the key.
        writeJson("en.json", QJsonObject{});
        // A new bundle is installed after en.json is rewritten, so the check does not depend on
        // whether the old one had already loaded its texts.
        localekit::Localization::setDefaultBundle(std::make_shared<localekit::TextBundle>(dir.path()));
        QLocale::setDefault(QLocale("en_GB"));
        QVERIFY(app->isAppNameLocalized());
        QLocale::setDefault(before);
    }

    // Source 1 means an installed app was opened and 0 means the store. The paid edition is tried
    // first whichever one was asked for; the store link, however, uses the id of the asked app:
    // id1 for the free one, id2 for the paid one.
    void interactorTriesEditionsInOrder_data() {
        QTest::addColumn<bool>("askFree");
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<int>("source");
        QTest::newRow("free app, both installed: the paid one")
            << true << QStringList{"free", "paid"} << "paid://" << 1;
        QTest::newRow("free app, only itself") << true << QStringList{"free"} << "free://" << 1;
        QTest::newRow("paid app, both installed: itself")
            << false << QStringList{"free", "paid"} << "paid://" << 1;
        QTest::newRow("paid app, only the free one") << false << QStringList{"free"} << "free://" << 1;
        QTest::newRow("nothing installed, free asked")
            << true << QStringList{} << "itms-apps://store.example/app/id1" << 0;
        QTest::newRow("nothing installed, paid asked")
            << false << QStringList{} << "itms-apps://store.example/app/id2" << 0;
    }
    void interactorTriesEditionsInOrder() {
        QFETCH(bool, askFree);
        QFETCH(QStringList, installed);
        QFETCH(QString, opened);
        QFETCH(int, source);
        VelmoraApplication::setShared(catalogue(
            {row("free.app", "free://", true, "1", "paid.app"), row("paid.app", "paid://", false, "2")}));
        installOpener(QSet<QString>(installed.begin(), installed.end()));
        const auto apps = VelmoraApplication::shared()->allApps();
        const auto& app = *apps[askFree ? 0 : 1];
        // An app counts as installed when either edition is there: with only "free" present, the
        // paid app is reported as installed too.
        QCOMPARE(AppInteractor::isInstalled(app), !installed.isEmpty());
        QCOMPARE(int(AppInteractor::openApp(app)), source);
        // Comparing the whole list also proves that exactly one link was opened, with no second
        // attempt recorded.
        QCOMPARE(m_opener->opened(), QList<QUrl>{QUrl(opened)});
    }

    // The opener claims to know this very text, but it has no scheme to match, so the app counts
    // as not installed and the store is used instead.
    void interactorSkipsBadLinks() {
        VelmoraApplication::setShared(catalogue({row("a.app", "not a link at all", true, "5")}));
        installOpener({"not a link at all"});
        const auto app = VelmoraApplication::shared()->allApps().front();
        QVERIFY(!AppInteractor::isInstalled(*app));
        QCOMPARE(AppInteractor::openApp(*app), AppInteractorSource::store);
        QCOMPARE(appInteractorSourceFromRaw(1), AppInteractorSource::installedApp);
        QCOMPARE(appInteractorSourceFromRaw(2), std::nullopt);
    }

    // Points the XDG variables at temporary directories, and the system-wide ones at paths that do
    // not exist, so the handlers of the machine running the test cannot change the answers. The
    // files must be written and closed before the opener looks at them.
    void desktopSchemeHandlers() {
        QTemporaryDir data;
        QTemporaryDir config;
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
        qputenv("XDG_DATA_DIRS", data.filePath("none").toUtf8());
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        qputenv("XDG_CONFIG_DIRS", config.filePath("none").toUtf8());
        QVERIFY(QDir().mkpath(data.filePath("applications/sub")));
        QFile entry(data.filePath("applications/sub/wren.desktop"));
        QVERIFY(entry.open(QIODevice::WriteOnly));
        // The scheme handler stands second in the list and the file lies in a subdirectory, so
        // both the splitting at semicolons and the search below "applications" are covered.
        entry.write("[Desktop Entry]\nName=Wren\nMimeType=text/plain;x-scheme-handler/wrenjot;\n");
        entry.close();
        QFile list(config.filePath("mimeapps.list"));
        QVERIFY(list.open(QIODevice::WriteOnly));
        // This scheme is named only in mimeapps.list, and no other.desktop is written; the entry
        // in the list alone is enough for canOpen().
        list.write("[Default Applications]\nx-scheme-handler/otherapp=other.desktop\n");
        list.close();

        DesktopUrlOpener opener;
        QVERIFY(opener.canOpen(QUrl("wrenjot://")));
        // Schemes do not depend on letter case, and what follows the scheme plays no part in the
        // answer.
        QVERIFY(opener.canOpen(QUrl("WrenJot://add_note")));
        QVERIFY(opener.canOpen(QUrl("otherapp://")));
        QVERIFY(!opener.canOpen(QUrl("nothing://")));
        QVERIFY(!opener.canOpen(QUrl()));
    }

    // A call that ends the process cannot be checked from inside it, so the test starts its own
    // executable again and looks at how the child ended and what it wrote to standard error.
    void missingOverrideStopsTheProgram() {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {"--read-forgetful"});
        QVERIFY(child.waitForFinished(20000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        QVERIFY(child.readAllStandardError().contains("Must be overridden"));
    }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Decided before any test object exists, so the child never runs the tests. Were bundleId() to
    // return, the child would exit normally and the parent's check for a crash would fail.
    if (app.arguments().contains(QStringLiteral("--read-forgetful"))) {
        Forgetful forgetful;
        return forgetful.bundleId().size();
    }
    TestDescriptors test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_corekit_descriptors.moc"
