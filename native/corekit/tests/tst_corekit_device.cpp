/*
 * Checks device, run configuration and screen queries, mostly by passing in the inputs that a real
 * device would supply. Identifiers, scales and ScreenMetrics values go into static functions, so
 * phone and tablet answers can be tested on a desktop machine. Two tests, realMachine() and
 * desktopScreen(), use the live system instead, and the second needs a window that has become
 * active. The run configuration is process-wide, and the test that changes it sets it back.
 */
#include "device/device_info.h"
#include "device/run_config.h"
#include "device/screen_info.h"

#include <QGuiApplication>
#include <QSet>
#include <QSysInfo>
#include <QWindow>
#include <QTest>

using namespace corekit;

// Qt needs these declarations to carry the enums through the data columns and QFETCH. They belong
// outside any namespace and before the first use.
Q_DECLARE_METATYPE(UIScreenDevice)
Q_DECLARE_METATYPE(UIScreenPadSplit)
Q_DECLARE_METATYPE(UserInterfaceIdiom)

namespace {

// Builds screen metrics without a screen. With no window width the key window frame stays unset,
// which is a different case from a window as wide as the screen; a given window always has the
// full height of the screen.
ScreenMetrics metrics(UserInterfaceIdiom idiom, double width, double height, double scale = 3,
                      std::optional<double> windowWidth = std::nullopt) {
    ScreenMetrics m;
    m.idiom = idiom;
    m.bounds = QSizeF(width, height);
    m.scale = scale;
    if (windowWidth)
        m.keyWindowFrame = QRectF(0, 0, *windowWidth, height);
    return m;
}

} // namespace

