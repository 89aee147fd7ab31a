// The banner area's views, the house adapter, and the rotation demo that a person looks at.
#include "adapters/house_ad_adapter.h"
#include "adskit_test_support.h"
#include "banner/ads_kit_bundle.h"
#include "banner/banner_ads_view_manager.h"
#include "manager/ads_manager.h"
#include "mediation/banner_ads_mediator.h"
#include "mediation/interstitial_ads_mediator.h"
#include "network/network_monitor.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <QTest>

using namespace adskit;
using namespace adskit::testing;

namespace {

// The folder comes from DIARY_TEST_OUTPUT, or from the system's temp path when that variable is
// not set. The result of mkpath is not looked at here, so a folder that cannot be made shows up at
// the QVERIFY around save().
QString outputDir() {
    const QString dir = qEnvironmentVariable("DIARY_TEST_OUTPUT", QDir::tempPath());
    QDir().mkpath(dir);
    return dir;
}

// A phone-sized host window: the diary above, the banner strip below.
struct HostWindow {
    // The window is held by value and owns its children, so the layout, the label and the
    // container go when a HostWindow leaves scope.
    QWidget window;
    QWidget* container = nullptr;
    HostWindow() {
        window.resize(390, 844);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto* diary = new QLabel(QStringLiteral("Diary"), &window);
        diary->setAlignment(Qt::AlignCenter);
        diary->setStyleSheet(QStringLiteral("background: #FFFDF8; color: #8A8178; font-size: 28px;"));
        layout->addWidget(diary, 1);
        container = new QWidget(&window);
        container->setObjectName(QStringLiteral("bannerArea"));
        // The label alone has a stretch factor, so in a window 844 high it takes the other 783
        // pixels and the strip keeps its 61.
        container->setFixedHeight(61);
        layout->addWidget(container);
    }
};

struct Completion : InterstitialAdsDelegate {
    int completed = 0;
    void interstitialAdUnitDidComplete(InterstitialAdUnitNativeBase&) override { ++completed; }
};

// Reads one pixel at the middle of the area from a grab of the whole window. A grab holds device
// pixels, hence the factor: for the 390 by 61 strip at y 783 the point is (194, 813), and at a
// ratio of 2 the pixel read is (388, 1626).
QColor centre(const QImage& image, const QWidget& area, const QWidget& window) {
    const QPoint point = area.mapTo(&window, area.rect().center());
    return image.pixelColor(point * image.devicePixelRatio());
}

} // namespace

class TestBannerArea : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void viewsOfTheArea() {
        AdsTestRig rig;
        HostWindow host;
        BannerAdsViewManager area(host.container);
        host.window.show();
        // The layout has to give the container its real size before the geometries below mean
        // anything.
        QVERIFY(QTest::qWaitForWindowExposed(&host.window));
        QVERIFY(!area.backgroundImageView()->image().isNull()); // "ad_background" from the bundle
        QCOMPARE(area.backgroundImageView()->geometry(), host.container->rect());
        QCOMPARE(area.adMediatorView()->geometry(), host.container->rect());

        // No mediator holds this unit, so nothing loads it and the test shows its view by hand.
        auto unit = scripted<ScriptedBannerAdUnit>("A", {ScriptedLoad::success()});
        area.addMediatedView(unit->adUnitView());
        QVERIFY(!unit->isViewVisible()); // hidden until it loads
        unit->adUnitView()->show();
        QApplication::processEvents();
        QCOMPARE(unit->adUnitView()->geometry(), area.adMediatorView()->rect());

        area.removeAllMediatedViews();
        // findChildren searches at every depth, so an empty list means that no unit view is left
        // anywhere below the mediator view.
        QVERIFY(area.adMediatorView()->findChildren<QWidget*>().isEmpty());
        QVERIFY(unit->adUnitView());                            // the unit still holds its view
        QVERIFY(!area.backgroundImageView()->image().isNull()); // the background stays

