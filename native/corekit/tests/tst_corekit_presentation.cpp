/*
 * Tests a controller that presents a sheet above a dimming view, and an image view with a tiled
 * centre and four edge strips. The sheet's frame comes from its delegate interface, which is also
 * told of taps and pans on the dimming view; a widget without that interface fills the container.
 * Transitions run through present and dismiss, or step by step through the begin and end calls.
 * The image view is checked from its geometry helpers up to its form, its themes and the painted
 * pixels.
 */
#include "foundation/bundle.h"
#include "graphics/text_helpers.h"
#include "views/core_kit_bundle.h"
#include "views/partial_presentation_controller.h"
#include "views/ui_image_view_tiled.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

using namespace corekit;

// The tests' own framework bundle, shipped beside the test programs.
class TestKitBundle : public ResourceBundleClass<TestKitBundle> {
public:
    static QString resourceName() { return QStringLiteral("TestKitResources"); }
    // An address inside this program's own code. C++ supports the cast from a function pointer to
    // a data pointer only conditionally; the usual desktop platforms allow it.
    static const void* codeAnchor() { return reinterpret_cast<const void*>(&TestKitBundle::codeAnchor); }
};

namespace {

QString outputPath(const QString& name) {
    // The temporary folder is used only when the variable is unset; one set to an empty text
    // counts as set.
    const QString dir = qEnvironmentVariable("DIARY_TEST_OUTPUT", QDir::tempPath());
    QDir().mkpath(dir);
    return QDir(dir).filePath(name);
}

// A sheet over the lower 300 points of its container that counts what reaches it.
class Sheet : public QWidget, public PresentationControllerDelegate {
public:
    using QWidget::QWidget;
    QRect frameForPresentation() const override {
        // Read anew at each call, so the frame follows the container: a height of 800 gives a top
        // of 500, a height of 900 one of 600. Without a parent the answer is an empty rectangle.
        const QWidget* container = parentWidget();
        return container ? QRect(0, container->height() - 300, container->width(), 300) : QRect();
    }
    void tapOutsideOccurred() override { ++taps; }
    // Kept as ints so that a whole gesture can be compared as one list.
    void panOutsideOccurred(const PanGesture& pan) override { pans << int(pan.state); }
    int taps = 0;
    QList<int> pans;
};

// A presented widget that decides its frame and nothing else.
class PlainSheet : public QWidget, public PresentationControllerDelegate {
public:
    using QWidget::QWidget;
    // Taps and pans are not overridden, so they end in the interface's default bodies.
    QRect frameForPresentation() const override { return QRect(10, 10, 50, 50); }
};

// The caller owns the window. Its white background lets a test read the strength of the dimming
// straight from a pixel.
QWidget* whiteWindow(int w, int h) {
    auto* window = new QWidget;
    window->resize(w, h);
    window->setAutoFillBackground(true);
    window->setPalette(QPalette(Qt::white));
    window->show();
    return window;
}

QImage picture(int w, int h, const QColor& a, const QColor& b) {
    QImage image(w, h, QImage::Format_ARGB32);
    QPainter painter(&image);
    painter.fillRect(image.rect(), a);
    // Only the upper left quarter gets the second colour, which makes mirroring visible: in a 10
    // by 20 picture it covers x 0 to 4 and y 0 to 9.
    painter.fillRect(QRect(0, 0, w / 2, h / 2), b);
    return image;
}

} // namespace

