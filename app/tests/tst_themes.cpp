// The thirty themes, the theme manager and its notifier, the kit's palette and text styles,
// and the pictures drawn for the themes.
#include "host_channels/native_interaction.h"
#include "themes/diary_theme.h"
#include "themes/theme_manager.h"
#include "themes/theme_notifier.h"
#include "root/themes/theme_picture_provider.h"

#include <QImage>
#include <QTest>
#include <QSignalSpy>
#include <channels/messenger.h>
#include <localizations/plinth_localizations.h>
#include <plinth_theme.h>
#include <storage/key_value_store.h>
#include <testing/fake_host.h>
#include <theme_provider.h>

using namespace diary;
using platform::testing::FakeHost;
using platform::testing::runTask;

namespace {
// The fake host is served, scripted and asked for its calls under this one name, so a test that
// counts host calls has to use it too.
const QString nativeChannel = QString::fromLatin1(NativeInteraction::channelName);

// Walks the table with DiaryTheme's ==, which compares the name and the dark flag, not the
// colours. A theme that is not in the table gives -1, so a comparison with an expected row fails
// cleanly.
int indexOf(const DiaryTheme& theme)
{
    const auto& list = DiaryTheme::themesList();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] == theme)
            return int(i);
    return -1;
}
} // namespace

// Every test starts from init(), which gives it a new fake host and a theme manager set back to
// its default, and ends in cleanup(). The tests then change the theme and look at three places
// that must agree or deliberately differ: the manager, the notifier and the calls that reached the
// host.
class TestThemes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void themeTable_data();
    void themeTable();
    void defaultIsLightPink();
    void colorsFollowTheDarkFlag();
    void identityIsNameAndDarkFlag();

    void setTheme_data();
    void setTheme();
    void sameThemeAgainStillTellsTheHost();
    void hostFailureDoesNotUndoTheSwitch();
    void darkModeSwitchesOnlyTheManager();

    void kitPalette();
    void kitTextStylesFollowTheLocaleFont();
    void providerTellsOfEveryNewTheme();
    void themeDataAndShadows();

    void picturesExistForEveryTheme();
    void storedThemePictureIsDecodedAhead();

private:
    std::unique_ptr<FakeHost> m_host;
};

// The manager and the notifier are process-wide, so a theme set by one test would be the next
// test's starting point without the reset here. The host is put in place first, so that it already
// answers whatever is sent from then on.
void TestThemes::init()
{
    m_host = std::make_unique<FakeHost>();
    platform::Messenger::setAppDefault(m_host->appMessenger());
    m_host->serve(nativeChannel);
    // An empty answer stands for success. The test of a failing host scripts an error for the same
    // method later, in place of this one.
    m_host->script(nativeChannel, "setTheme", FakeHost::Answer::with({}));
    ThemeManager::instance().reset();
}

// Runs after a failed test as well. That matters because a failed QCOMPARE leaves the test
// function at once, and clean-up written at the end of the test itself would be skipped.
void TestThemes::cleanup()
{
    // The default messenger was taken from this host, so it is withdrawn before the host is
    // destroyed.
    platform::Messenger::setAppDefault(nullptr);
    m_host.reset();
    // One test loads Greek, and the loaded language holds for the whole process; the others expect
    // the English font and weights.
    plinth::PlinthLocalizations::load("en", "");
}

void TestThemes::themeTable_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("dark");
    // The order the themes screen lists them in; each theme's light form comes before its dark.
    const char* names[] = {"purple", "forest", "lake", "boat", "winter", "sakura", "pink", "lighthouse",
                           "magicDeer", "autumn", "deer", "house", "moon", "garden", "meadow"};
    // The index rises once for each row, not once for each name. The name at position n, counted
    // from 0, has its light form at 2n and its dark form at 2n + 1: pink is at position 6, which
    // gives 12 and 13, the numbers used throughout this class.
    int i = 0;
    for (const char* name : names)
        for (bool dark : {false, true})
            QTest::newRow(qPrintable(QString::fromLatin1(name) + (dark ? "_dark" : ""))) << i++ << QString::fromLatin1(name) << dark;
}

