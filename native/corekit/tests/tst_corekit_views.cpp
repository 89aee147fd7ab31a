/*
 * Checks the gradient, fading scroll, aligned image and padded label widgets, the label, frame and
 * toast helpers, and the lookup of framework resource bundles. Each slot builds its own widgets,
 * and slots with a data table run once per row. What they share is process-wide: the cached
 * default bundles, the installed timer source and the gradient presets. The first two are reset
 * after every run, while the slot that changes a preset puts it back itself. Toast slots install a
 * manual timer source before the first toast, so time moves only when the test advances it.
 */
#include "device/screen_info.h"
#include "graphics/text_helpers.h"
#include "graphics/ui_color.h"
#include "time/clock.h"
#include "views/core_kit_bundle.h"
#include "views/linear_gradient_view.h"
#include "views/ui_image_view_aligned.h"
#include "views/ui_padding_label.h"
#include "views/vertical_gradient_border_scroll_view.h"
#include "views/view_helpers.h"

#include <QApplication>
#include <QDir>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QTest>
#include <testing/stepped_animations.h>

using namespace corekit;

// A framework's bundle class whose folder is shipped beside this program, and one whose is not.
class TestKitBundle : public ResourceBundleClass<TestKitBundle> {
public:
    // The lookup appends ".bundle", so the folder TestKitResources.bundle must lie beside this
    // program.
    static QString resourceName() { return QStringLiteral("TestKitResources"); }
    // The function's own address lies in this executable, which makes the executable's folder the
    // place to search.
    static const void* codeAnchor() { return reinterpret_cast<const void*>(&TestKitBundle::codeAnchor); }
};
class MissingKitBundle : public ResourceBundleClass<MissingKitBundle> {
public:
    // A failed search is not cached, so each call for this class looks on disk again.
    static QString resourceName() { return QStringLiteral("MissingKitResources"); }
    static const void* codeAnchor() { return reinterpret_cast<const void*>(&MissingKitBundle::codeAnchor); }
};

namespace {

// Only the font slot needs this file, and it skips itself where the file is absent.
const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

// The environment variable wins over the temp folder. A folder that can't be created shows up
// later, when the caller's save fails.
QString outputPath(const QString& name) {
    const QString dir = qEnvironmentVariable("DIARY_TEST_OUTPUT", QDir::tempPath());
    QDir().mkpath(dir);
    return QDir(dir).filePath(name);
}

// The fill is needed because a QImage built from a size alone starts with undefined pixels.
QImage solid(int w, int h, const QColor& color) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

} // namespace

