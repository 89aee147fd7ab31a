// The kit's button and ink splash, and the common utilities: swatches, texts, positions,
// toasts and SVG pictures.
#include "themes/color_materializer.h"
#include "common/offset_serialization.h"
#include "util/string_extension.h"
#include "common/svg_image_provider.h"
#include "common/toast_host.h"

#include <QTemporaryDir>
#include <QTest>
#include <QSignalSpy>
#include <animated_rounded_button_state.h>
#include <plinth_ink_splash_geometry.h>
#include <plinth_theme.h>
#include <time/clock.h>

using namespace diary;
using namespace plinth;

// Time in these tests is moved by hand, through a fixed clock for the button and manual timers for
// the toasts, so the limits can be tested to the millisecond without waiting. The rest calls
// static functions and compares what they return.
class TestThemesKit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void buttonIgnoresTapsWithin750ms_data();
    void buttonIgnoresTapsWithin750ms();
    void cancelledOrDisabledPressDoesNothing();
    void buttonStyle_data();
    void buttonStyle();
    void inkSplashGeometry();

    void swatch();
    void colorFromValue();
    void stringExtension_data();
    void stringExtension();
    void offsetText_data();
    void offsetText();
    void offsetTextFailures_data();
    void offsetTextFailures();

    void toastsFadeAfterTheirDuration();
    void svgPictureTakesItsColour();
};

// The second column is the total after two taps, so 1 means the second was ignored. The limit
// itself still belongs to the guard: 750 ms is ignored and 751 ms counts.
void TestThemesKit::buttonIgnoresTapsWithin750ms_data()
{
    QTest::addColumn<int>("gapMs");
    QTest::addColumn<int>("presses");
    QTest::newRow("500 ms") << 500 << 1;
    QTest::newRow("750 ms") << 750 << 1;
    QTest::newRow("751 ms") << 751 << 2;
    QTest::newRow("800 ms") << 800 << 2;
}

void TestThemesKit::buttonIgnoresTapsWithin750ms()
{
    QFETCH(int, gapMs);
    QFETCH(int, presses);
    // The button and the test share this clock, so advancing it here is what the button sees as
    // time passing between taps.
    auto clock = std::make_shared<platform::FixedClock>(QDateTime::fromMSecsSinceEpoch(1'800'000'000'000));
    AnimatedRoundedButtonState button(clock);
    QSignalSpy pressed(&button, &AnimatedRoundedButtonState::pressed);
    button.touchDown();
    QVERIFY(button.isPressed());
    button.touchUp();
    QVERIFY(!button.isPressed());
    clock->advance(std::chrono::milliseconds(gapMs));
    button.touchDown();
    button.touchUp();
    QCOMPARE(pressed.size(), presses);
    // The guard counts from the last press that counted, not from the ignored one.
    clock->advance(std::chrono::milliseconds(400));
    button.touchDown();
    button.touchUp();
    // Every row ends at 2, for different reasons. With a gap of 500 ms the second tap is ignored
    // and the third comes 900 ms after the first, so it counts. With 800 ms the second counts and
    // the third, only 400 ms later, is ignored.
    QCOMPARE(pressed.size(), 2);
}

// No press has counted before these checks, so the 750 ms guard cannot be what keeps the number of
// signals at 0.
void TestThemesKit::cancelledOrDisabledPressDoesNothing()
{
    auto clock = std::make_shared<platform::FixedClock>(QDateTime::fromMSecsSinceEpoch(1'800'000'000'000));
    AnimatedRoundedButtonState button(clock);
    QSignalSpy pressed(&button, &AnimatedRoundedButtonState::pressed);
    button.touchDown();
    // A cancel ends the press without a signal, so the signal belongs to the release and not to
    // the touch.
    button.touchCancel();
    QVERIFY(!button.isPressed());
    QCOMPARE(pressed.size(), 0);

    // A disabled button does not even enter the pressed state, and the release that follows finds
    // nothing to finish.
    button.setIsEnabled(false);
    button.touchDown();
    QVERIFY(!button.isPressed());
    button.touchUp();
    QCOMPARE(pressed.size(), 0);
}