// Checks one row of the table against the theme at the same index, so a theme added, removed or
// moved in the list makes the rows here fail until the names above are changed to match.
void TestThemes::themeTable()
{
    QFETCH(int, index);
    QFETCH(QString, name);
    QFETCH(bool, dark);
    const auto& list = DiaryTheme::themesList();
    // Has to come before the indexing below: a list that is too short then fails here and is not
    // read past its end.
    QCOMPARE(int(list.size()), 30);
    const DiaryTheme& t = list[index];
    QCOMPARE(t.name(), name);
    QCOMPARE(t.isDark(), dark);
    // The kit draws with the theme's own primary colour, and the two forms of a theme differ.
    QCOMPARE(t.plinthColors().primary, t.colors().primary);
    // Dark forms stand at odd indexes, so their light form is one back, and light forms look one
    // ahead. Row 0 looks at 1 and row 29 at 28, so the step never leaves the list.
    const DiaryTheme& other = list[dark ? index - 1 : index + 1];
    QVERIFY(t.colors().primary != other.colors().primary || t.colors().textPrimary != other.colors().textPrimary);
    // Only the name is asked, not the dark flag, so both forms of a theme must carry the same
    // feature type and the same new mark.
    const bool gift = name == "forest" || name == "sakura";
    const bool isNew = name == "lighthouse" || name == "magicDeer";
    QCOMPARE(t.featureType(), gift ? FeatureType::gift : FeatureType::free);
    QCOMPARE(t.isNew(), isNew);
    QCOMPARE(t.toString(), dark ? name + "_dark" : name);
    // The folder is the text form, so a dark theme has its own set of pictures: lake's dark form
    // reads assets/themes/lake_dark/preview_image.webp.
    QCOMPARE(t.previewImagePath(), "assets/themes/" + t.toString() + "/preview_image.webp");
    QCOMPARE(t.diaryBackgroundImagePath(), "assets/themes/" + t.toString() + "/diary_background_image.webp");
    QCOMPARE(t.screenHeaderImagePath(), "assets/themes/" + t.toString() + "/screen_header_image.webp");
}

// Index 12 is pink without the dark flag. The manager and the notifier are asked separately,
// because the reset in init() has to leave both of them at the default.
void TestThemes::defaultIsLightPink()
{
    QCOMPARE(indexOf(ThemeManager::defaultTheme()), 12);
    QCOMPARE(indexOf(ThemeManager::instance().theme()), 12);
    QCOMPARE(ThemeNotifier::instance().value(), ThemeManager::defaultTheme());
    // This object is made on the spot, so the check tells what it holds before a colour has been
    // given to it.
    QVERIFY(!StatusBarColorNotifier().hasColor());
}

// Rows 12 and 13 are the two forms of pink, so the differences seen here come from the dark flag
// and not from another theme.
void TestThemes::colorsFollowTheDarkFlag()
{
    const DiaryTheme& light = DiaryTheme::themesList()[12];
    const DiaryTheme& dark = DiaryTheme::themesList()[13];
    QCOMPARE(light.colors().textPrimary.rgba(), 0xFF222222u);
    QCOMPARE(dark.colors().textPrimary.rgba(), 0xFFE2E2E2u);
    QCOMPARE(light.colors().defaultEmptyText.rgba(), 0xFF000000u);
    QCOMPARE(dark.colors().defaultEmptyText.rgba(), 0xFFFFFFFFu);
    QCOMPARE(dark.colors().primaryColorPurple.rgba(), 0xFF9485F3u);
    // Mood colours do not follow the flag. Comparing the two forms first lets the fixed value on
    // the next line hold for both.
    QCOMPARE(light.colors().moodHappy, dark.colors().moodHappy);
    QCOMPARE(light.colors().moodHappy.rgba(), 0xFF99E4E1u);
    QCOMPARE(dark.plinthColors().backgroundFloor2.rgba(), 0xFF252525u);
}

// The second pink is given other colours, the gift type and a new mark, while the table's pink is
// free and not new. It must still be equal, and equal themes must hash alike or lookups in a QHash
// or QSet would miss them.
void TestThemes::identityIsNameAndDarkFlag()
{
    const DiaryTheme& pink = DiaryTheme::themesList()[12];
    const DiaryTheme other("pink", false, Qt::green, Qt::blue, FeatureType::gift, true);
    QCOMPARE(other, pink);
    QCOMPARE(qHash(other), qHash(pink));
    QVERIFY(!(DiaryTheme::themesList()[13] == pink));
}

