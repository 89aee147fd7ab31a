// The app root on screen: its pages, banner strip and toasts in light, dark and another theme.
// Saves root_*.png to $DIARY_TEST_OUTPUT for a person to look at.
#include "screen_test.h"
#include "screen_items.h"
#include "ads/ads_plugin.h"
#include "locator/dependencies.h"
#include "navigation/navigator.h"
#include "host_channels/native_interaction.h"
#include "app_state/app_banner_state.h"
#include "app_state/app_theme_state.h"
#include "common/toast_host.h"
#include "app_models.h"
#include "models/settings_model.h"
#include "themes/diary_theme.h"

#include <QDir>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <channels/messenger.h>
#include <font_loader.h>
#include <paths/app_paths.h>
#include <testing/fake_host.h>
#include <theme_provider.h>

using namespace diary;
using platform::testing::FakeHost;
using platform::testing::runTask;
using platform::testing::waitUntil;

namespace {

const DiaryTheme& theme(const QString& textForm)
{
    return themeNamed(textForm);
}

// Takes the text of a child object called "routeName" if the page has one, otherwise the page's
// own property of that name. A null page gives an empty text, so a missing page fails the
// comparison and does not crash the test.
QString routeNameOf(QQuickItem* page)
{
    auto* label = page ? page->findChild<QObject*>("routeName") : nullptr;
    return label ? label->property("text").toString() : page ? page->property("routeName").toString() : QString();
}

} // namespace

namespace {
// Returned by value, so it is the theme data of this moment and does not follow a later switch.
diary::DiaryThemeData rootThemeData()
{
    return platform::ServiceLocator::instance().get<diary::AppThemeState>()->themeData();
}
} // namespace

// The tests work on the real window of the app root. They start from the welcome page opened in
// started(), act through the navigator, the models or the fake host, wait until the screen has
// come to rest, and then compare pixels, item positions and the page stack with what they expect.
class TestThemesScreens : public ScreenTest {
    Q_OBJECT
private Q_SLOTS:

    void rootInLightPink();
    void themeSwitchKeepsThePageStack_data();
    void themeSwitchKeepsThePageStack();
    void removeUntilLeavesTheKeptPagesOnScreen();
    void bannerStripTakesTheStatusBarArea();

private:
    void started() override;
    // Looked up afresh on each use by its object name, which therefore has to stay the same in the
    // QML.
    QQuickItem* stack() const { return m_root.view->rootObject()->findChild<QQuickItem*>("pageStack"); }
    QQuickItem* currentPage() const { return stack()->property("currentItem").value<QQuickItem*>(); }
    QImage shoot(const QString& name);
};

void TestThemesScreens::started()
{
    // A page that shows the theme's header picture over its background.
    NavigationService::navigator().pushNamed("/welcome");
    // The push is animated, and a test that began earlier would measure a page still on its way.
    QVERIFY(waitUntil([&] { return settled(); }));
}

// Waits for the picture to stop changing, then grabs the window. The saved file is only for
// looking at; the checks use the returned image.
QImage TestThemesScreens::shoot(const QString& name)
{
    waitForStillPicture(m_root.view.get());
    const QImage shot = m_root.view->grabWindow();
    // Without the variable the pictures go to the system's temporary folder.
    const QString out = qEnvironmentVariable("DIARY_TEST_OUTPUT", QDir::tempPath());
    QDir().mkpath(out);
    shot.save(out + "/root_" + name + ".png");
    return shot;
}

void TestThemesScreens::rootInLightPink()
{
    // The kit's font is bundled and the kit's styles use it.
    QVERIFY(plinth::FontLoader::ensureLoaded().contains("Nunito"));
    const QFont heading = plinth::ThemeProvider::instance().theme().h4SemiBold().font();
    // QFontInfo tells which font was really matched, so a silent fallback to another family is
    // noticed, which the QFont's own name would not show.
    QCOMPARE(QFontInfo(heading).family(), QStringLiteral("Nunito"));
    QCOMPARE(QFontInfo(heading).weight(), 600);

    QCOMPARE(appModels().get<SettingsModel>()->currentTheme().toString(), QStringLiteral("pink"));
    // The 5000 ms keep the toast on screen until the picture has been taken.
    ToastHost::instance().showSuccess("Welcome to Penwick", 5000);
    const QImage shot = shoot("pink");
    // The pixel positions below hold only for this window size; the middle, (195, 422), is half of
    // it.
    QCOMPARE(shot.size(), QSize(390, 844));
    QCOMPARE(shot.pixelColor(20, 800), QColor(Qt::white));
    // The header picture (top right) is drawn in the theme's colours, not left blank.
    QVERIFY(shot.pixelColor(370, 20) != QColor(Qt::white));
    // The toast card sits in the middle, its text dark on the light card.
    QQuickItem* card = findItem(m_root.view->rootObject(), "toast:success");
    QVERIFY(card);
    const QPointF centre = card->mapToScene(QPointF(card->width() / 2, card->height() / 2));
    QVERIFY(qAbs(centre.x() - 195) < 1 && qAbs(centre.y() - 422) < 1);
    // Counts dark pixels in a strip of 140 by 12 around the card's middle. More than 20 of the
    // 1680 are enough to show text without depending on exact glyph shapes.
    int dark = 0;
    for (int x = int(centre.x()) - 60; x < int(centre.x()) + 80; ++x)
        for (int y = int(centre.y()) - 6; y < int(centre.y()) + 6; ++y)
            dark += shot.pixelColor(x, y).lightness() < 100;
    QVERIFY2(dark > 20, qPrintable(QString::number(dark)));
    // The toast host is shared by the whole process, so the toast is taken away and its removal
    // awaited before the next test.
    ToastHost::instance().dismissAll();
    QVERIFY(waitUntil([] { return ToastHost::instance().count() == 0; }));
}

