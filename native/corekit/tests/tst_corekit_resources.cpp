/*
 * Checks what corekit makes of colour text and integers, images, repeated characters, bundle
 * directories and app metadata. Colour cases come from data tables whose rows state the expected
 * colour as text, so a mismatch prints readable numbers. Bundle and font cases write resources
 * into a temporary directory and then open a Bundle over it. The icon and name case goes through
 * process-wide state instead, the info dictionary and the shared VelmoraApplication, and clears
 * both at its end.
 */
#include "app/velmora_application.h"
#include "foundation/bundle.h"
#include "foundation/main_bundle.h"
#include "graphics/text_helpers.h"
#include "graphics/ui_color.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QVariantList>
#include <QVariantMap>

using namespace corekit;

namespace {

// Gives red, green, blue and alpha as decimals from 0 to 255, so opaque red reads "255,0,0,255".
// Rejected input shows up in the tables as "0,0,0,0", transparent black.
QString rgba(const QColor& c) {
    return QStringLiteral("%1,%2,%3,%4").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

// Has to stay a void function, because QVERIFY expands to a plain return on failure. The file is
// closed when it goes out of scope, so the bytes are on disk before a Bundle looks for them.
void write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

} // namespace

class TestResources : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void hexStrings_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("#FFF") << "#FFF"
                              << "255,255,255,255";
        QTest::newRow("fff") << "fff"
                             << "255,255,255,255";
        // Four digits are read as alpha, red, green, blue, with each digit doubled: 8 becomes
        // 0x88, which is 136, and the three zeros give black.
        QTest::newRow("#8000 (ARGB)") << "#8000"
                                      << "0,0,0,136";
        // With eight digits the first pair is the alpha: 0x80 is 128, and FF0000 is the red that
        // follows.
        QTest::newRow("#80FF0000") << "#80FF0000"
                                   << "255,0,0,128";
        QTest::newRow("#336699") << "#336699"
                                 << "51,102,153,255";
        // Only 3, 4, 6 and 8 digits form a colour in these rows; lengths of 5, 2, 7 and 0 give
        // transparent black.
        QTest::newRow("#12345") << "#12345"
                                << "0,0,0,0";
        QTest::newRow("#12") << "#12"
                             << "0,0,0,0";
        QTest::newRow("#1234567") << "#1234567"
                                  << "0,0,0,0";
        QTest::newRow("empty") << ""
                               << "0,0,0,0";
        QTest::newRow("words") << "red"
                               << "0,0,0,0";
        // A single leading # is accepted, a second one makes the text invalid.
        QTest::newRow("## prefix") << "##FFF"
                                   << "0,0,0,0";
        // The eight characters after # fit the alpha-first form, but scanning stops at the first z
        // with 0xFFFFFF. The top byte is then zero, so the result is white with alpha 0.
        QTest::newRow("trailing letters scanned away") << "#FFFFFFzz"
                                                       << "255,255,255,0";
    }
    void hexStrings() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(rgba(UIColor::fromHexString(text)), expected);
    }

    void hexStringsWithAlpha_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // An opacity of 0.5 comes out as 128 on the 0 to 255 scale.
        QTest::newRow("#ABC") << "#ABC"
                              << "170,187,204,128";
        QTest::newRow("#AABBCC") << "#AABBCC"
                                 << "170,187,204,128";
        // Forms that carry their own alpha, with 8 or 4 digits, are rejected when the caller
        // passes an alpha as well.
        QTest::newRow("#AABBCCDD") << "#AABBCCDD"
                                   << "0,0,0,0";
        QTest::newRow("#8000") << "#8000"
                               << "0,0,0,0";
        QTest::newRow("bad") << "xyz"
                             << "0,0,0,0";
    }
    void hexStringsWithAlpha() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(rgba(UIColor::fromHexString(text, 0.5)), expected);
    }

    void hexIntegers_data() {
        QTest::addColumn<quint64>("value");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("withAlpha");
        // Without an alpha argument the top byte of the 32 bits is the alpha, here 0x80 or 128.
        // With one, a value above 0xFFFFFF is rejected.
        QTest::newRow("0x80FF0000") << quint64(0x80FF0000) << "255,0,0,128"
                                    << "0,0,0,0";
        // No bits are set above the red, so the plain form reads alpha 0 and gives an invisible
        // red. The second form takes its alpha from the argument: 0.25 of 255 is 63.75, rounded to
        // 64.
        QTest::newRow("0xFF0000") << quint64(0xFF0000) << "255,0,0,0"
                                  << "255,0,0,64";
        QTest::newRow("0xFFFFFFFF") << quint64(0xFFFFFFFF) << "255,255,255,255"
                                    << "0,0,0,0";
        // More than 32 bits is out of range for both forms; the surplus is not cut off.
        QTest::newRow("0x1FFFFFFFF") << quint64(0x1FFFFFFFFULL) << "0,0,0,0"
                                     << "0,0,0,0";
    }
    void hexIntegers() {
        QFETCH(quint64, value);
        QFETCH(QString, expected);
        QFETCH(QString, withAlpha);
        QCOMPARE(rgba(UIColor::fromHex(value)), expected);
        QCOMPARE(rgba(UIColor::fromHex(value, 0.25)), withAlpha);
    }

    void images() {
        auto solid = UIColor::solidColorImage(QColor(10, 20, 30));
        QVERIFY(solid);
        QCOMPARE(solid->size(), QSize(1, 1));
        QCOMPARE(QColor(solid->pixel(0, 0)), QColor(10, 20, 30));

        QImage shape(4, 4, QImage::Format_ARGB32_Premultiplied);
        // A QImage built from a size has uninitialised pixels, so the background must be cleared
        // before one opaque pixel is set.
        shape.fill(Qt::transparent);
        shape.setPixelColor(1, 1, Qt::black);
        auto tinted = UIImage::imageTinted(shape, Qt::red);
        QVERIFY(tinted);
        // Tinting replaces the colour where the shape is opaque and leaves transparent pixels
        // transparent.
        QCOMPARE(tinted->pixelColor(1, 1), QColor(Qt::red));
        QCOMPARE(tinted->pixelColor(0, 0).alpha(), 0);
        QVERIFY(!UIImage::imageTinted(QImage(), Qt::red));
    }

    void textRepetition() {
        QCOMPARE(repeatingCharacter("abc", 1, 3), QStringLiteral("bbb"));
        // Index 3 is one past the last character, so there is no result, just as for a negative
        // index.
        QCOMPARE(repeatingCharacter("abc", 3, 3), std::nullopt);
        QCOMPARE(repeatingCharacter("abc", -1, 3), std::nullopt);
        // A count of zero is valid and gives an empty string, unlike a bad index.
        QCOMPARE(repeatingCharacter("abc", 0, 0), QString());
        // The characters at positions 0 and 2 are written twice and the one at 1 once: a a, b, c
        // c.
        QCOMPARE(repeating("abc", {0, 2}, 2), QStringLiteral("aabcc"));
        QCOMPARE(repeating("abc", {3}, 2), std::nullopt);
        // An empty list of positions gives no result rather than the unchanged text.
        QCOMPARE(repeating("abc", {}, 2), std::nullopt);
        try {
            throw StringError(QStringLiteral("went wrong"));
        } catch (const StringError& error) {
            QCOMPARE(error.errorDescription(), QStringLiteral("went wrong"));
            QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("went wrong"));
        }
    }

    void bundleResources() {
        QTemporaryDir dir;
        QImage picture(3, 2, QImage::Format_ARGB32);
        picture.fill(Qt::blue);
        QVERIFY(picture.save(dir.filePath("header.png")));
        // The second entry is a number, to show that a colour that is not text is treated like a
        // missing one.
        write(dir.filePath("colors.json"), "{\"accent\": \"#FF8800\", \"broken\": 5}");
        Bundle bundle(dir.path());
        // Images are asked for by base name; the bundle finds header.png without being given the
        // extension.
        QCOMPARE(bundle.image("header")->size(), QSize(3, 2));
        QVERIFY(!bundle.image("missing"));
        QVERIFY(!bundle.image("../header"));
        QCOMPARE(rgba(*bundle.color("accent")), QStringLiteral("255,136,0,255"));
        QVERIFY(!bundle.color("broken"));
        QVERIFY(!bundle.color("missing"));
        // Opening a Bundle on a directory that does not exist is allowed; its lookups simply find
        // nothing.
        QVERIFY(!Bundle(dir.filePath("nowhere")).color("accent"));
    }

    void fonts() {
        if (!QFile::exists(kFont))
            QSKIP("no DejaVu font on this machine");
        QTemporaryDir dir;
        QVERIFY(QFile::copy(kFont, dir.filePath("Body.ttf")));
        write(dir.filePath("Fake.otf"), "not a font at all");
        write(dir.filePath("Locked.ttf"), "x");
        // Removes all permissions, so the file exists but an ordinary user cannot open it.
        QFile::setPermissions(dir.filePath("Locked.ttf"), QFileDevice::Permissions());
        Bundle bundle(dir.path());

        // Turns a thrown StringError into its text, so that success and the different failures can
        // be compared in the same way.
        auto failure = [&bundle](const QString& name, const QString& extension) -> QString {
            try {
                bundle.loadFont(name, extension);
            } catch (const StringError& error) {
                return error.errorDescription();
            }
            return QStringLiteral("no error");
        };
        QCOMPARE(failure("Missing", "ttf"), QStringLiteral("Font file is not exist"));
        // The extension is part of the lookup: Body.ttf does not answer a request for Body.otf.
        QCOMPARE(failure("Body", "otf"), QStringLiteral("Font file is not exist"));
        QCOMPARE(failure("Fake", "otf"), QStringLiteral("CGFont init failed"));
        if (QFileInfo(dir.filePath("Locked.ttf")).isReadable())
            qInfo("running as a user who can read anything: the unreadable file is not checked");
        else
            QCOMPARE(failure("Locked", "ttf"), QStringLiteral("CGDataProvider failed"));
        // These two calls depend on their order. The first registers the font, and the second
        // fails because the same font is already loaded in this process. Only the start of that
        // message is compared.
        QCOMPARE(failure("Body", "ttf"), QStringLiteral("no error"));
        QVERIFY(failure("Body", "ttf").startsWith(QStringLiteral("Failed to load font: ")));
    }

    void appIconAndName() {
        QTemporaryDir dir;
        QImage icon(2, 2, QImage::Format_ARGB32);
        icon.fill(Qt::green);
        // The main bundle looks for its icon beside the test program, so the picture goes there
        // and not into the temporary directory.
        QVERIFY(icon.save(QDir(QCoreApplication::applicationDirPath()).filePath("tst-icon-big.png")));
        const QVariantMap info{
            {"CFBundleName", "diary"},
            {"CFBundleIdentifier", "com.example.diary"},
            {"CFBundleIcons",
             QVariantMap{{"CFBundlePrimaryIcon",
                          QVariantMap{{"CFBundleIconFiles", QVariantList{"missing", "tst-icon-big"}}}}}},
        };
        MainBundle::setInfoDictionary(info);
        // The first listed icon file does not exist, so this also shows that the lookup moves on
        // to the next name.
        QCOMPARE(Bundle::main()->appIcon()->size(), QSize(2, 2));
        QFile::remove(QDir(QCoreApplication::applicationDirPath()).filePath("tst-icon-big.png"));

        // No display name, no descriptor: the bundle name.
        VelmoraApplication::setShared(std::make_shared<VelmoraApplication>());
        QCOMPARE(Bundle::appName(), QStringLiteral("diary"));
        // A descriptor for this bundle id: its localized name.
        VelmoraApplication::setShared(VelmoraApplication::fromDictionary(
            {{"apps", QVariantList{QVariantMap{{"appNameKey", "penwick_app_name"},
                                               {"bundleId", "com.example.diary"},
                                               {"iTunesAppId", "123"},
                                               {"customURLScheme", "wrenjot://"},
                                               {"supportEmail", "help@example.com"},
                                               {"team", "oak"},
                                               {"abbreviation", "PW"},
                                               {"isFree", true},
                                               {"isKidsApp", false}}}}}));
        // The descriptor is matched through its bundleId, which equals CFBundleIdentifier above,
        // and its name now comes before CFBundleName.
        QCOMPARE(Bundle::appName(), QStringLiteral("Penwick"));
        // A display name wins.
        QVariantMap withDisplay = info;
        withDisplay.insert("CFBundleDisplayName", "My Diary");
        MainBundle::setInfoDictionary(withDisplay);
        QCOMPARE(Bundle::appName(), QStringLiteral("My Diary"));

        MainBundle::setInfoDictionary(
            {{"CFBundleIcons",
              QVariantMap{{"CFBundlePrimaryIcon", QVariantMap{{"CFBundleIconFiles", QVariantList{}}}}}}});
        // An empty list of icon files means no icon, and so does a value of the wrong type below.
        QVERIFY(!Bundle::main()->appIcon());
        MainBundle::setInfoDictionary({{"CFBundleIcons", "wrong kind"}});
        QVERIFY(!Bundle::main()->appIcon());
        VelmoraApplication::setShared(nullptr);
        MainBundle::reset();
    }
};

// The other two suites use the guiless main; Qt's font classes need a GUI application object.
QTEST_MAIN(TestResources)
#include "tst_corekit_resources.moc"