class TestDevice : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The expected -1 stands for an empty result: an unknown flavor has no configuration, and
    // nothing is assumed in its place. Names must match exactly, so "QA" is unknown while "qa" is
    // not.
    void runConfigFollowsTheFlavor_data() {
        QTest::addColumn<QString>("flavor");
        QTest::addColumn<int>("expected");
        QTest::newRow("dev") << "dev" << int(RunConfig::develop);
        QTest::newRow("qa") << "qa" << int(RunConfig::qa);
        QTest::newRow("production") << "production" << int(RunConfig::production);
        QTest::newRow("unknown") << "staging" << -1;
        QTest::newRow("case matters") << "QA" << -1;
    }
    void runConfigFollowsTheFlavor() {
        QFETCH(QString, flavor);
        QFETCH(int, expected);
        auto config = UIApplication::runConfigForFlavor(flavor);
        QCOMPARE(config ? int(*config) : -1, expected);
    }

    // The first check holds only while nothing else in this process has set a configuration, which
    // is why the test puts production back at the end.
    void runConfigDefaultsToProduction() {
        QVERIFY(UIApplication::runConfig() == RunConfig::production);
        UIApplication::setRunConfig(RunConfig::qa);
        QVERIFY(UIApplication::runConfig() == RunConfig::qa);
        QCOMPARE(toString(UIApplication::runConfig()), QStringLiteral("qa"));
        UIApplication::setRunConfig(RunConfig::production);
    }

    // Unknown, face up and face down say nothing about which edge is at the top, and the three of
    // them map to portrait.
    void interfaceOrientation_data() {
        QTest::addColumn<int>("device");
        QTest::addColumn<int>("expected");
        QTest::newRow("unknown") << int(DeviceOrientation::unknown) << int(InterfaceOrientation::portrait);
        QTest::newRow("portrait") << int(DeviceOrientation::portrait) << int(InterfaceOrientation::portrait);
        QTest::newRow("upside down") << int(DeviceOrientation::portraitUpsideDown)
                                     << int(InterfaceOrientation::portraitUpsideDown);
        // Left and right swap: when the device turns to the left, its interface has to turn to the
        // right to stay upright. The next row is the mirror case.
        QTest::newRow("landscape left")
            << int(DeviceOrientation::landscapeLeft) << int(InterfaceOrientation::landscapeRight);
        QTest::newRow("landscape right")
            << int(DeviceOrientation::landscapeRight) << int(InterfaceOrientation::landscapeLeft);
        QTest::newRow("face up") << int(DeviceOrientation::faceUp) << int(InterfaceOrientation::portrait);
        QTest::newRow("face down") << int(DeviceOrientation::faceDown) << int(InterfaceOrientation::portrait);
    }
    void interfaceOrientation() {
        QFETCH(int, device);
        QFETCH(int, expected);
        QCOMPARE(int(UIApplication::interfaceOrientationFor(DeviceOrientation(device))), expected);
    }

    // Counting the distinct keys as well as the entries shows that no identifier is listed twice;
    // with a duplicate the set would hold 179 or fewer. The first and last keys pin both ends of
    // the table, so an entry added there means changing this test.
    void deviceNameTable() {
        const auto& table = UIDevice::deviceNameTable();
        QCOMPARE(int(table.size()), 180);
        QSet<QString> keys;
        for (const auto& [key, name] : table) {
            // Prints the key on failure, since an empty name alone would not tell which entry is
            // meant.
            QVERIFY2(!name.isEmpty(), qPrintable(key));
            keys.insert(key);
        }
        QCOMPARE(keys.size(), 180);
        QCOMPARE(table.front().first, QStringLiteral("i386"));
        QCOMPARE(table.back().first, QStringLiteral("Watch6,18"));
    }

    // The last two rows, an unlisted model and an empty identifier, expect the fallback name that
    // deviceNames() passes in. Several identifiers may share one name, as "iPhone9,1" and
    // "iPhone9,3" do.
    void deviceNames_data() {
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<QString>("expected");
        // The identifier doubles as the name of the data row, so a failure shows directly which
        // device is wrong.
        const char* rows[][2] = {
            {"i386", "iPhone Simulator"},
            {"x86_64", "iPhone Simulator"},
            {"arm64", "iPhone Simulator"},
            {"iPhone1,1", "iPhone"},
            {"iPhone3,2", "iPhone 4 GSM Rev A"},
            {"iPhone5,1", "iPhone 5 (GSM)"},
            {"iPhone5,4", "iPhone 5C (Global)"},
            {"iPhone9,1", "iPhone 7"},
            {"iPhone9,3", "iPhone 7"},
            {"iPhone10,3", "iPhone X Global"},
            {"iPhone12,8", "iPhone SE 2nd Gen"},
            {"iPhone13,1", "iPhone 12 Mini"},
            {"iPhone14,5", "iPhone 13"},
            {"iPhone15,3", "iPhone 14 Pro Max"},
            {"iPod7,1", "6th Gen iPod"},
            {"iPad1,1", "iPad"},
            {"iPad4,3", "1st Gen iPad Air (China)"},
            {"iPad5,2", "4th Gen iPad mini (WiFi+Cellular)"},
            {"iPad8,2", "iPad Pro 11 inch 3rd Gen (1TB, WiFi)"},
            {"iPad13,18", "iPad 10th Gen"},
            {"Watch1,1", "Apple Watch 38mm case"},
            {"Watch3,1", "Apple Watch Series 3 38mm case (GPS+Cellular)"},
            {"Watch6,18", "Apple Watch Ultra"},
            {"iPhone99,1", "iPhone"},
            {"", "iPhone"},
        };
        for (const auto& row : rows)
            QTest::newRow(row[0]) << QString::fromLatin1(row[0]) << QString::fromLatin1(row[1]);
    }
    void deviceNames() {
        QFETCH(QString, identifier);
        QFETCH(QString, expected);
        // The fallback is "iPhone" for every row, so "iPad1,1" giving "iPad" proves that the name
        // came from the table.
        QCOMPARE(UIDevice::deviceName(identifier, QStringLiteral("iPhone")), expected);
    }

    // The expected value is the panel's pixels per inch divided by the scale, that is, points per
    // inch: 460 at scale 3 gives about 153.3.
    void pixelDensity_data() {
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<QString>("model");
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("expected");
        QTest::newRow("first iPad") << "iPad1,1"
                                    << "iPad" << 1.0 << 132.0;
        QTest::newRow("first iPad mini") << "iPad2,5"
                                         << "iPad" << 1.0 << 163.0;
        QTest::newRow("12 Pro") << "iPhone13,2"
                                << "iPhone" << 3.0 << 460.0 / 3;
        QTest::newRow("12 mini") << "iPhone13,1"
                                 << "iPhone" << 3.0 << 476.0 / 3;
        // A listed tablet gets its own density: 326 / 2 = 163, where the value for unlisted
        // tablets would give 264 / 2 = 132.
        QTest::newRow("tablet list wins") << "iPad7,5"
                                          << "iPad" << 2.0 << 326.0 / 2;
        QTest::newRow("phone list") << "iPhone14,6"
                                    << "iPhone" << 2.0 << 326.0 / 2;
        QTest::newRow("plus") << "iPhone10,5"
                              << "iPhone" << 3.0 << 401.0 / 3;
        QTest::newRow("X") << "iPhone10,3"
                           << "iPhone" << 3.0 << 458.0 / 3;
        // For an identifier that is not listed the model decides: 264 for "iPad" and 326 for
        // "iPhone", each still divided by the scale.
        QTest::newRow("unlisted tablet") << "iPad99,1"
                                         << "iPad" << 2.0 << 264.0 / 2;
        QTest::newRow("unlisted phone") << "iPhone99,1"
                                        << "iPhone" << 3.0 << 326.0 / 3;
    }
    void pixelDensity() {
        QFETCH(QString, identifier);
        QFETCH(QString, model);
        QFETCH(double, scale);
        QFETCH(double, expected);
        // QCOMPARE allows a tiny relative difference between doubles, so thirds such as 460.0 / 3
        // need no rounding.
        QCOMPARE(UIDevice::dpi(identifier, model, scale), expected);
    }

    // The desktop describes itself, not a phone.
    void realMachine() {
        QCOMPARE(UIDevice::getDeviceName(), QSysInfo::prettyProductName());
        QVERIFY(!UIDevice::getDeviceName().isEmpty());
        QVERIFY(!UIDevice::machineIdentifier().isEmpty());
        QCOMPARE(UIDevice::systemVersion(), QSysInfo::productVersion());
        QVERIFY(!UIDevice::hasHapticControl());
        // The density depends on the machine running the test, so only its sign can be checked.
        QVERIFY(UIDevice::dpiForCurrentDevice() > 0);
    }

    // The class follows from idiom and size together. The X family and the dynamic island are
    // separate answers, and no row has both: 844, 812 and 896 belong to the family, 852 and 932
    // have the island.
    void screenClass_data() {
        QTest::addColumn<UserInterfaceIdiom>("idiom");
        QTest::addColumn<QSizeF>("bounds");
        QTest::addColumn<UIScreenDevice>("expected");
        QTest::addColumn<bool>("xFamily");
        QTest::addColumn<bool>("island");
        QTest::newRow("390x844") << UserInterfaceIdiom::phone << QSizeF(390, 844) << UIScreenDevice::phone844
                                 << true << false;
        QTest::newRow("393x852") << UserInterfaceIdiom::phone << QSizeF(393, 852) << UIScreenDevice::phone852
                                 << false << true;
        // Width and height are swapped here, and the class is still the one for 932, so turning
        // the phone does not change it.
        QTest::newRow("landscape 932")
            << UserInterfaceIdiom::phone << QSizeF(932, 430) << UIScreenDevice::phone932 << false << true;
        QTest::newRow("375x812") << UserInterfaceIdiom::phone << QSizeF(375, 812) << UIScreenDevice::phone812
                                 << true << false;
        QTest::newRow("414x896") << UserInterfaceIdiom::phone << QSizeF(414, 896) << UIScreenDevice::phone896
                                 << true << false;
        QTest::newRow("320x480") << UserInterfaceIdiom::phone << QSizeF(320, 480) << UIScreenDevice::phone480
                                 << false << false;
        QTest::newRow("odd phone") << UserInterfaceIdiom::phone << QSizeF(400, 900)
                                   << UIScreenDevice::screenUnknown << false << false;
        QTest::newRow("pad 1366") << UserInterfaceIdiom::pad << QSizeF(1024, 1366) << UIScreenDevice::pad1366
                                  << false << false;
        // The size 390x844 is a known phone in the first row, but as a pad, and as a desktop in
        // the row below, it stays unknown. The idiom has to match before the size counts.
        QTest::newRow("pad at a phone size")
            << UserInterfaceIdiom::pad << QSizeF(390, 844) << UIScreenDevice::screenUnknown << false << false;
        QTest::newRow("desktop") << UserInterfaceIdiom::desktop << QSizeF(390, 844)
                                 << UIScreenDevice::screenUnknown << false << false;
    }
    void screenClass() {
        QFETCH(UserInterfaceIdiom, idiom);
        QFETCH(QSizeF, bounds);
        QFETCH(UIScreenDevice, expected);
        QFETCH(bool, xFamily);
        QFETCH(bool, island);
        const ScreenMetrics m = metrics(idiom, bounds.width(), bounds.height());
        QCOMPARE(UIScreen::deviceScreen(m), expected);
        QCOMPARE(UIScreen::deviceScreenPhoneXFamily(m), xFamily);
        QCOMPARE(UIScreen::deviceScreenWithDynamicIsland(m), island);
    }

    // The last check repeats the 414x736 size with the pad idiom, so the predicates cannot be
    // going by size alone.
    void sizePredicates() {
        auto phone = [](double w, double h) { return metrics(UserInterfaceIdiom::phone, w, h); };
        QVERIFY(UIScreen::deviceScreenPhone3Inch(phone(320, 480)));
        QVERIFY(UIScreen::deviceScreenOf320Width(phone(320, 568)));
        QVERIFY(!UIScreen::deviceScreenOf320Width(phone(375, 667)));
        QVERIFY(UIScreen::deviceScreenPhone6And6Plus(phone(414, 736)));
        QVERIFY(!UIScreen::deviceScreenPhone6And6Plus(metrics(UserInterfaceIdiom::pad, 414, 736)));
    }

    // Only 1, 2 and 3 have a class of their own. A scale of 1.5 falls into scaleOther but still
    // counts as retina, because it is above 1.
    void scale_data() {
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("expected");
        QTest::addColumn<bool>("retina");
        QTest::newRow("1") << 1.0 << int(UIScreenScaled::scale1x) << false;
        QTest::newRow("2") << 2.0 << int(UIScreenScaled::scale2x) << true;
        QTest::newRow("3") << 3.0 << int(UIScreenScaled::scale3x) << true;
        QTest::newRow("1.5") << 1.5 << int(UIScreenScaled::scaleOther) << true;
    }
    void scale() {
        QFETCH(double, scale);
        QFETCH(int, expected);
        QFETCH(bool, retina);
        const ScreenMetrics m = metrics(UserInterfaceIdiom::phone, 390, 844, scale);
        QCOMPARE(int(UIScreen::deviceScreenScaled(m)), expected);
        QCOMPARE(UIScreen::isRetinaDisplay(m), retina);
    }

    // The kind of split and the question whether the screen is split at all are answered
    // separately. A window 1024 wide on a 1024 wide portrait screen is splitWide yet not split,
    // while half of a square screen is split but has no named kind.
    void split_data() {
        QTest::addColumn<QSizeF>("screen");
        QTest::addColumn<double>("window");
        QTest::addColumn<UIScreenPadSplit>("expected");
        QTest::addColumn<bool>("isSplit");
        // A negative width stands for "no key window"; split() turns it into an empty optional.
        QTest::newRow("no key window") << QSizeF(1366, 1024) << -1.0 << UIScreenPadSplit::splitNone << false;
        QTest::newRow("landscape half")
            << QSizeF(1366, 1024) << 683.0 << UIScreenPadSplit::splitLandscapeHalf << true;
        // The width is written as a fraction of the screen, here 956.2 of 1366 points, so the row
        // stays tied to the ratio it is about.
        QTest::newRow("landscape 0.7")
            << QSizeF(1366, 1024) << 0.7 * 1366 << UIScreenPadSplit::splitWide << true;
        QTest::newRow("landscape narrow")
            << QSizeF(1366, 1024) << 0.3 * 1366 << UIScreenPadSplit::splitLandscapeNarrow << true;
        QTest::newRow("portrait full")
            << QSizeF(1024, 1366) << 1024.0 << UIScreenPadSplit::splitWide << false;
        // 400 of 1024 is about 0.39 of the width. The names for narrow windows differ by
        // orientation, unlike splitWide, which appears in both.
        QTest::newRow("portrait narrow")
            << QSizeF(1024, 1366) << 400.0 << UIScreenPadSplit::splitPortraitNarrow << true;
        QTest::newRow("square") << QSizeF(1000, 1000) << 500.0 << UIScreenPadSplit::splitNone << true;
    }
    void split() {
        QFETCH(QSizeF, screen);
        QFETCH(double, window);
        QFETCH(UIScreenPadSplit, expected);
        QFETCH(bool, isSplit);
        const auto width = window < 0 ? std::nullopt : std::optional<double>(window);
        // The scale of 2 is passed only because the window width comes after it in the parameter
        // list.
        const ScreenMetrics m = metrics(UserInterfaceIdiom::pad, screen.width(), screen.height(), 2, width);
        QCOMPARE(UIScreen::deviceScreenSplit(m), expected);
        QCOMPARE(UIScreen::isScreenSplit(m), isSplit);
    }

    // Checks both edges of the raw ranges: 17 is the last screen class and 5 the last split, and
    // one step beyond, or -1, gives an empty result. A raw value is a position and not a factor,
    // so 3 means scaleOther and not a scale of 3.
    void rawValues() {
        QCOMPARE(screenDeviceFromRaw(18), std::nullopt);
        QCOMPARE(screenDeviceFromRaw(17), UIScreenDevice::pad1366);
        QCOMPARE(screenDeviceFromRaw(-1), std::nullopt);
        QCOMPARE(screenPadSplitFromRaw(5), UIScreenPadSplit::splitReserved);
        QCOMPARE(screenPadSplitFromRaw(6), std::nullopt);
        QVERIFY(screenScaledFromRaw(3) == UIScreenScaled::scaleOther);
    }

    // The desktop's own screen: no phone class, the key window is the focused one.
    void desktopScreen() {
        // These calls take no metrics and read the live screen. They come before the window is
        // made, as the unknown orientation holds only while there is no key window.
        QCOMPARE(UIScreen::deviceScreen(), UIScreenDevice::screenUnknown);
        QCOMPARE(UIScreen::deviceScreenSplit(), UIScreenPadSplit::splitNone);
        QVERIFY(UIWindow::interfaceOrientation() == InterfaceOrientation::unknown);
        QWindow window;
        window.resize(390, 844);
        window.show();
        window.requestActivate();
        // Showing a window and asking for focus take effect later, through the event loop. Without
        // this wait the metrics might be read while there is still no focused window, and the
        // frame would be empty.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        const ScreenMetrics m = UIScreen::mainScreenMetrics();
        QVERIFY(m.keyWindowFrame);
        QCOMPARE(m.keyWindowFrame->size(), QSizeF(390, 844));
        QVERIFY(UIScreen::isScreenSplit());
        QVERIFY(UIWindow::interfaceOrientation() != InterfaceOrientation::unknown);
    }
};

// Supplies main() with the application object, which has to exist before a QWindow can be created.
QTEST_MAIN(TestDevice)
#include "tst_corekit_device.moc"