class TestViews : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this after every slot and data row, also when a failed check left the slot
    // early, so resets placed here can't be skipped.
    void cleanup() {
        TestKitBundle::setDefaultBundle(nullptr);
        MissingKitBundle::setDefaultBundle(nullptr);
        platform::TimerSource::install(nullptr);
    }

    // Covers the three ways colours get in: the constructor, the static makers and
    // applyGradient().
    void gradientView() {
        LinearGradientView solidRed({Qt::red}, LinearGradientView::GradientAxis::vertical());
        QCOMPARE(solidRed.colors(), (QList<QColor>{Qt::red, Qt::red}));
        solidRed.resize(20, 20);
        const QImage drawn = solidRed.grab().toImage();
        // One sample near each end of the vertical axis, rows 1 and 18 of 20, since a solid fill
        // must show the same red at both.
        QCOMPARE(drawn.pixelColor(10, 1), QColor(Qt::red));
        QCOMPARE(drawn.pixelColor(10, 18), QColor(Qt::red));

        LinearGradientView three({Qt::red, Qt::green, Qt::blue},
                                 LinearGradientView::GradientAxis::horizontal());
        const auto stops = three.gradient().stops();
        QCOMPARE(stops.size(), 3);
        // Stops sit at i / (n - 1), so the second of three colours is at 1 / 2.
        QCOMPARE(stops[1].first, 0.5);
        QCOMPARE(stops[2].second, QColor(Qt::blue));

        // The presets are read at construction: later views follow a change, earlier ones keep theirs.
        auto* before = LinearGradientView::withVertical(Qt::black, Qt::white);
        // A copy, not a reference: vertical() hands out the shared preset itself, and the next
        // line overwrites it.
        const auto saved = LinearGradientView::GradientAxis::vertical();
        LinearGradientView::GradientAxis::vertical() = {QPointF(0, 0), QPointF(1, 1)};
        auto* after = LinearGradientView::withVertical(Qt::black, Qt::white);
        QCOMPARE(after->axis().endPoint, QPointF(1, 1));
        QCOMPARE(before->axis().endPoint, QPointF(0.5, 1));
        // Put back because the preset is static and later slots build views from it.
        LinearGradientView::GradientAxis::vertical() = saved;
        // Both views were made without a parent, so the test owns them.
        delete before;
        delete after;

        LinearGradientView fromForm;
        QCOMPARE(fromForm.colors(), (QList<QColor>{Qt::transparent, Qt::transparent}));
        fromForm.applyGradient({Qt::red}, LinearGradientView::GradientAxis::horizontal());
        QCOMPARE(fromForm.colors().size(), 1); // applying keeps the list as given
    }

    // The expected f is 20 over the height: 20 / 300 is about 0.067. For a height of 30 that would
    // be 0.67, and the inner stops f and 1 - f would cross (0.67 before 0.33), so 0.5 is expected,
    // where they meet.
    void scrollFades_data() {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("contentHeight");
        QTest::addColumn<double>("f");
        QTest::newRow("300 high") << 300 << 1000 << 20.0 / 300;
        QTest::newRow("30 high") << 30 << 1000 << 0.5;
    }
    void scrollFades() {
        QFETCH(int, height);
        QFETCH(int, contentHeight);
        QFETCH(double, f);
        VerticalGradientBorderScrollView view(QRect(0, 0, 200, height));
        auto* content = new QWidget;
        content->setFixedSize(200, contentHeight);
        view.setWidget(content);
        // The bar is hidden but keeps its range, so the test can still scroll by setting its
        // value.
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.show();
        // The scroll range depends on the laid-out size, so the checks wait until the window is on
        // screen.
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QVERIFY(view.gradientLocations());
        QCOMPARE(*view.gradientLocations(), (QList<double>{0.0, f, 1.0 - f, 1.0}));
        // At the top: nothing above, more below.
        QVERIFY(!view.isTopFadeVisible());
        QVERIFY(view.isBottomFadeVisible());
        // 100 lies inside the range in both rows, roughly 1000 - 300 = 700 and 1000 - 30 = 970, so
        // content is hidden on both sides.
        view.verticalScrollBar()->setValue(100);
        QVERIFY(view.isTopFadeVisible());
        QVERIFY(view.isBottomFadeVisible());
        view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
        QVERIFY(view.isTopFadeVisible());
        QVERIFY(!view.isBottomFadeVisible());
        // Going back to the top must hide the upper fade again, not just leave it as first set up.
        view.verticalScrollBar()->setValue(0);
        QVERIFY(!view.isTopFadeVisible());
    }

    // Content of 100 in a view of 300 leaves nothing to scroll, so neither edge may fade.
    void shortContentHasNoFades() {
        VerticalGradientBorderScrollView view(QRect(0, 0, 200, 300));
        auto* content = new QWidget;
        content->setFixedSize(200, 100);
        view.setWidget(content);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QVERIFY(!view.isTopFadeVisible());
        QVERIFY(!view.isBottomFadeVisible());
    }

    // The 100 x 50 picture fits the 300 x 300 view at scale 3, giving 300 x 150. That leaves 150
    // free vertically: bottom puts y at 150, center at 75, top at 0. No width is left over, so x
    // is 0 in every row.
    void alignedImage_data() {
        QTest::addColumn<int>("alignment");
        QTest::addColumn<QRect>("frame");
        QTest::newRow("bottom right") << UIImageViewAlignmentMask::bottomRight << QRect(0, 150, 300, 150);
        QTest::newRow("center") << UIImageViewAlignmentMask::center << QRect(0, 75, 300, 150);
        QTest::newRow("top") << UIImageViewAlignmentMask::top << QRect(0, 0, 300, 150);
        // Neither top nor bottom is set, so the picture stays vertically centred at (300 - 150) /
        // 2 = 75.
        QTest::newRow("left and right: left")
            << (UIImageViewAlignmentMask::left | UIImageViewAlignmentMask::right) << QRect(0, 75, 300, 150);
    }
    void alignedImage() {
        QFETCH(int, alignment);
        QFETCH(QRect, frame);
        UIImageViewAligned view(solid(100, 50, Qt::blue));
        view.resize(300, 300);
        view.setContentMode(UIImageViewAligned::ContentMode::scaleAspectFit);
        // Fit takes the smaller of the two scales, 300 / 100 = 3 and 300 / 50 = 6.
        QCOMPARE(view.realContentSize(), QSizeF(300, 150));
        view.setAlignment(alignment);
        QCOMPARE(view.realImageView()->geometry(), frame);
    }

    void alignedImageModes() {
        UIImageViewAligned view(solid(100, 50, Qt::blue));
        view.resize(300, 300);
        view.setContentMode(UIImageViewAligned::ContentMode::scaleAspectFill);
        // Fill takes the larger scale, 6, so the width of 600 overflows the view.
        QCOMPARE(view.realContentSize(), QSizeF(600, 300));
        view.setContentMode(UIImageViewAligned::ContentMode::center);
        view.setAlignTop(true);
        view.setAlignRight(true);
        QCOMPARE(view.alignment().rawValue, UIImageViewAlignmentMask::topRight);
        // Center mode keeps the picture at 100 x 50, so right alignment puts x at 300 - 100 = 200
        // and top puts y at 0.
        QCOMPARE(view.realImageView()->geometry(), QRect(200, 0, 100, 50));
        view.setAlignTop(false);
        // Clearing one edge must leave the other flag alone.
        QCOMPARE(view.alignment().rawValue, UIImageViewAlignmentMask::right);
        UIImageViewAligned empty;
        empty.resize(40, 30);
        // With no picture, the content size is the view's own size.
        QCOMPARE(empty.realContentSize(), QSizeF(40, 30));

        UIImageViewAlignmentMask mask =
            UIImageViewAlignmentMask::of({UIImageViewAlignmentMask::top, UIImageViewAlignmentMask::left});
        QCOMPARE(mask.rawValue, UIImageViewAlignmentMask::topLeft);
        QVERIFY(UIImageViewAlignmentMask(UIImageViewAlignmentMask::top).isSubset(mask));
        // left is in both sets and drops out, which leaves top.
        QCOMPARE(mask.symmetricDifference(UIImageViewAlignmentMask::left).rawValue,
                 UIImageViewAlignmentMask::top);
    }

    // A plain label with the same text serves as the yardstick, so the checks hold for whatever
    // font the machine uses.
    void paddingLabel() {
        QLabel plain("Some text");
        UIPaddingLabel padded;
        padded.setText("Some text");
        padded.setPadding(10);
        // 10 on each side adds 20 to both width and height.
        QCOMPARE(padded.sizeHint(), plain.sizeHint() + QSize(20, 20));
        padded.setPaddingTop(4);
        QCOMPARE(padded.paddingTop(), 4.0);
        QCOMPARE(padded.paddingLeft(), 10.0);
        QCOMPARE(padded.paddingBottom(), 10.0);
        QCOMPARE(padded.paddingRight(), 10.0);
        // The height now grows by 4 + 10 = 14, while left and right still add 20.
        QCOMPARE(padded.sizeHint(), plain.sizeHint() + QSize(20, 14));
    }

    void labelAndFrameHelpers() {
        QLabel label("A rather long line of text");
        label.resize(label.sizeHint());
        QVERIFY(!UILabel::isTruncated(label));
        QVERIFY(!UILabel::isClipped(label));
        // Smaller in both directions, so the text no longer fits by width or by height.
        label.resize(label.sizeHint() - QSize(10, 2));
        QVERIFY(UILabel::isTruncated(label));
        QVERIFY(UILabel::isClipped(label));

        QWidget parent;
        parent.resize(200, 100);
        QWidget child(&parent);
        child.resize(50, 20);
        UIView::positionCenteredHorizontallyToBottomOfView(child, parent);
        // Centred at x = (200 - 50) / 2 = 75, with the lower edge on the parent's: y = 100 - 20 =
        // 80.
        QCOMPARE(child.geometry(), QRect(75, 80, 50, 20));
        child.setGeometry(10, 10, 500, 60);
        UIView::trimViewToSuperviewSize(child);
        // Only the width of 500 exceeds the parent's 200 and is cut. The position stays, and the
        // height of 60 is under 100.
        QCOMPARE(child.geometry(), QRect(10, 10, 200, 60));
        // With no parent there is nothing to trim against, so the size must stay.
        QWidget orphan;
        orphan.resize(500, 500);
        UIView::trimViewToSuperviewSize(orphan);
        QCOMPARE(orphan.size(), QSize(500, 500));
    }

    void toastTimingAndPlacement() {
        auto timers = std::make_shared<platform::ManualTimerSource>();
        platform::TimerSource::install(timers);
        QWidget screen;
        screen.resize(390, 844);
        screen.show();
        // A QPointer turns null when its widget is destroyed, which is how the end of this slot
        // sees that the toasts are gone.
        QPointer<UIPaddingLabel> toast = UIView::showToast(screen, "Saved", 2.0, 20.0);
        QPointer<UIPaddingLabel> second = UIView::showToast(screen, "Another", 2.0, 80.0);
        QVERIFY(toast && toast->isVisible());
        QCOMPARE(toast->text(), QStringLiteral("Saved"));
        // QRect::bottom() is the last row inside the rectangle, hence the + 1. The toast's lower
        // edge lies 20 above the screen's, at 824.
        QCOMPARE(toast->geometry().bottom() + 1, 844 - 20);
        // The middle of 390 is 195. One pixel of slack covers rounding when the toast's width is
        // odd or even.
        QVERIFY(std::abs(toast->geometry().center().x() - 195) <= 1);
        QCOMPARE(second->geometry().bottom() + 1, 844 - 80);
        // Reads the opacity from the toast's effect, so it may be called only while the toast is
        // alive.
        auto opacity = [&toast] {
            return static_cast<QGraphicsOpacityEffect*>(toast->graphicsEffect())->opacity();
        };
        QCOMPARE(opacity(), 0.9);

        // A long message wraps inside 20 points of each side.
        QPointer<UIPaddingLabel> longToast =
            UIView::showToast(screen, QString("word ").repeated(60), 1.0, 20.0);
        QVERIFY(longToast->geometry().left() >= 20);
        QVERIFY(longToast->geometry().right() <= 390 - 20);

        // The fade runs on a stepped clock: it starts after the toast's time and takes its own.
        platform::testing::SteppedAnimations frames;
        timers->advance(std::chrono::milliseconds(1999));
        QCoreApplication::processEvents();
        QVERIFY(!frames.isRunning()); // no fade yet
        QCOMPARE(opacity(), 0.9);
        QVERIFY(toast);
        // This millisecond completes the 2.0 seconds given to showToast().
        timers->advance(std::chrono::milliseconds(1));
        // The start of the fade may need the event loop, so this waits for it instead of checking
        // at once.
        QVERIFY(QTest::qWaitFor([&] { return frames.isRunning(); }));
        // Stops 10 ms short of the end, where the opacity must have left 0.9 without reaching 0.
        // The last 10 ms follow below.
        frames.step(std::chrono::milliseconds(UIView::kToastFadeMs - 10));
        QVERIFY2(opacity() > 0.0 && opacity() < 0.9, qPrintable(QString::number(opacity())));
        QVERIFY(toast);
        frames.step(std::chrono::milliseconds(10));
        // Retries while events are processed, since the widget may be destroyed only once the
        // event loop runs.
        QTRY_VERIFY(!toast);
        QVERIFY(!second); // same timing, gone too
        QVERIFY(!longToast);
    }

    // Relies on the contents of the shipped folder: an 8 x 6 badge, a half-transparent tint, and
    // forms for Welcome and UIPaddingLabel.
    void bundleLookup() {
        auto bundle = TestKitBundle::defaultBundle();
        QVERIFY(bundle);
        QVERIFY(bundle->path().endsWith("TestKitResources.bundle"));
        QCOMPARE(TestKitBundle::image("badge")->size(), QSize(8, 6));
        QCOMPARE(TestKitBundle::color("tint")->alpha(), 128);
        QVERIFY(TestKitBundle::nibWithName("Welcome"));
        QVERIFY(!TestKitBundle::nibWithName("Missing"));

        auto label = TestKitBundle::loadViewOfClass<UIPaddingLabel>();
        QVERIFY(label);
        QCOMPARE(label->text(), QStringLiteral("From a form"));
        QVERIFY(!TestKitBundle::loadViewOfClass<UIImageViewAligned>()); // the form holds another class
        QVERIFY(!TestKitBundle::loadViewOfClass<LinearGradientView>()); // no form of that name
        // QObject is not a widget class, and the result must be none.
        QVERIFY(!TestKitBundle::loadViewOfClass(QObject::staticMetaObject));
        auto screen = TestKitBundle::initialController("Welcome");
        QVERIFY(screen);
        QVERIFY(screen->findChild<LinearGradientView*>("header"));
        QVERIFY(!TestKitBundle::initialController("Missing"));
        // Takes the bundle as an argument instead of asking a bundle class for its default one.
        auto viaView = UIView::loadInstanceNibFromBundle<UIPaddingLabel>(bundle.get());
        QVERIFY(viaView);
        QVERIFY(!UIView::loadInstanceNibFromBundle<UIPaddingLabel>(nullptr)); // the main bundle has none

        // Separate caches per class.
        QVERIFY(!MissingKitBundle::defaultBundle());
        // The cache is a static inside the class template, so every framework class gets its own
        // and the miss above leaves this one untouched.
        QVERIFY(TestKitBundle::defaultBundle());
    }

    void missingBundle() {
        QVERIFY(!MissingKitBundle::defaultBundle());
        QVERIFY(!MissingKitBundle::nibWithName("Welcome"));
        QVERIFY(!MissingKitBundle::initialController("Welcome"));
        MissingKitBundle::loadTTFFont("Anything"); // silently nothing
        // Pictures still come from the main bundle.
        const QString mainPicture =
            QDir(QCoreApplication::applicationDirPath()).filePath("tst-main-picture.png");
        // Saved into the program's folder, where the main bundle finds it.
        QVERIFY(solid(3, 3, Qt::red).save(mainPicture));
        QCOMPARE(MissingKitBundle::image("tst-main-picture")->size(), QSize(3, 3));
        QFile::remove(mainPicture);
        // With the file gone the lookup must come back empty, so the earlier hit may not linger.
        QVERIFY(!MissingKitBundle::image("tst-main-picture"));

        // Writing a bundle redirects the class; writing none searches again.
        QTemporaryDir other;
        QVERIFY(solid(5, 5, Qt::red).save(other.filePath("badge.png")));
        // A bundle set by hand skips the folder search, so its path needs no ".bundle" ending.
        TestKitBundle::setDefaultBundle(std::make_shared<Bundle>(other.path()));
        QCOMPARE(TestKitBundle::image("badge")->size(), QSize(5, 5));
        // Null empties the cache, and the next read finds the shipped folder again with its 8 x 6
        // badge.
        TestKitBundle::setDefaultBundle(nullptr);
        QCOMPARE(TestKitBundle::image("badge")->size(), QSize(8, 6));
    }

    void bundleFonts() {
        if (!QFile::exists(kFont))
            QSKIP("no DejaVu font on this machine");
        QTemporaryDir dir;
        QVERIFY(QFile::copy(kFont, dir.filePath("Mono.ttf")));
        // The bundle holds nothing but Mono.ttf, so asking for the same name as OTF finds no file.
        TestKitBundle::setDefaultBundle(std::make_shared<Bundle>(dir.path()));
        // Runs the loader and turns its outcome into text, with "none" for no error. Exceptions
        // other than StringError pass through.
        auto error = [](auto load) -> QString {
            try {
                load();
            } catch (const StringError& e) {
                return e.errorDescription();
            }
            return QStringLiteral("none");
        };
        QCOMPARE(error([] { TestKitBundle::loadOTFFont("Mono"); }), QStringLiteral("Font file is not exist"));
        QCOMPARE(error([] { TestKitBundle::loadTTFFont("Mono"); }), QStringLiteral("none"));
        // The order matters: the line above has already registered this font, and loading it a
        // second time must report an error.
        QVERIFY(error([] { TestKitBundle::loadTTFFont("Mono"); }).startsWith("Failed to load font: "));
    }

    void keyWindow() {
        // Holds only while no window is active, so windows of earlier slots must be gone by now.
        QVERIFY(!UIWindow::key());
        QWidget window;
        window.show();
        window.activateWindow();
        // Activation is granted by the window system some time after the request, so the test has
        // to wait for it.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(UIWindow::key(), window.windowHandle());
    }

    // A picture for a person to look at: gradients, an aligned image and a toast on a phone screen.
    void demoScreenshot() {
        // Never advanced in this slot, so the toast can't time out before the picture is taken.
        auto timers = std::make_shared<platform::ManualTimerSource>();
        platform::TimerSource::install(timers);
        QWidget screen;
        screen.setObjectName("demo");
        screen.resize(390, 844);
        screen.setAutoFillBackground(true);
        screen.setPalette(QPalette(Qt::white));
        // The layout gives the header, band, picture and caption their places, and these widgets
        // become children of the screen and die with it.
        auto* layout = new QVBoxLayout(&screen);
        auto* header = LinearGradientView::withHorizontal(UIColor::fromHexString("#FF7E5F"),
                                                          UIColor::fromHexString("#FEB47B"));
        header->setFixedHeight(160);
        auto* band =
            new LinearGradientView({UIColor::fromHexString("#2E3192"), UIColor::fromHexString("#1BFFFF"),
                                    UIColor::fromHexString("#D4145A")},
                                   LinearGradientView::GradientAxis::vertical());
        band->setFixedHeight(220);
        auto* picture = new UIImageViewAligned(solid(120, 60, UIColor::fromHexString("#6A1B9A")));
        picture->setContentMode(UIImageViewAligned::ContentMode::center);
        // In center mode the 120 x 60 picture keeps its size, so the alignment moves it into the
        // lower right corner of its 140 high row.
        picture->setAlignment(UIImageViewAlignmentMask::bottomRight);
        picture->setFixedHeight(140);
        auto* caption = new UIPaddingLabel;
        caption->setPadding(12);
        caption->setText("A padded label under the gradients");
        caption->setStyleSheet("background: #EEEEEE;");
        layout->addWidget(header);
        layout->addWidget(band);
        layout->addWidget(picture);
        layout->addWidget(caption);
        layout->addStretch();
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        UIView::showToast(screen, "Your entry was saved");
        QTest::qWait(50); // the toast's first paint; a widget grab has nothing to wait on
        const QImage shot = screen.grab().toImage();
        QVERIFY(shot.save(outputPath("corekit_views_demo.png")));
        // The header's ends carry its two colours; the toast is dark near the bottom centre.
        const QPoint headerLeft = header->mapTo(&screen, QPoint(2, 80));
        // The point is 2 pixels in from the left edge at half the header's height. The small
        // tolerance allows for the blend having already begun there.
        QVERIFY(std::abs(shot.pixelColor(headerLeft).red() - 0xFF) < 8);
        // The toast is found by its object name among the screen's children, since the pointer
        // returned by showToast() was not kept.
        const QRect toastRect = screen.findChild<UIPaddingLabel*>("toast")->geometry();
        QVERIFY(shot.pixelColor(toastRect.center().x(), toastRect.top() + 3).lightness() < 140);
        QCOMPARE(toastRect.bottom() + 1, 844 - 20);
    }
};

// Supplies a main() with a QApplication, which widgets require. The .moc include below is needed
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestViews)
#include "tst_corekit_views.moc"