// The text must match a theme's text form exactly, letter case included. Anything else, such as an
// empty text, "Pink" or the suffix "_light", ends at the default, index 12. As for a match,
// magicDeer is at position 8, so its dark form is 2 * 8 + 1 = 17.
void TestThemes::setTheme_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index");
    QTest::newRow("magicDeer_dark") << "magicDeer_dark" << 17;
    QTest::newRow("pink_dark") << "pink_dark" << 13;
    QTest::newRow("purple") << "purple" << 0;
    QTest::newRow("empty") << "" << 12;
    QTest::newRow("Pink") << "Pink" << 12;
    QTest::newRow("pink_light") << "pink_light" << 12;
    QTest::newRow("magicDeer_Dark") << "magicDeer_Dark" << 12;
}

void TestThemes::setTheme()
{
    QFETCH(QString, text);
    QFETCH(int, index);
    const DiaryTheme& expected = DiaryTheme::themesList()[index];
    // The task is run to its end here, so the call to the host has been made before the calls are
    // counted.
    runTask(ThemeManager::instance().setTheme(text));
    QCOMPARE(indexOf(ThemeManager::instance().theme()), index);
    QCOMPARE(ThemeNotifier::instance().value(), expected);

    const auto calls = m_host->calls(nativeChannel, "setTheme");
    // Checked before calls[0] is read, and it also shows that the fallback rows tell the host
    // exactly once.
    QCOMPARE(calls.size(), 1);
    // The host gets the name and the flag apart: "magicDeer_dark" arrives as "magicDeer" with
    // true, and an unknown text arrives as "pink" with false.
    QCOMPARE(calls[0].arguments["name"].toString(), expected.name());
    QCOMPARE(calls[0].arguments["isDark"].toBool(), expected.isDark());
}

// The first call goes from pink to lake_dark and gives one signal. The second changes nothing, so
// the notifier stays quiet, yet the host is called again.
void TestThemes::sameThemeAgainStillTellsTheHost()
{
    QSignalSpy rebuilt(&ThemeNotifier::instance(), &ThemeNotifier::valueChanged);
    runTask(ThemeManager::instance().setTheme("lake_dark"));
    runTask(ThemeManager::instance().setTheme("lake_dark"));
    QCOMPARE(rebuilt.size(), 1);
    QCOMPARE(m_host->calls(nativeChannel, "setTheme").size(), 2);
}

// The host's error neither reaches the caller of the task nor puts the old theme back.
void TestThemes::hostFailureDoesNotUndoTheSwitch()
{
    m_host->script(nativeChannel, "setTheme", FakeHost::Answer::error("failed", "no theme"));
    runTask(ThemeManager::instance().setTheme("boat"));
    QCOMPARE(ThemeManager::instance().theme().toString(), QStringLiteral("boat"));
}

void TestThemes::darkModeSwitchesOnlyTheManager()
{
    runTask(ThemeManager::instance().setTheme("sakura"));
    // Forgets the call made by choosing sakura, so that any call found below must come from the
    // dark mode switch. The spy is made after that choice for the same reason.
    m_host->clearCalls();
    QSignalSpy rebuilt(&ThemeNotifier::instance(), &ThemeNotifier::valueChanged);
    ThemeManager::instance().setIsDarkMode(true);
    QCOMPARE(indexOf(ThemeManager::instance().theme()), 11);
    // The flag is set, not toggled: a second true leaves the theme at 11, sakura's dark form, and
    // does not return it to 10.
    ThemeManager::instance().setIsDarkMode(true);
    QCOMPARE(indexOf(ThemeManager::instance().theme()), 11);
    // The notifier and the host hear of it only through the settings model.
    QCOMPARE(rebuilt.size(), 0);
    QVERIFY(m_host->calls().isEmpty());
}