class TestPresentation : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void dimming_data() {
        QTest::addColumn<double>("alpha");
        QTest::newRow("default 0.5") << 0.5;
        QTest::newRow("0.3") << 0.3;
    }
    void dimming() {
        QFETCH(double, alpha);
        std::unique_ptr<QWidget> window(whiteWindow(400, 800));
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        auto* sheet = new Sheet;
        sheet->setAutoFillBackground(true);
        sheet->setPalette(QPalette(Qt::blue));
        // The 0.5 row leaves the argument out, so it checks the default and not just the value.
        auto controller = alpha == 0.5
                              ? std::make_unique<PartialPresentationController>(sheet, window.get())
                              : std::make_unique<PartialPresentationController>(sheet, window.get(), alpha);
        QSignalSpy finished(controller.get(), &PartialPresentationController::presentationFinished);
        controller->present();
        // Still below 1 right after the call, which shows that the fade is animated and not
        // applied at once.
        QVERIFY(controller->dimmingOpacity() < 1.0);
        QVERIFY(finished.wait(3000));
        // This is the opacity of the dimming view as a whole. It ends at 1 for either alpha, so
        // the alpha itself has to be read from the pixels.
        QCOMPARE(controller->dimmingOpacity(), 1.0);
        QCOMPARE(sheet->geometry(), QRect(0, 500, 400, 300));
        const QImage shot = window->grab().toImage();
        // Black laid over white: alpha 0.5 leaves 127.5 of 255, alpha 0.3 leaves 178.5. The check
        // allows a difference of two for rounding while painting. The pixel at y 100 lies above
        // the sheet, which begins at 500.
        const int expected = qRound(255 * (1 - alpha));
        QVERIFY2(std::abs(shot.pixelColor(200, 100).red() - expected) <= 2,
                 qPrintable(QString::number(shot.pixelColor(200, 100).red())));
        QCOMPARE(shot.pixelColor(200, 700), QColor(Qt::blue));
        if (alpha == 0.5)
            QVERIFY(shot.save(outputPath("corekit_partial_presentation.png")));

        // Laid out again with the container, as on rotation.
        window->resize(600, 900);
        QCOMPARE(sheet->geometry(), QRect(0, 600, 600, 300));
        QCOMPARE(controller->dimmingView()->geometry(), QRect(0, 0, 600, 900));

        QSignalSpy dismissed(controller.get(), &PartialPresentationController::dismissalFinished);
        controller->dismiss();
        QVERIFY(dismissed.wait(3000));
        QVERIFY(!controller->dimmingView()->isVisible());
        QVERIFY(!sheet->isVisible());
    }

    void withoutTheProtocolTheWholeContainer() {
        std::unique_ptr<QWidget> window(whiteWindow(300, 500));
        auto* plain = new QWidget;
        PartialPresentationController controller(plain, window.get());
        // Without animation the geometry is final when the call returns.
        controller.present(false);
        QCOMPARE(plain->geometry(), QRect(0, 0, 300, 500));
        QCOMPARE(controller.frameOfPresentedViewInContainerView(), QRect(0, 0, 300, 500));
        // Taps outside reach nobody: it does not adopt the protocol.
        QTest::mouseClick(controller.dimmingView(), Qt::LeftButton, {}, QPoint(5, 5));
    }

    void tapsAndPansOutside() {
        std::unique_ptr<QWidget> window(whiteWindow(400, 800));
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        auto* sheet = new Sheet;
        PartialPresentationController controller(sheet, window.get());
        controller.present(false);
        QWidget* dimming = controller.dimmingView();
        // The point lies above the sheet, whose top is at 500, and so hits the dimming view.
        QTest::mouseClick(dimming, Qt::LeftButton, {}, QPoint(100, 100));
        QCOMPARE(sheet->taps, 1);
        // One press with two moves gives three states: the first move begins the pan, the second
        // changes it and the release ends it. The press alone reports nothing.
        QTest::mousePress(dimming, Qt::LeftButton, {}, QPoint(100, 100));
        QTest::mouseMove(dimming, QPoint(100, 140));
        QTest::mouseMove(dimming, QPoint(100, 180));
        QTest::mouseRelease(dimming, Qt::LeftButton, {}, QPoint(100, 180));
        QCOMPARE(sheet->pans, (QList<int>{int(PanGesture::State::began), int(PanGesture::State::changed),
                                          int(PanGesture::State::ended)}));
        QCOMPARE(sheet->taps, 1);    // a pan is no tap
        QVERIFY(sheet->isVisible()); // the controller never dismisses itself

        // A delegate that implements neither: ignored.
        auto* plain = new PlainSheet;
        PartialPresentationController other(plain, window.get());
        other.present(false);
        QTest::mouseClick(other.dimmingView(), Qt::LeftButton, {}, QPoint(200, 200));
        // The frame is still taken from the delegate although it handles no gestures.
        QCOMPARE(plain->geometry(), QRect(10, 10, 50, 50));
    }

    void cancelledTransitions() {
        std::unique_ptr<QWidget> window(whiteWindow(300, 400));
        PartialPresentationController controller(new QWidget, window.get());
        controller.presentationTransitionWillBegin(false);
        QCOMPARE(controller.dimmingOpacity(), 0.0); // no coordinator: stays at 0
        QVERIFY(controller.dimmingView()->isVisible());
        // A presentation that did not complete hides the dimming view again, so it cannot go on
        // covering the container.
        controller.presentationTransitionDidEnd(false);
        QVERIFY(!controller.dimmingView()->isVisible());

        // With a coordinator the opacity goes to 1, and with false as the second argument it is
        // there before the call returns.
        controller.presentationTransitionWillBegin(true, false);
        QCOMPARE(controller.dimmingOpacity(), 1.0);
        controller.presentationTransitionDidEnd(true);
        controller.dismissalTransitionWillBegin(true, false);
        // The reverse of presenting: a cancelled dismissal keeps the dimming view, because the
        // sheet stays. Only the completed one below hides it.
        controller.dismissalTransitionDidEnd(false);
        QVERIFY(controller.dimmingView()->isVisible());
        controller.dismissalTransitionDidEnd(true);
        QVERIFY(!controller.dimmingView()->isVisible());
    }

    void simultaneousRecognition() {
        using R = PartialPresentationController::Recognizer;
        // The order of the arguments matters: a pan asked about a tap agrees, a tap asked about a
        // pan does not.
        QVERIFY(PartialPresentationController::shouldRecognizeSimultaneously(R::pan, R::tap));
        QVERIFY(!PartialPresentationController::shouldRecognizeSimultaneously(R::tap, R::pan));
        QVERIFY(!PartialPresentationController::shouldRecognizeSimultaneously(R::pan, R::pan));
        QVERIFY(!PartialPresentationController::shouldRecognizeSimultaneously(R::tap, R::tap));
    }

    void tilePatternAndOutlines() {
        const QImage tile = picture(10, 20, Qt::red, Qt::green);
        // Four tiles side by side make 40 by 20. The green parts cover x 0 to 4, 15 to 19, 20 to
        // 24 and 35 to 39, so 18 is green as the mirror of 1 and 11 is red as the mirror of 8.
        const QImage pattern = UIImageViewTiled::mirroredPattern(tile);
        QCOMPARE(pattern.size(), QSize(40, 20));
        // image, mirror, image, mirror: the green corner sits left, right, left, right.
        QCOMPARE(pattern.pixelColor(1, 1), QColor(Qt::green));
        QCOMPARE(pattern.pixelColor(18, 1), QColor(Qt::green));
        QCOMPARE(pattern.pixelColor(21, 1), QColor(Qt::green));
        QCOMPARE(pattern.pixelColor(38, 1), QColor(Qt::green));
        QCOMPARE(pattern.pixelColor(11, 1), QColor(Qt::red));

        // A trapezoid: the outer edge keeps the full height of 100, while the inner edge loses the
        // strip's width of 16 at both ends and runs from 16 to 84. The slanted ends leave room for
        // the top and bottom strips. The right strip is its mirror image.
        QCOMPARE(UIImageViewTiled::leftStripOutline(16, 100),
                 QPolygon({QPoint(0, 0), QPoint(16, 16), QPoint(16, 84), QPoint(0, 100)}));
        QCOMPARE(UIImageViewTiled::rightStripOutline(16, 100),
                 QPolygon({QPoint(16, 0), QPoint(0, 16), QPoint(0, 84), QPoint(16, 100)}));
    }

    void tiledViewFromItsForm() {
        std::unique_ptr<UIImageViewTiled> view(UIImageViewTiled::fromNib());
        QVERIFY(view);
        QVERIFY(view->topImageView() && view->bottomImageView() && view->leftImageView() &&
                view->rightImageView());
        QVERIFY(view->tileImageView());

        // A placeholder in another form is replaced by the real view, keeping its frame and sizes.
        auto screen = TestKitBundle::initialController("TiledScreen");
        QVERIFY(screen);
        auto* frame = screen->findChild<UIImageViewTiled*>("frame");
        QVERIFY(frame);
        // Shows that the replacement has its own sub-views and is not an empty widget of the right
        // class.
        QVERIFY(frame->topImageView());
        QCOMPARE(frame->geometry(), QRect(20, 10, 180, 150));
        QCOMPARE(frame->minimumWidth(), 180);
    }

    void themes() {
        // The themer finds pictures by name, so they are written into the program's folder and
        // removed at the end. A failed check returns early and leaves them there.
        const QDir main(QCoreApplication::applicationDirPath());
        const QStringList files{"dark_tile",   "dark_left",  "dark_top",
                                "dark_bottom", "dark_right", "light_tile"};
        for (const QString& name : files)
            QVERIFY(picture(name.endsWith("left") || name.endsWith("right") ? 12 : 30,
                            name.endsWith("top") ? 8 : 30, Qt::darkGray, Qt::black)
                        .save(main.filePath(name + ".png")));
        std::unique_ptr<UIImageViewTiled> view(UIImageViewTiled::fromNib());
        view->resize(200, 100);
        UIImageViewTiledThemer themer(view.get());
        // Adding a name a second time replaces the earlier entry. If this one survived, Dark would
        // have no strips and the sizes below would not match.
        themer.addTiledNames({"light_tile", {}, {}, {}, {}}, "Dark"); // replaced below
        themer.addTiledNames({"dark_tile", "dark_left", "dark_top", "dark_bottom", "dark_right"}, "Dark");
        themer.addTiledNames({"light_tile", {}, std::nullopt, {}, {}}, "Light");
        themer.applyThemeNamed("Dark");
        QCOMPARE(view->topImageViewHeight(), 8);
        QCOMPARE(view->leftImageViewWidth(), 12);
        // The tile is held as its mirrored pattern, four times the 30 pixels of the picture in
        // width.
        QCOMPARE(view->tileImage().size(), QSize(120, 30));
        // The strip's widget spans the full height of 100.
        QCOMPARE(view->leftImageView()->geometry(), QRect(0, 0, 12, 100));

        QString error;
        // An unknown name throws before anything is changed, so the view keeps the theme it had.
        try {
            themer.applyThemeNamed("Blue");
        } catch (const StringError& e) {
            error = e.errorDescription();
        }
        QCOMPARE(error, QStringLiteral("Theme named Blue not found for UIImageViewTiledThemer"));
        QCOMPARE(view->topImageViewHeight(), 8); // unchanged

        themer.applyThemeNamed("Light");
        QCOMPARE(view->topImageViewHeight(), 0); // no top picture: the strip collapses
        // A themer without a view must still accept names.
        UIImageViewTiledThemer(nullptr).addTiledNames({}, "x");
        for (const QString& name : files)
            QFile::remove(main.filePath(name + ".png"));
    }

    // A picture for a person to look at.
    void tiledScreenshot() {
        std::unique_ptr<UIImageViewTiled> view(UIImageViewTiled::fromNib());
        view->resize(300, 300);
        QImage tile(24, 24, QImage::Format_ARGB32);
        tile.fill(QColor("#F5EBDD"));
        QPainter painter(&tile);
        painter.setPen(QPen(QColor("#C9A66B"), 2));
        painter.drawLine(0, 0, 12, 24);
        // The painter has to finish before the image is handed on; an image should not be shared
        // while a painter is still active on it.
        painter.end();
        QImage top(40, 24, QImage::Format_ARGB32);
        top.fill(QColor("#5D4037"));
        QImage side(24, 40, QImage::Format_ARGB32);
        side.fill(QColor("#8D6E63"));
        // The order is tile, left, top, bottom, right, as in the themer's lists. Bottom reuses the
        // top picture and right the left one.
        view->prepareTileImage(tile, side, top, top, side);
        view->applyImages();
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        const QImage shot = view->grab().toImage();
        QVERIFY(shot.save(outputPath("corekit_tiled_view.png")));
        QCOMPARE(shot.pixelColor(150, 5), QColor("#5D4037")); // top strip
        QCOMPARE(shot.pixelColor(5, 150), QColor("#8D6E63")); // left strip
        // The mitre: near the corner, above the diagonal the top strip shows, below it the side.
        QCOMPARE(shot.pixelColor(20, 10), QColor("#5D4037"));
        // The strips are 24 wide and meet on the corner's diagonal, so the nearer edge wins: at
        // (20, 10) that is the top, at (5, 10) the left side. On the right, 280 is 20 from the
        // edge and shows the top, 295 is 5 from it and shows the side.
        QCOMPARE(shot.pixelColor(5, 10), QColor("#8D6E63"));
        QCOMPARE(shot.pixelColor(280, 10), QColor("#5D4037"));
        QCOMPARE(shot.pixelColor(295, 10), QColor("#8D6E63"));
        // The centre is the tile: its background or its line.
        const QColor centre = shot.pixelColor(150, 150);
        // The background has a red value of 0xF5 and the line one of 0xC9, so a value below 0xF0
        // means the line, also where its edge is blended.
        QVERIFY(centre == QColor("#F5EBDD") || centre.red() < 0xF0);
    }
};

QTEST_MAIN(TestPresentation)
#include "tst_corekit_presentation.moc"
