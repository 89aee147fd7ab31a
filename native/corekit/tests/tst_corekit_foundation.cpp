/*
 * Checks property lists, the defaults stored in them, the bundle's info dictionary and the clock.
 * One map with a value of each supported kind travels through PropertyList and UserDefaults, and
 * files are mostly read back through a second instance, so that what counts is the content on disk
 * and not what the first one remembers. Other tests break the file, limit its size, kill the
 * writing process or write from several threads. For the killed process main() has a second mode,
 * in which the executable stores two values and ends itself.
 */
#include "foundation/clock.h"
#include "foundation/main_bundle.h"
#include "foundation/property_list.h"
#include "foundation/user_defaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QVariantList>
#include <QVariantMap>
#include <csignal>
#include <testing/file_size_limit.h>
#include <thread>
#include <unistd.h>

using namespace corekit;

namespace {

// Holds the values that are easiest to lose on the way: the largest unsigned 64-bit number, which
// no signed one can hold, a real without a fraction, text with markup characters and bytes that
// include a zero. The explicit length of 3 is needed because the zero byte would otherwise end the
// data at once.
QVariantMap everyKind() {
    return QVariantMap{
        {"integer", QVariant(qint64(-42))},
        {"big", QVariant(quint64(18446744073709551615ULL))},
        {"real", QVariant(2.5)},
        {"whole real", QVariant(3.0)},
        {"yes", QVariant(true)},
        {"no", QVariant(false)},
        {"text", QVariant(QStringLiteral("a <b> & \"c\" ü 日記"))},
        {"empty text", QVariant(QString())},
        {"date", QVariant(QDateTime(QDate(2026, 12, 14), QTime(18, 30, 5), Qt::UTC))},
        {"data", QVariant(QByteArray("\x00\x01\xff", 3))},
        {"list", QVariant(QVariantList{1, QStringLiteral("two"), QVariantList{}})},
        {"map", QVariant(QVariantMap{{"inner", QVariantMap{{"deep", 1.25}}}})},
    };
}

} // namespace