// In these rows the size decides the height and the label size, while the type decides the stroke
// and the label colour. small2 has the height of large, 48, with the label size of small, 16. When
// labelOnFloor2 is false, the label takes the primary text colour.
void TestThemesKit::buttonStyle_data()
{
    QTest::addColumn<ButtonSize>("size");
    QTest::addColumn<ButtonType>("type");
    QTest::addColumn<int>("height");
    QTest::addColumn<double>("labelSize");
    QTest::addColumn<bool>("stroke");
    QTest::addColumn<bool>("labelOnFloor2");
    QTest::newRow("small positive") << ButtonSize::small << ButtonType::positive << 42 << 16.0 << false
                                    << true;
    QTest::newRow("small2 neutral") << ButtonSize::small2 << ButtonType::neutral << 48 << 16.0 << true
                                    << false;
    QTest::newRow("large negative") << ButtonSize::large << ButtonType::negative << 48 << 18.0 << false
                                    << true;
    QTest::newRow("large neutral") << ButtonSize::large << ButtonType::neutral << 48 << 18.0 << true << false;
}

void TestThemesKit::buttonStyle()
{
    QFETCH(ButtonSize, size);
    QFETCH(ButtonType, type);
    QFETCH(int, height);
    QFETCH(double, labelSize);
    QFETCH(bool, stroke);
    QFETCH(bool, labelOnFloor2);
    const PlinthTheme theme(true, QColor::fromRgba(0xFFD87BA0));
    const auto s = AnimatedRoundedButtonStyle::resolve(theme, size, type);
    QCOMPARE(s.height, height);
    QCOMPARE(s.labelStyle.fontSize, labelSize);
    // A style without a stroke carries an invalid colour, so whoever draws the button must ask
    // isValid() before drawing the line.
    QCOMPARE(s.strokeColor.isValid(), stroke);
    if (stroke)
        QCOMPARE(s.strokeColor, theme.colors.stroke);
    QCOMPARE(s.labelStyle.color, labelOnFloor2 ? theme.colors.backgroundFloor2 : theme.colors.textPrimary);
    const QColor expected = type == ButtonType::positive  ? theme.colors.primary
                            : type == ButtonType::neutral ? theme.colors.backgroundNeutral
                                                          : theme.colors.backgroundNegative;
    QCOMPARE(s.color, expected);
    QCOMPARE(s.pressedOverlayColor, QColor(0, 0, 0, 61));
    // A colour given by the caller wins over the one the type would choose, whatever the type.
    QCOMPARE(AnimatedRoundedButtonStyle::resolve(theme, size, type, Qt::green).color, QColor(Qt::green));
    QCOMPARE(toString(ButtonType::neutral), QStringLiteral("ButtonType.neutral"));
}

void TestThemesKit::inkSplashGeometry()
{
    const QSizeF box(300, 40);
    // The radius reaches the corner farthest from the touch. From the top left corner that is the
    // whole diagonal, about 302.7; from the middle, on the next line, half of it, about 151.3.
    QCOMPARE(PlinthInkSplashGeometry::targetRadius(box, {0, 0}, true), std::hypot(300.0, 40.0));
    QCOMPARE(PlinthInkSplashGeometry::targetRadius(box, {150, 20}, true), std::hypot(150.0, 20.0));
    // With the flag off the same touch gives 35 and not the 151.3 that the box would need.
    QCOMPARE(PlinthInkSplashGeometry::targetRadius(box, {150, 20}, false), 35.0);
    // A radius given by the caller is used as it is, even though the box would need a larger one.
    QCOMPARE(PlinthInkSplashGeometry::targetRadius(box, {150, 20}, true, 12), 12.0);
    // The fraction is cut off, not rounded: 151.9 gives 151.
    QCOMPARE(PlinthInkSplashGeometry::confirmDurationMs(151.9), 151);
    // At progress 1 the splash has moved from the touch to the middle of the box, (300 / 2, 40 /
    // 2). With the flag on, as on the next line, it stays where the touch was.
    QCOMPARE(PlinthInkSplashGeometry::center(box, {10, 10}, false, 1), QPointF(150, 20));
    QCOMPARE(PlinthInkSplashGeometry::center(box, {10, 10}, true, 1), QPointF(10, 10));
}