void TestThemes::kitPalette()
{
    // This primary belongs to no particular theme, so finding it again in the palette shows that
    // it is passed through unchanged.
    const QColor p = QColor::fromRgba(0xFF123456);
    const plinth::PlinthColors dark(true, p), light(false, p);
    QCOMPARE(dark.primary, p);
    QCOMPARE(dark.backgroundFloor2.rgba(), 0xFF252525u);
    // The last number is the alpha out of 255: 153 is 60 per cent, so the dark scrim covers more
    // than the light one, whose 82 is about 32 per cent.
    QCOMPARE(dark.scrim, QColor(0, 0, 0, 153));
    QCOMPARE(light.backgroundFloor2.rgba(), 0xFFFFFFFFu);
    QCOMPARE(light.scrim, QColor(0, 0, 0, 82));
    QCOMPARE(light.highlight, QColor(0, 0, 0, 15));
    QCOMPARE(dark.highlight, QColor(255, 255, 255, 15));
    QCOMPARE(light.shadow, QColor(0, 0, 0, 31));
    QCOMPARE(dark.shadow, QColor(0, 0, 0, 41));
    QCOMPARE(dark.pressedOverlay.rgba(), 0xFF000000u);
    QCOMPARE(dark.accentPink, light.accentPink);
}

void TestThemes::kitTextStylesFollowTheLocaleFont()
{
    plinth::PlinthLocalizations::load("en", "");
    // The font is chosen while the theme is being made, so the language has to be loaded before
    // this line.
    const plinth::PlinthTheme en(false, Qt::red);
    QVERIFY(en.font == plinth::PlinthFont::nunito);
    QCOMPARE(en.h5SemiBold().fontWeight, 600);
    QCOMPARE(en.h5SemiBold().fontSize, 20.0);
    QCOMPARE(en.baseTextStyle().fontFamilyFallback, QStringList{"Nunito"});
    QCOMPARE(en.positiveButtonLarge().color, en.colors.backgroundFloor2);
    QCOMPARE(en.positiveButtonLarge().fontSize, 18.0);
    QCOMPARE(en.body2Bold().fontWeight, 700);

    plinth::PlinthLocalizations::load("el", "");
    // A theme made earlier keeps its font; its semi-bold styles follow the locale at once.
    QCOMPARE(en.h5SemiBold().fontWeight, 400);
    const plinth::PlinthTheme el(true, Qt::red);
    QVERIFY(el.font == plinth::PlinthFont::system);
    QVERIFY(el.baseTextStyle().fontFamilyFallback.isEmpty());
    // A dark kit theme, so the base text has the light grey that the dark palette uses for its
    // primary text.
    QCOMPARE(el.baseTextStyle().color.rgba(), 0xFFE2E2E2u);
}

// The two themes are equal and the signal still comes twice, unlike ThemeNotifier, which says
// nothing when the same theme is set again.
void TestThemes::providerTellsOfEveryNewTheme()
{
    auto& provider = plinth::ThemeProvider::instance();
    QSignalSpy changed(&provider, &plinth::ThemeProvider::themeChanged);
    provider.setTheme(plinth::PlinthTheme(false, Qt::red));
    provider.setTheme(plinth::PlinthTheme(false, Qt::red));
    QCOMPARE(changed.size(), 2);
}

void TestThemes::themeDataAndShadows()
{
    const DiaryTheme& pinkDark = DiaryTheme::themesList()[13];
    // The kit theme is handed in separately from the diary theme, so each one is paired with a kit
    // theme of the same darkness and primary colour.
    const plinth::PlinthTheme kit(true, pinkDark.colors().primary);
    const DiaryThemeData data = pinkDark.getThemeData(kit);
    QCOMPARE(data.primarySwatch.size(), 10);
    // Index 5 of the ten shades is the base colour itself. Going through rgb() makes the expected
    // colour opaque, as the swatch's shades are.
    QCOMPARE(data.primarySwatch[5], QColor(pinkDark.colors().primary.rgb()));
    QCOMPARE(data.secondary, pinkDark.colors().primaryVariant);
    QCOMPARE(data.pageBackground.rgba(), 0xFF252525u);
    QCOMPARE(data.selectionColor.alpha(), 51);
    QCOMPARE(data.bodyMedium.fontSize, 18.0);
    QCOMPARE(data.splashColor, kit.colors.highlight);

    // The sign of the vertical offset tells the side: +2 throws the app bar's shadow down over the
    // page, -2 throws the bottom bar's shadow up.
    QCOMPARE(pinkDark.getAppBarBoxShadow(kit), (BoxShadow{kit.colors.shadow, {0, 2}, 6}));
    QCOMPARE(pinkDark.getBottomBarBoxShadow(kit), (BoxShadow{kit.colors.shadow, {0, -2}, 4}));
    const DiaryTheme& pink = DiaryTheme::themesList()[12];
    const plinth::PlinthTheme lightKit(false, pink.colors().primary);
    QCOMPARE(pink.getBottomBarBoxShadow(lightKit), (BoxShadow{lightKit.colors.shadow, {0, -1}, 1.3}));
    QCOMPARE(pink.getNoteBottomSheetShadow(lightKit),
             (QList<BoxShadow>{{lightKit.colors.stroke, {0, 0}, 1.3}}));
    // The icons contrast with the theme, so a dark theme asks for light icons and a light theme
    // for dark ones.
    QCOMPARE(pinkDark.getSystemUiOverlayStyle().statusBarIconBrightness,
             SystemUiOverlayStyle::Brightness::light);
    QCOMPARE(pink.getSystemUiOverlayStyle().statusBarIconBrightness, SystemUiOverlayStyle::Brightness::dark);
}