// There is no cleanup slot here. MainBundle and Clock hold process-wide state, so infoDictionary()
// and clocks() reset it themselves at the end.
class TestFoundation : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void propertyListKeepsEveryKind() {
        const QVariantMap original = everyKind();
        auto xml = PropertyList::write(original);
        QVERIFY(xml);
        auto back = PropertyList::read(*xml);
        QVERIFY(back);
        const QVariantMap read = back->toMap();
        QCOMPARE(read.keys(), original.keys());
        for (const QString& key : original.keys()) {
            // Integers come back as 64-bit, whatever width they were written with.
            const QVariant want = original.value(key);
            const QVariant got = read.value(key);
            QCOMPARE(got, want);
            // Comparing variants converts between number types, so a 3.0 that came back as the
            // integer 3 would still compare equal. The type has to be checked on its own.
            if (want.typeId() == QMetaType::Double)
                QCOMPARE(got.typeId(), int(QMetaType::Double));
            if (want.typeId() == QMetaType::QString)
                QCOMPARE(got.typeId(), int(QMetaType::QString));
        }
        // The 1 in the list was written as an int and is read as a 64-bit integer, so the widening
        // applies inside containers too.
        QCOMPARE(read.value("list").toList().at(0).typeId(), int(QMetaType::LongLong));
    }

    // Every row must be refused as a whole: even "5x", which starts with a good digit, gives no
    // partial value.
    void propertyListRefusesBadInput_data() {
        QTest::addColumn<QByteArray>("xml");
        QTest::newRow("not xml") << QByteArray("hello");
        QTest::newRow("no plist") << QByteArray("<dict></dict>");
        QTest::newRow("unknown element") << QByteArray("<plist><thing/></plist>");
        QTest::newRow("key without value") << QByteArray("<plist><dict><key>a</key></dict></plist>");
        QTest::newRow("value without key") << QByteArray("<plist><dict><string>a</string></dict></plist>");
        QTest::newRow("bad integer") << QByteArray("<plist><integer>5x</integer></plist>");
        QTest::newRow("bad real") << QByteArray("<plist><real>one</real></plist>");
        QTest::newRow("bad date") << QByteArray("<plist><date>yesterday</date></plist>");
        QTest::newRow("bad data") << QByteArray("<plist><data>!!!</data></plist>");
        QTest::newRow("two values") << QByteArray("<plist><true/><false/></plist>");
        QTest::newRow("unclosed") << QByteArray("<plist><array><string>a</string></plist>");
        QByteArray deep = "<plist>";
        // A thousand nested arrays have to end in an ordinary error. A reader that ran out of
        // stack on them would take the whole test program down instead of failing one row.
        for (int i = 0; i < 1000; ++i)
            deep += "<array>";
        QTest::newRow("too deep") << deep;
    }
    void propertyListRefusesBadInput() {
        QFETCH(QByteArray, xml);
        QString error;
        QVERIFY(!PropertyList::read(xml, &error));
        // A refusal has to come with a message, not just an empty result.
        QVERIFY(!error.isEmpty());
    }

    // The message names the type that does not fit. The check looks inside containers, so a list
    // with one invalid value is no property list, while a QStringList is accepted like a list of
    // texts.
    void propertyListRefusesKindsItCannotKeep() {
        QString error;
        QVERIFY(!PropertyList::write(QVariantMap{{"link", QUrl("https://example.com")}}, &error));
        QVERIFY(error.contains("QUrl"));
        QVERIFY(!PropertyList::isPropertyListValue(QVariantList{QVariant()}));
        QVERIFY(PropertyList::isPropertyListValue(QStringList{"a"}));
    }

    void propertyListFileIsWrittenWhole() {
        QTemporaryDir dir;
        const QString path = dir.filePath("values.plist");
        QVERIFY(PropertyList::writeFile(path, everyKind()));
        QCOMPARE(PropertyList::readFile(path)->toMap(), everyKind());
        // Exactly one file may remain, so a helper file used while writing must not be left behind
        // under a visible name.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"values.plist"});
        // In Qt's permission bits 0x0070 is the group and 0x0007 is everyone else. Both must be
        // empty: the file is private to its owner.
        QCOMPARE(QFile::permissions(path) & 0x0077, QFileDevice::Permissions());
    }

    // A file that cannot be replaced whole is kept as it was: a full disk (here a limit on the
    // size of written files) at any byte of the new one.
    void fullDiskKeepsTheWrittenFile_data() {
        // The limit is in bytes, and each character of the value takes one byte. So 10 characters
        // fail at the very first byte, while 6000 and 40000 both cross the limit of 4096 partway
        // through the file.
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("valueSize");
        QTest::newRow("no byte fits") << 0 << 10;
        QTest::newRow("cut in the buffered tail") << 4096 << 6000;
        QTest::newRow("cut in one large write") << 4096 << 40000;
    }
    void fullDiskKeepsTheWrittenFile() {
        QFETCH(int, limit);
        QFETCH(int, valueSize);
        QTemporaryDir dir;
        const QString path = dir.filePath("defaults.plist");
        {
            // The block ends the first UserDefaults before the file is read, so the bytes kept for
            // comparison are its finished state.
            UserDefaults defaults(path);
            defaults.set("theme", "pink");
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        QVERIFY(before.size() > 0);

        QString error;
        {
            platform::testing::FileSizeLimit full(rlim_t(limit > 0 ? limit : 0));
            QVERIFY(full.isSet());
            QVERIFY(!PropertyList::writeFile(path, QVariantMap{{"draft", QString(valueSize, u'x')}}, &error));
            // What a start does with the defaults: a value set is written at once.
            UserDefaults defaults(path);
            // This returns true although the value cannot reach the file: the result tells that
            // the kind of value was accepted, not that it is on disk. Compare
            // defaultsRefuseWhatCannotBeStored(), where a QUrl gives false.
            QVERIFY(defaults.set("draft", QString(valueSize, u'y')));
        }
        QVERIFY2(error.contains("File too large"), qPrintable(error)); // the system's reason
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        // Hidden files are listed as well, so a partly written helper file with a leading dot
        // would show up here.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"defaults.plist"});
    }

    // The second instance is opened only after the first is gone, so everything it knows comes
    // from the file.
    void defaultsKeepKindsAcrossInstances() {
        QTemporaryDir dir;
        const QString path = dir.filePath("defaults.plist");
        {
            UserDefaults defaults(path);
            for (auto [key, value] : everyKind().asKeyValueRange())
                QVERIFY(defaults.set(key, value));
        }
        UserDefaults reopened(path);
        QCOMPARE(reopened.persistentDomain(), everyKind());
        QCOMPARE(reopened.object("integer").typeId(), int(QMetaType::LongLong));
        QCOMPARE(reopened.object("whole real").typeId(), int(QMetaType::Double));
    }

    // Registered values are a fallback below the stored ones: "limit" reads 3, then 7 once it is
    // set, and 3 again after the stored value is removed.
    void defaultsRegistrationDomain() {
        QTemporaryDir dir;
        const QString path = dir.filePath("defaults.plist");
        UserDefaults defaults(path);
        defaults.registerDefaults({{"shown", true}, {"limit", 3}});
        QCOMPARE(defaults.object("limit"), QVariant(3));
        QVERIFY(defaults.dictionaryRepresentation().contains("shown"));
        QVERIFY(defaults.set("limit", qint64(7)));
        QCOMPARE(defaults.object("limit"), QVariant(qint64(7)));
        defaults.remove("limit");
        QCOMPARE(defaults.object("limit"), QVariant(3));
        // Registered values are never stored.
        QVERIFY(defaults.set("other", 1));
        // Opens the same path while the first instance is still alive, so this also shows that
        // set() has already written. "limit" is missing because its stored value was removed.
        QCOMPARE(UserDefaults(path).persistentDomain().keys(), QStringList{"other"});
    }

    void defaultsRefuseWhatCannotBeStored() {
        UserDefaults defaults;
        QVERIFY(!defaults.set("link", QUrl("https://example.com")));
        QVERIFY(!defaults.object("link").isValid());
        // An invalid value clears the key.
        QVERIFY(defaults.set("a", 1));
        // Clearing a key this way counts as success, unlike a value of a kind that cannot be
        // stored.
        QVERIFY(defaults.set("a", QVariant()));
        QVERIFY(!defaults.object("a").isValid());
    }

    // An unreadable file is renamed, not overwritten, so its content is still there to look at.
    // The instance starts empty, and the next set() creates a fresh file at the original path.
    void corruptDefaultsAreMovedAside() {
        QTemporaryDir dir;
        const QString path = dir.filePath("defaults.plist");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<plist><dict><key>a</key>");
        file.close();
        UserDefaults defaults(path);
        QVERIFY(defaults.persistentDomain().isEmpty());
        QVERIFY(QFile::exists(defaults.movedAsidePath()));
        QVERIFY(!QFile::exists(path));
        QVERIFY(defaults.set("a", 1));
        QCOMPARE(UserDefaults(path).object("a"), QVariant(qint64(1)));
    }

    // A process killed right after a change has still written it.
    void defaultsSurviveAKilledProcess() {
        QTemporaryDir dir;
        const QString path = dir.filePath("defaults.plist");
        QProcess child;
        // The child is this same executable; main() recognizes the option and the path that
        // follows it.
        child.start(QCoreApplication::applicationFilePath(), {"--write-and-die", path});
        QVERIFY(child.waitForFinished(20000));
        // Confirms that the child was ended by the signal. Had it exited normally, its destructors
        // could have done the writing and the test would prove nothing about set().
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        UserDefaults after(path);
        QCOMPARE(after.object("application.launchCount"), QVariant(qint64(41)));
        QCOMPARE(after.object("last"), QVariant(QStringLiteral("written")));
    }

    // Four threads store 25 keys each, from "t0.0" to "t3.24". All differ, so a single lost update
    // would leave fewer than 100 in the file.
    void defaultsFromManyThreads() {
        QTemporaryDir dir;
        const QString path = dir.filePath("defaults.plist");
        UserDefaults defaults(path);
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&defaults, t] {
                for (int i = 0; i < 25; ++i)
                    defaults.set(QStringLiteral("t%1.%2").arg(t).arg(i), i);
            });
        // The threads use the defaults by reference, so all must have finished before the count is
        // read and before the object goes away.
        for (auto& thread : threads)
            thread.join();
        QCOMPARE(UserDefaults(path).persistentDomain().size(), 100);
    }

    void infoDictionary() {
        QTemporaryDir dir;
        const QString path = dir.filePath("Info.plist");
        const QVariantMap info{
            {"CFBundleIdentifier", "com.example.diary"},
            {"CFBundleShortVersionString", "2.1"},
            {"CFBundleVersion", qint64(7)},
            {"CFBundleURLTypes",
             QVariantList{QVariantMap{{"CFBundleURLSchemes", QVariantList{"diary", "penwick"}}},
                          QVariantMap{{"CFBundleURLSchemes", "not a list"}}}},
        };
        QVERIFY(PropertyList::writeFile(path, info));
        QCOMPARE(MainBundle::readInfoFile(path), info);
        // A missing file gives an empty map, so the caller needs no separate check.
        QVERIFY(MainBundle::readInfoFile(dir.filePath("missing.plist")).isEmpty());

        MainBundle::setInfoDictionary(info);
        QCOMPARE(MainBundle::bundleIdentifier(), QStringLiteral("com.example.diary"));
        QCOMPARE(MainBundle::shortVersion(), QStringLiteral("2.1"));
        // A build number of another kind is no text.
        QCOMPARE(MainBundle::buildVersion(), std::nullopt);
        // Schemes from all the URL types are joined in order. The second type holds a text where a
        // list belongs and adds nothing, without spoiling the first.
        QCOMPARE(MainBundle::urlSchemes(), (QStringList{"diary", "penwick"}));
        MainBundle::reset();
        // After the reset the path is the default one, beside the executable.
        QCOMPARE(MainBundle::infoFilePath(),
                 QDir(QCoreApplication::applicationDirPath()).filePath("Info.plist"));
    }

    void clocks() {
        const double now = SystemClock().absoluteTime();
        const double expected =
            QDateTime::currentMSecsSinceEpoch() / 1000.0 - Clock::kReferenceDateUnixSeconds;
        // The two readings are taken one after the other, so they may differ a little; five
        // seconds leaves room for a slow machine and still catches a wrong reference date.
        QVERIFY(std::abs(now - expected) < 5);

        auto test = std::make_shared<TestClock>(100);
        Clock::install(test);
        // The test clock moves only when told to: 100 plus 1.5 gives exactly 101.5, with no
        // tolerance needed.
        test->advance(1.5);
        QCOMPARE(Clock::current()->absoluteTime(), 101.5);
        Clock::install(nullptr);
        // Installing null brings the system clock back. The bound only has to be far above the
        // 101.5 that the test clock would still report.
        QVERIFY(Clock::current()->absoluteTime() > 700000000);
    }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Both the option and the path are required; with any other arguments the tests run as usual.
    if (args.size() == 3 && args.at(1) == QStringLiteral("--write-and-die")) {
        // The object is still alive when the signal arrives, and a killed process runs no
        // destructors. Whatever the parent finds in the file was therefore written by the set()
        // calls themselves.
        UserDefaults defaults(args.at(2));
        defaults.set(QStringLiteral("application.launchCount"), qint64(41));
        defaults.set(QStringLiteral("last"), QStringLiteral("written"));
        ::kill(::getpid(), SIGKILL);
    }
    TestFoundation test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_corekit_foundation.moc"