        area.setBackgroundImage(std::nullopt);
        QVERIFY(area.backgroundImageView()->image().isNull());
    }

    void housePictureMissingFails() {
        AdsTestRig rig;
        auto mediator = BannerAdsMediator::create();
        HouseAdUnitFactory factory(AdFormat::banner);
        // An unknown picture name still gives a unit. The failure comes with the load, and the
        // mediator's log line carries it.
        auto unit = factory.createWithParameters(params("no_such_picture"));
        mediator->addAdUnit(unit);
        mediator->start();
        rig.settle();
        QVERIFY(rig.lines.contains("Ad unit loading failed: no house picture named \"no_such_picture\""));
        // For the rewarded format the house factory returns null even with a picture that exists,
        // so its result has to be checked before use.
        QVERIFY(!HouseAdUnitFactory(AdFormat::rewarded).createWithParameters(params("house_banner_1")));
    }

    void houseAdsLeaveOutTheRunningApp_data() {
        QTest::addColumn<QString>("runningApp");
        QTest::newRow("diary") << "diary";
        QTest::newRow("sunquill") << "sunquill";
    }

    // A house ad promotes the other app, so a row fails when an ad names the running app or when
    // its picture is not in the bundle. The failure message is the picture's name.
    void houseAdsLeaveOutTheRunningApp() {
        QFETCH(QString, runningApp);
        QList<AdFormat> formats;
        for (const HouseAd& ad : houseAdsFor(runningApp)) {
            QVERIFY2(ad.promotedApp != runningApp, qPrintable(ad.picture));
            QVERIFY2(AdsKitBundle::cachedImage(ad.picture), qPrintable(ad.picture));
            formats << ad.format;
        }
        // Each app still has a banner and a full-screen ad of the other.
        QVERIFY(formats.contains(AdFormat::banner) && formats.contains(AdFormat::interstitial));
    }

    void houseBannerRotationDemo() {
        // The host's way: a manager over the banner strip, the house banners as its providers.
        AdsTestRig rig;
        // Locals are destroyed in reverse order, so the manager goes before the window whose
        // container it was given.
        HostWindow host;
        AdsManager manager(host.container, new corekit::TestNetworkMonitor());
        HouseAdUnitFactory factory(AdFormat::banner);
        // The 5 is the display time in seconds, so each rig.advance(5) below makes one rotation.
        for (const char* name : {"house_banner_1", "house_banner_2"})
            manager.addProvider(factory, params(QString::fromLatin1(name), 5));
        host.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host.window));

        QList<QImage> frames;
        frames.append(host.window.grab().toImage()); // only the background
        manager.start();
        rig.settle();
        // settle() lets the load report arrive on the test clock. The widgets live on Qt's own
        // event queue, which has to run as well before the grab.
        QApplication::processEvents();
        frames.append(host.window.grab().toImage()); // the first house banner
        rig.advance(5);
        QApplication::processEvents();
        frames.append(host.window.grab().toImage()); // rotated to the second
        rig.advance(5);
        QApplication::processEvents();
        frames.append(host.window.grab().toImage()); // and back to the first

        // Frame 0 is the background, 1 the first banner, 2 the second and 3 the first again.
        const QColor background = centre(frames[0], *host.container, host.window);
        const QColor first = centre(frames[1], *host.container, host.window);
        const QColor second = centre(frames[2], *host.container, host.window);
        // One pixel decides, so replaced house pictures must still differ in colour at the middle
        // of the strip.
        QVERIFY2(background != first && first != second, "each frame shows a different picture");
        QCOMPARE(centre(frames[3], *host.container, host.window), first);
        QVERIFY(rig.lines.contains("Ad unit loaded: House banner house_banner_2"));

        // The four banner strips one under the other, enlarged, for a person to look at.
        const QRect strip = QRect(host.container->mapTo(&host.window, QPoint(0, 0)), host.container->size());
        // Four strips of 61 and three gaps of 10 make 274 pixels. Strip i starts at i * 71, so the
        // last one starts at 213 and ends at the bottom edge.
        QImage sheet(strip.width(), strip.height() * 4 + 30, QImage::Format_ARGB32);
        sheet.fill(Qt::white);
        QPainter painter(&sheet);
        for (int i = 0; i < frames.size(); ++i)
            painter.drawImage(QRect(0, i * (strip.height() + 10), strip.width(), strip.height()), frames[i],
                              strip);
        // The painter is still in scope here, so it is ended by hand to finish the drawing before
        // the sheet is saved.
        painter.end();
        QVERIFY(sheet.save(outputDir() + "/adskit_banner_rotation.png"));
        QVERIFY(frames[2].save(outputDir() + "/adskit_banner_window.png"));
    }

    void houseInterstitialShowsAndCloses_data() {
        QTest::addColumn<bool>("byEsc");
        QTest::newRow("close button") << false;
        QTest::newRow("Esc") << true;
    }

    // Esc closes the ad as its close button does, and the window's own Esc (the app's back) does
    // not hear it.
    void houseInterstitialShowsAndCloses() {
        QFETCH(bool, byEsc);
        AdsTestRig rig;
        HostWindow host;
        int appBacks = 0;
        // This shortcut stands in for the app's back action. Its count must stay 0 in both rows.
        auto* appBack = new QShortcut(QKeySequence::Cancel, &host.window);
        QObject::connect(appBack, &QShortcut::activated, [&appBacks] { ++appBacks; });
        host.window.show();
        host.window.activateWindow();
        // Exposed is not enough here: focus and shortcuts belong to the active window.
        QVERIFY(QTest::qWaitForWindowActive(&host.window));
        auto mediator = InterstitialAdsMediator::create(60);
        HouseAdUnitFactory factory(AdFormat::interstitial);
        // The cast is unchecked and holds because the factory was made for the interstitial
        // format.
        auto unit = std::static_pointer_cast<InterstitialAdUnitNativeBase>(
            factory.createWithParameters(params("house_interstitial")));
        mediator->addAdUnit(unit);
        mediator->start();
        rig.settle();
        QVERIFY(mediator->loadedAdUnit() == unit);
        QVERIFY(unit->isLoaded());

        auto completion = std::make_shared<Completion>();
        mediator->show(&host.window, completion, "save_note");
        auto* overlay = host.window.findChild<HouseFullScreenAdView*>();
        QVERIFY(overlay);
        QVERIFY(overlay->isVisible());
        QCOMPARE(overlay->geometry(), host.window.rect());
        QVERIFY(host.window.grab().save(outputDir() + "/adskit_house_interstitial.png"));

        // The clock is set between the show and the close. The 1000 found in
        // lastShownTimeInterval() below therefore proves that the close sets the time, not the
        // show.
        rig.setUnixTime(1000);
        if (byEsc) {
            // With a null widget QTest sends the key to the widget in focus, so the overlay must
            // have the focus first. The cast picks the QWidget overload, since a bare nullptr
            // would fit QWindow too.
            QTRY_COMPARE(QApplication::focusWidget(), overlay);
            QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Escape);
        } else {
            QTest::mouseClick(overlay->findChild<QPushButton*>("houseAdCloseButton"), Qt::LeftButton);
        }
        QCOMPARE(completion->completed, 1);
        QCOMPARE(appBacks, 0);
        QVERIFY(!mediator->loadedAdUnit());
        QCOMPARE(mediator->lastShownTimeInterval(), 1000.0);
        // The overlay need not be gone as soon as the close returns, so the check waits for it.
        QTRY_VERIFY(!host.window.findChild<HouseFullScreenAdView*>());
        rig.settle(); // the next one loads after the close
        QVERIFY(mediator->loadedAdUnit() == unit);
    }
};

// With widgets linked, QTEST_MAIN creates a QApplication, which these tests need. The .moc include
// after it is required because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestBannerArea)
#include "tst_adskit_banner_area.moc"