void TestThemesKit::swatch()
{
    const MaterialSwatch grey = ColorMaterializer::toMaterialColor(QColor::fromRgba(0xFF808080));
    QCOMPARE(grey.primary.rgba(), 0xFF808080u);
    // The numbers agree with steps taken from the distance to white, here 255 - 128 = 127. Half of
    // it added gives 191.5, rounded to 192; four tenths taken away, 50.8, gives 77. White has no
    // such distance, which fits all its shades being white below.
    QCOMPARE(grey.shade(50), QColor(192, 192, 192));
    QCOMPARE(grey.shade(900), QColor(77, 77, 77));
    QCOMPARE(grey.shade(500), QColor(128, 128, 128));
    // A number between the steps gives an invalid colour, not the nearest shade.
    QVERIFY(!grey.shade(550).isValid());
    for (const QColor& c : ColorMaterializer::toMaterialColor(Qt::white).shades())
        QCOMPARE(c, QColor(Qt::white));
    // Every shade is opaque, whatever the colour's alpha.
    QCOMPARE(ColorMaterializer::toMaterialColor(QColor(10, 20, 30, 40)).shade(100).alpha(), 255);
}

// Only the low 32 bits count, read as alpha, red, green and blue. In the second value the bit
// above them is dropped, leaving 0x80FF0000; -1 has all bits set and becomes opaque white.
void TestThemesKit::colorFromValue()
{
    QCOMPARE(ColorFromValue::toUiColor(0xFFF075A6).rgba(), 0xFFF075A6u);
    QCOMPARE(ColorFromValue::toUiColor(0x1'80FF0000LL).rgba(), 0x80FF0000u);
    QCOMPARE(ColorFromValue::toUiColor(-1).rgba(), 0xFFFFFFFFu);
}

void TestThemesKit::stringExtension_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<QString>("bmpOnly");
    QTest::newRow("two questions") << "<question>A</question> and <question>B</question>"
                                   << QStringList{"A", "B"}
                                   << "<question>A</question> and <question>B</question>";
    QTest::newRow("no tags") << "plain letters" << QStringList{} << "plain letters";
    // A question has to stand on one line. The first pair of tags holds a line break and is passed
    // over, and the search still finds C after it.
    QTest::newRow("no question over lines")
        << "<question>A\nB</question><question>C</question>" << QStringList{"C"}
        << "<question>A\nB</question><question>C</question>";
    // The emoji takes two UTF-16 units, a surrogate pair, and the pair becomes one single
    // character, so the text gets one unit shorter.
    QTest::newRow("emoji") << QString::fromUtf8("day \xF0\x9F\x98\x80 one") << QStringList{}
                           << QString::fromUtf8("day \u2370 one");
    // The two halves are parted by the x and so form no pair; both are left as they are.
    QTest::newRow("lone surrogates stay") << QString(QChar(0xD83D)) + "x" + QChar(0xDE00) << QStringList{}
                                          << QString(QChar(0xD83D)) + "x" + QChar(0xDE00);
}

void TestThemesKit::stringExtension()
{
    QFETCH(QString, text);
    QFETCH(QStringList, questions);
    QFETCH(QString, bmpOnly);
    QCOMPARE(StringExtension::splitQuestionsByTags(text), questions);
    QCOMPARE(StringExtension::replaceNonUtf16Characters(text), bmpOnly);
    QVERIFY(StringExtension::isValidUtf16String(text));
    // The same for every row, as it does not use the row's text. The empty text on the next line
    // must not be asked for a first letter.
    QCOMPARE(StringExtension::capitalizeFirstLetter("january 2024"), QStringLiteral("January 2024"));
    QCOMPARE(StringExtension::capitalizeFirstLetter(""), QString());
}

// The expected texts are exact, spaces included. Whole numbers keep a decimal part, so 1 is
// written as 1.0, which matters because the reader refuses a bare integer.
void TestThemesKit::offsetText_data()
{
    QTest::addColumn<QPointF>("offset");
    QTest::addColumn<QString>("text");
    QTest::newRow("(1, 2.5)") << QPointF(1, 2.5) << R"({"dx": 1.0, "dy": 2.5})";
    QTest::newRow("(12, -0.1)") << QPointF(12, -0.1) << R"({"dx": 12.0, "dy": -0.1})";
    // The sum of the doubles 0.1 and 0.2 is not the double 0.3, and the text has just enough
    // digits to read back as the same number.
    QTest::newRow("shortest digits") << QPointF(0.1 + 0.2, 1.0 / 3)
                                     << R"({"dx": 0.30000000000000004, "dy": 0.3333333333333333})";
    QTest::newRow("exponents") << QPointF(1e21, 1e-7) << R"({"dx": 1e+21, "dy": 1e-7})";
    // The last values without an exponent: 1e20 and 0.000001 are written out, while 1e21 and 1e-7
    // in the row above are not.
    QTest::newRow("edges of plain form")
        << QPointF(1e20, 0.000001) << R"({"dx": 100000000000000000000.0, "dy": 0.000001})";
}

void TestThemesKit::offsetText()
{
    QFETCH(QPointF, offset);
    QFETCH(QString, text);
    QCOMPARE(OffsetSerialization::toJson(offset), text);
    // QPointF compares with a small tolerance, so the exactness of the digits rests on the text
    // comparison above, and this line shows that the text can be read back.
    QCOMPARE(OffsetSerialization::fromJson(text), offset);
}

// Each text breaks one rule: a number without a decimal part, a missing member, a number in
// quotes, an array in place of the object, and JSON that is cut off.
void TestThemesKit::offsetTextFailures_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("integer") << R"({"dx": 1, "dy": 2.5})";
    QTest::newRow("missing dy") << R"({"dx": 1.0})";
    QTest::newRow("text") << R"({"dx": "1.0", "dy": 2.5})";
    QTest::newRow("not an object") << R"([1.0, 2.5])";
    QTest::newRow("malformed") << R"({"dx": 1.0,)";
}