// Thirty themes with three pictures each make 90 files. An image is null when the file is absent
// from the resources and also when it cannot be decoded, so the webp image plugin has to be
// available to this test.
void TestThemes::picturesExistForEveryTheme()
{
    for (const DiaryTheme& t : DiaryTheme::themesList()) {
        for (const QString& path :
             {t.previewImagePath(), t.diaryBackgroundImagePath(), t.screenHeaderImagePath()}) {
            const QImage picture(":/qt/qml/Diary/" + path);
            QVERIFY2(!picture.isNull(), qPrintable(path));
            QVERIFY(picture.width() >= 240);
        }
    }
}

// The stored theme's diary picture, decoded on a worker from the start, is what a plain decoding
// gives; it serves its own path's first request only, and other pictures are decoded when asked.
void TestThemes::storedThemePictureIsDecodedAhead()
{
    const DiaryTheme& stored = ThemeManager::themeFor(QStringLiteral("winter_dark"));
    QCOMPARE(stored.toString(), QStringLiteral("winter_dark"));
    // Written before the decoding starts, because the worker's choice of picture depends on the
    // theme stored under this key.
    runTask(platform::KeyValueStore::shared()->setString(QStringLiteral("theme"), stored.toString()));
    ThemePictureProvider::startDecodingStoredThemePicture();

    ThemePictureProvider provider;
    const QString path = stored.diaryBackgroundImagePath();
    // Asked before any request, since the first request for this path uses the early picture up.
    QVERIFY(ThemePictureProvider::holdsEarlyPicture(path));
    const QImage expected = ThemePictureProvider::decode(path);
    QVERIFY(!expected.isNull());
    // Both passes must give the same picture and size. After the first one nothing is held any
    // more, so the second has to come from a new decoding.
    for (int i = 0; i < 2; ++i) { // the early picture, then a new decoding
        QSize size;
        QCOMPARE(provider.requestImage(path, &size, QSize()), expected);
        QCOMPARE(size, expected.size());
        QVERIFY(!ThemePictureProvider::holdsEarlyPicture(path));
    }
    QSize scaled;
    // The height of 0 leaves that side open, so only the width is asked for. The size handed back
    // is that of the scaled picture, 390 wide, not that of the file.
    QCOMPARE(provider.requestImage(path, &scaled, QSize(390, 0)).width(), 390);
    QCOMPARE(scaled.width(), 390);
    const QString other = ThemeManager::themeFor(QStringLiteral("no such theme")).diaryBackgroundImagePath();
    QCOMPARE(other, ThemeManager::defaultTheme().diaryBackgroundImagePath());
    // A caller that does not want the size may pass a null pointer.
    QCOMPARE(provider.requestImage(other, nullptr, QSize()), ThemePictureProvider::decode(other));
    // Starts as 1 by 1, so the 0 by 0 found afterwards must have been written by the provider for
    // the picture it could not find.
    QSize missing(1, 1);
    QVERIFY(provider.requestImage(QStringLiteral("assets/themes/none/x.webp"), &missing, QSize()).isNull());
    QCOMPARE(missing, QSize(0, 0));
}

// The class with Q_OBJECT is declared in a .cpp file, so the generated .moc has to be included
// after it; without that the test does not link.
QTEST_MAIN(TestThemes)
#include "tst_themes.moc"