void TestThemesScreens::themeSwitchKeepsThePageStack_data()
{
    QTest::addColumn<QString>("textForm");
    QTest::addColumn<QColor>("page");
    // The welcome page is drawn on the theme's first floor.
    QTest::newRow("pink_dark") << "pink_dark" << QColor(0x2c, 0x2c, 0x2c);
    QTest::newRow("magicDeer") << "magicDeer" << QColor(Qt::white);
    QTest::newRow("lake_dark") << "lake_dark" << QColor(0x2c, 0x2c, 0x2c);
}

void TestThemesScreens::themeSwitchKeepsThePageStack()
{
    QFETCH(QString, textForm);
    QFETCH(QColor, page);
    // The pointer itself is kept: finding the same item after the switch shows that the page was
    // recoloured and not built anew.
    QQuickItem* before = currentPage();
    const int depth = stack()->property("depth").toInt();
    // Goes through the settings model, as the manager alone would not tell the rest of the app.
    runTask(appModels().get<SettingsModel>()->setTheme(theme(textForm)));
    QCOMPARE(currentPage(), before);
    QCOMPARE(stack()->property("depth").toInt(), depth);

    const QImage shot = shoot(textForm);
    QCOMPARE(shot.pixelColor(20, 800), page);
    // The colour on screen must also be the one the page item holds, so the row's value and the
    // live binding are checked against each other.
    QCOMPARE(shot.pixelColor(20, 800), currentPage()->property("color").value<QColor>());
    QVERIFY(shot.pixelColor(370, 20) != page);
}

// The pages pile up as /main, /welcome from started(), /note and /themes. Removing down to /main
// and pushing /welcome leaves two, with /main at the bottom.
void TestThemesScreens::removeUntilLeavesTheKeptPagesOnScreen()
{
    auto& navigator = NavigationService::navigator();
    navigator.pushNamed("/note");
    QVERIFY(waitUntil([&] { return settled(); }));
    navigator.pushNamed("/themes");
    QVERIFY(waitUntil([&] { return settled(); }));
    // The condition is true for the page at which the removal stops; that page is kept.
    navigator.pushNamedAndRemoveUntil("/welcome", [](const Route& r) { return r.settings.name == "/main"; });
    QVERIFY(waitUntil([&] { return settled(); }));
    QCOMPARE(stack()->property("depth").toInt(), 2);
    QCOMPARE(routeNameOf(currentPage()), QStringLiteral("/welcome"));
    QQuickItem* first = nullptr;
    QMetaObject::invokeMethod(stack(), "get", Q_RETURN_ARG(QQuickItem*, first), Q_ARG(int, 0));
    QCOMPARE(routeNameOf(first), QStringLiteral("/main"));

    // The condition is never true, so every page goes and the new one stands alone.
    navigator.pushNamedAndRemoveUntil("/main", [](const Route&) { return false; });
    QVERIFY(waitUntil([&] { return settled(); }));
    QCOMPARE(stack()->property("depth").toInt(), 1);
    // The navigator keeps its own count, which must agree with the stack on screen.
    QCOMPARE(navigator.depth(), 1);
}

void TestThemesScreens::bannerStripTakesTheStatusBarArea()
{
    auto& state = *platform::ServiceLocator::instance().get<AppBannerState>();
    // Without a banner the page itself leaves room for the status bar, so its padding equals the
    // inset.
    state.setStatusBarInset(20);
    QCOMPARE(state.pageTopPadding(), 20.0);
    const QString ads = QString::fromLatin1(AdsPlugin::channelName);
    // The host reports a banner 50 high. The strip then takes the status bar area as well, 50 + 20
    // = 70, and the page's own padding falls to 0, or the inset would be left free twice.
    m_root.host.callAppSync(ads, "onAdsHeightChanged", 50.0);
    QCOMPARE(state.bannerHeight(), 50.0);
    QCOMPARE(state.pageTopPadding(), 0.0);
    auto* strip = m_root.view->rootObject()->findChild<QQuickItem*>("adsBanners");
    // The items follow the state a little later, so the height and the page position are polled
    // and not read once.
    QTRY_COMPARE(strip->height(), 70.0);
    QTRY_COMPARE(stack()->mapToScene({0, 0}).y(), 70.0);
    const QImage shot = shoot("banner");
    // The point at y = 35 is inside the strip, which must be filled with the theme's page colour.
    QCOMPARE(shot.pixelColor(5, 35), rootThemeData().pageBackground);

    // A message without a number means that there is no banner: its height becomes 0 and the page
    // takes its padding back.
    m_root.host.callAppSync(ads, "onAdsHeightChanged", QCborValue());
    QCOMPARE(state.bannerHeight(), 0.0);
    QCOMPARE(state.pageTopPadding(), 20.0);
    QTRY_COMPARE(strip->height(), 0.0);
    QTRY_COMPARE(stack()->mapToScene({0, 0}).y(), 0.0);
    state.setStatusBarInset(0);
}

QTEST_MAIN(TestThemesScreens)
#include "tst_themes_screens.moc"