void TestThemesKit::offsetTextFailures()
{
    QFETCH(QString, text);
    QVERIFY_THROWS_EXCEPTION(OffsetFormatError, OffsetSerialization::fromJson(text));
}

void TestThemesKit::toastsFadeAfterTheirDuration()
{
    auto timers = std::make_shared<platform::ManualTimerSource>();
    // Installed before the host shows anything, so that the toasts' timers are the manual ones.
    platform::TimerSource::install(timers);
    ToastHost host;
    host.showToast("first");
    timers->advance(std::chrono::milliseconds(1000));
    host.showToast("second", std::chrono::milliseconds(3000));
    QCOMPARE(host.texts(), (QStringList{"first", "second"}));

    // The first toast has had its 2300 ms and is fading, but is still in the list. The second is
    // only 1300 ms into its 3000.
    timers->advance(std::chrono::milliseconds(1300)); // first: 2300 ms
    QVERIFY(host.data(host.index(0), ToastHost::DismissingRole).toBool());
    QVERIFY(!host.data(host.index(1), ToastHost::DismissingRole).toBool());
    // Fading takes 250 ms, and only after it is the row removed, so a view has time to animate the
    // toast away.
    timers->advance(std::chrono::milliseconds(250)); // faded out
    QCOMPARE(host.texts(), QStringList{"second"});

    // With the last argument true the toasts on show are removed without fading, so the second is
    // gone before any time has passed.
    host.showToast("third", ToastHost::defaultDuration, true); // the others go at once
    QCOMPARE(host.texts(), QStringList{"third"});
    timers->advance(std::chrono::milliseconds(2300 + 250));
    QCOMPARE(host.count(), 0);
    // The source is installed for the whole process, so the manual one is withdrawn before the
    // next test.
    platform::TimerSource::install(nullptr);
}

void TestThemesKit::svgPictureTakesItsColour()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("square.svg");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="20"><rect x="0" y="0" width="10" height="10" fill="#00ff00"/></svg>)");
    // Closing writes out what is still buffered; the renderer opens the file by its path and would
    // otherwise find it empty or cut short.
    file.close();

    // An invalid colour means no tint, so the picture keeps its own green.
    const QImage plain = SvgImageProvider::render(path, QSize(40, 40), QColor());
    QCOMPARE(plain.size(), QSize(40, 40));
    // Contained and centred: 20 wide, from x = 10.
    QCOMPARE(plain.pixelColor(20, 10), QColor(Qt::green));
    // This point lies in the empty margin to the left of the picture, which must stay transparent.
    QCOMPARE(plain.pixelColor(5, 10).alpha(), 0);
    // Inside the picture but below the square: the scale is 2, so the square ends at y = 20.
    QCOMPARE(plain.pixelColor(20, 30).alpha(), 0);

    // The tint replaces the colour of what is drawn and leaves the transparent parts transparent;
    // it does not fill the whole picture.
    const QImage tinted = SvgImageProvider::render(path, QSize(40, 40), Qt::red);
    QCOMPARE(tinted.pixelColor(20, 10), QColor(Qt::red));
    QCOMPARE(tinted.pixelColor(20, 30).alpha(), 0);
}

QTEST_MAIN(TestThemesKit)
#include "tst_themes_kit.moc"
