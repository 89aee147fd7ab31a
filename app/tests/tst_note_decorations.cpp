// The decoration sheets and placed stickers on their own (the note screen wires them to its
// state holder): the sticker tab rules and promotion dots, the gestures of a placed sticker
// driven by the mouse, what each sheet reports, and pictures of every sheet and of a decorated
// entry in a light and a dark theme, saved as note_decorations_*.png.
#include "app_models.h"
#include "screen_test.h"
#include "navigation/navigator.h"
#include "screen_items.h"
#include "service/font_styles.h"
#include "service/preferences_service.h"
#include "models/settings_model.h"
#include "decorations/decoration_catalogue.h"
#include "decorations/sticker_sheet_controller.h"
#include "repository/sqlite_database_provider.h"
#include "note_screen_cubit.h"
#include "rich_text_controller.h"
#include "themes/diary_theme.h"

#include <QFontDatabase>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QVariantList>
#include <QVariantMap>
#include <paths/app_paths.h>
#include <storage/key_value_store.h>
#include <sqlite3.h>
#include <testing/fake_host.h>
#include <testing/stepped_animations.h>

using namespace diary;
using platform::testing::FakeHost;
using platform::testing::runTask;
using platform::testing::waitUntil;
using namespace std::chrono_literals;

namespace {

// Flattens the controller's QVariantList into a list of bools that QCOMPARE can check in one go.
// The index is the pack number, so 2 stands for emoji and 3 for watercolor.
QList<bool> dots(const StickerSheetController& controller) {
    QList<bool> flags;
    for (const QVariant& flag : controller.requiredPromotions())
        flags.append(flag.toBool());
    return flags;
}

} // namespace

// Each test builds its QML with create(), which lays one item over the window's content. It then
// drives that item with mouse events and reads back QML properties, the state holder's view or the
// tracked events. The window and host in m_root and the stored preferences are shared between
// tests, so a test that depends on promotion flags, the new-user answer or an empty event list
// sets them up itself.
class TestNoteDecorations : public ScreenTest {
    Q_OBJECT
private Q_SLOTS:

    void catalogue();
    void tabFollowsList_data();
    void tabFollowsList();
    void tabTapTarget();
    void promotionDots_data();
    void promotionDots();

    void placedStickerGestures();
    void stickerSheet();
    void choicesReported();
    void stickersThroughStateHolder();
    void placedStickerStored();
    void sheetsThroughStateHolder();

    void sheetPictures_data();
    void sheetPictures();

private:
    void started() override;
    void stopping() override;
    void initCase() override;
    QQuickView* view() const { return m_root.view.get(); }
    // The returned pointer is owned by m_item. The next call frees the item, and with it every
    // child pointer found in it. Returns null when the QML does not compile.
    QQuickItem* create(const QByteArray& qml, const QVariantMap& properties = {});
    void useTheme(const QString& name);
    void scriptNewUser(bool isNew);
    QStringList events() const;
    std::shared_ptr<NoteScreenCubit> newEntry();
    // The points are in window coordinates. At least one step is needed for a move to be sent
    // between press and release.
    void drag(const QPoint& from, const QPoint& to, int steps = 5);

    // Owns the item on show. The parent given to it in the window is only a visual parent and does
    // not delete it.
    std::unique_ptr<QQuickItem> m_item;
};

void TestNoteDecorations::started() {
    // The start has loaded the font styles: the font cells show each style's own face.
    QVERIFY(FontStyles::loadFonts().missing.isEmpty());
    // The rotation is measured from the screen's corner: keep the window's content there.
    view()->setFlags(view()->flags() | Qt::FramelessWindowHint);
    // Window and screen coordinates have to agree: the window point (300, 400) is then 500 away
    // from the screen's corner, and a rotation of 500 / 30 can be expected exactly. The window
    // system may move the window later than the call, hence the wait.
    view()->setPosition(0, 0);
    QVERIFY(waitUntil([&] { return view()->mapToGlobal(QPoint(0, 0)) == QPoint(0, 0); }));
}

void TestNoteDecorations::stopping()
{
    // The item was made with the view's engine and hangs in its root object, so it is let go here
    // and does not wait for the test object to be destroyed.
    m_item.reset();
}

void TestNoteDecorations::initCase() {
    m_item.reset();
}

// Compiles the QML text and puts the result over the window's content. The root of the text must
// be an Item. The properties are set as initial ones, so bindings that read them, such as those on
// a cubit, already find them when they are first evaluated.
QQuickItem* TestNoteDecorations::create(const QByteArray& qml, const QVariantMap& properties) {
    QQmlComponent component(view()->engine());
    // Text has no location of its own. The URL gives relative paths in it a base and names the
    // source in error messages.
    component.setData(qml, QUrl(QStringLiteral("qrc:/test/Item.qml")));
    QObject* object = component.createWithInitialProperties(properties);
    if (!object) {
        qWarning() << component.errorString();
        return nullptr;
    }
    // The item shown before is destroyed here, after the new one has been built.
    m_item.reset(qobject_cast<QQuickItem*>(object));
    m_item->setParentItem(view()->rootObject());
    // Lies above the siblings in the root object, so that mouse events reach this item first and
    // nothing covers it in the pictures.
    m_item->setZ(1000);
    return m_item.get();
}

void TestNoteDecorations::useTheme(const QString& name) {
    // Runs the task to its end, so the theme is set before a caller builds its item.
    runTask(appModels().get<SettingsModel>()->setTheme(themeNamed(name)));
}

void TestNoteDecorations::scriptNewUser(bool isNew) {
    // Sets what the host answers when asked whether the user is new. Call it before
    // refreshPromotions() or before a sticker sheet is created, since the dots are worked out from
    // the answer.
    m_root.host.script(QString::fromLatin1(NativeInteraction::channelName), "isNewUser", FakeHost::Answer::with(isNew));
}

QStringList TestNoteDecorations::events() const
{
    return m_root.trackedEvents();
}

std::shared_ptr<NoteScreenCubit> TestNoteDecorations::newEntry() {
    auto cubit = platform::ServiceLocator::instance().get<NoteScreenCubit>();
    cubit->initNoteScreenStateWithData(std::nullopt, std::nullopt, std::nullopt, false);
    cubit->onDidChangeDependencies();
    // The area in which stickers are placed. Their positions are kept as fractions of it, which is
    // why the tests multiply by 390 and 600 to get pixels back.
    cubit->setNoteContentConstraints(390, 600);
    platform::testing::drainEvents(); // what opening sends goes before the calls are cleared
    // From here on events() holds only what the test itself causes, which lets
    // sheetsThroughStateHolder() compare the whole list.
    m_root.host.clearCalls();
    return cubit;
}

void TestNoteDecorations::drag(const QPoint& from, const QPoint& to, int steps) {
    // The moves are spread evenly, and the last one lands exactly on the end point: a drag by (30,
    // 40) in 5 steps passes (6, 8), (12, 16), (18, 24) and (24, 32). The steps in between let a
    // handler with a drag threshold take up the gesture before the end is reached.
    QTest::mousePress(view(), Qt::LeftButton, {}, from);
    for (int step = 1; step <= steps; ++step)
        QTest::mouseMove(view(), from + (to - from) * step / steps);
    QTest::mouseRelease(view(), Qt::LeftButton, {}, to);
}

void TestNoteDecorations::catalogue() {
    DecorationCatalogue catalogue;
    const QVariantList packs = catalogue.stickerPacks();
    QCOMPARE(packs.size(), 4);
    QStringList names, promoted;
    int stickers = 0;
    for (const QVariant& pack : packs) {
        const QVariantMap map = pack.toMap();
        names << map["name"].toString();
        if (map["promoted"].toBool())
            promoted << map["name"].toString();
        // Four packs of 16 make the 64 stickers that sheetPictures() lays out in 8 columns.
        QCOMPARE(map["stickers"].toList().size(), 16);
        stickers += 16;
        // Every picture the catalogue names is bundled. Qt's SVG renderer does not clip, so a
        // picture with clip paths shows what they hide; the four that have them were looked at
        // (note_decorations_all_stickers_*.png) and draw well without.
        static const QStringList clipsHarmlessly{"sunflower", "ufo", "bulb", "cup"};
        for (const QVariant& sticker : map["stickers"].toList()) {
            const QString name = sticker.toMap()["name"].toString();
            QFile file(":/qt/qml/Diary/" + sticker.toMap()["asset"].toString());
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(name));
            const QByteArray svg = file.readAll();
            // A plain search for the words in the SVG source. A new picture that contains either
            // fails here until someone has looked at it and its name is added to the list.
            QVERIFY2(clipsHarmlessly.contains(name) || (!svg.contains("clipPath") && !svg.contains("mask")), qPrintable(name));
        }
    }
    // The order matters as much as the names: a pack's place here is its tab number and the number
    // given to packClickedKey(). The two promoted packs are therefore the ones whose dots are
    // flags 2 and 3.
    QCOMPARE(names, (QStringList{"standard", "cutie", "emoji", "watercolor"}));
    QCOMPARE(promoted, (QStringList{"emoji", "watercolor"}));
    // The first and the last sticker pin the order within the packs as well as that of the packs.
    QCOMPARE(packs[0].toMap()["stickers"].toList().first().toMap()["name"].toString(), "banana");
    QCOMPARE(packs[3].toMap()["stickers"].toList().last().toMap()["name"].toString(), "cup");
    // The licence text has to be bundled along with the pictures.
    QVERIFY(QFile::exists(":/qt/qml/Diary/assets/note_screen/features/stickers/LICENSE.txt"));

    for (const QVariant& entry : catalogue.backgrounds()) {
        const QVariantMap map = entry.toMap();
        for (const char* key : {"previewLight", "previewDark"})
            QVERIFY2(QFile::exists(":/qt/qml/Diary/" + map[key].toString()), qPrintable(map[key].toString()));
        for (bool dark : {false, true}) {
            // An empty path means that the background has no such layer in this theme. Any path
            // that is given must be in the bundle.
            const QVariantMap look = catalogue.backgroundLook(map["name"].toString(), dark);
            for (const char* layer : {"background", "foreground"}) {
                const QString path = look[layer].toString();
                QVERIFY2(path.isEmpty() || QFile::exists(":/qt/qml/Diary/" + path), qPrintable(path));
            }
        }
    }
    // A layer is drawn only where both themes show it.
    QCOMPARE(catalogue.backgroundLook("clouds", false)["foreground"].toString(), QString());
    QVERIFY(!catalogue.backgroundLook("collage", true)["background"].toString().isEmpty());
    QCOMPARE(catalogue.backgroundLook("hearts", true)["pageColor"].value<QColor>(), QColor(0xFF10000F));
    // An invalid colour says that this background brings no page colour of its own.
    QVERIFY(!catalogue.backgroundLook("empty", false)["pageColor"].value<QColor>().isValid());

    for (bool dark : {false, true})
        for (const QVariant& kind : catalogue.listKinds(dark)) {
            const QString marker = kind.toMap()["marker"].toString();
            // Holds in both directions: the numbered list has no marker picture, and every other
            // kind must have one, in the light and in the dark theme.
            QVERIFY2(marker.isEmpty() == (kind.toMap()["name"] == "number"), qPrintable(marker));
            QVERIFY2(marker.isEmpty() || QFile::exists(":/qt/qml/Diary/" + marker), qPrintable(marker));
        }
    for (int mood = 1; mood <= 5; ++mood)
        QVERIFY(QFile::exists(QStringLiteral(":/qt/qml/Diary/assets/moods/mood_%1.svg").arg(mood)));

    // Languages without the new fonts get the six older ones.
    QStringList older;
    for (const QVariant& font : catalogue.fontStyles(false))
        older << font.toMap()["name"].toString();
    QCOMPARE(older, (QStringList{"base", "bold", "italic", "caveat", "garamond", "slab"}));
    QCOMPARE(catalogue.fontStyles(true).size(), 12);
    // Each font cell names a family that is loaded, so it shows the style's own face.
    for (const QVariant& font : catalogue.fontStyles(true)) {
        // Qt replaces a missing family by another face without an error, so the name has to be
        // looked up to notice it.
        const QString family = font.toMap()["font"].value<QFont>().families().value(0);
        QVERIFY2(QFontDatabase::hasFamily(family), qPrintable(family));
    }
}

void TestNoteDecorations::tabFollowsList_data() {
    QTest::addColumn<QList<double>>("heights");
    QTest::addColumn<double>("offset");
    QTest::addColumn<bool>("towardsStart");
    QTest::addColumn<int>("tab"); // -1: stays

    // With sections of 300, scrolling forward selects the second tab from 300 - 7 = 293 on, so 292
    // still gives tab 0. Scrolling back gives the first tab again only below 0.6 * 300 - 7 = 173,
    // so 173 keeps tab 1 and 172 gives tab 0. The offset 173 thus belongs to different tabs
    // depending on the direction.
    const double h = 300;
    const QList<double> equal{h, h, h, h};
    QTest::newRow("top") << equal << 0.0 << false << 0;
    QTest::newRow("forward before h - 7") << equal << h - 8 << false << 0;
    QTest::newRow("forward at h - 7") << equal << h - 7 << false << 1;
    QTest::newRow("back above 0.6h - 7") << equal << 0.6 * h - 7 << true << 1;
    QTest::newRow("back below 0.6h - 7") << equal << 0.6 * h - 8 << true << 0;
    QTest::newRow("forward same offset") << equal << 0.6 * h - 7 << false << 0;
    // Past the last section, and while all heights are still zero, there is no tab to name, and
    // the caller keeps the one it has.
    QTest::newRow("end of the list") << equal << 4 * h << false << -1;
    QTest::newRow("nothing laid out") << QList<double>{0, 0, 0, 0} << 10.0 << false << -1;
}

void TestNoteDecorations::tabFollowsList() {
    QFETCH(QList<double>, heights);
    QFETCH(double, offset);
    QFETCH(bool, towardsStart);
    QFETCH(int, tab);
    // An empty optional becomes -1, which no real tab uses.
    QCOMPARE(StickerSheetController::tabForScroll(heights, offset, towardsStart).value_or(-1), tab);
}

void TestNoteDecorations::tabTapTarget() {
    const QList<double> heights{310, 320, 330, 340};
    QCOMPARE(StickerSheetController::scrollTargetForTab(heights, 0), 7.0);
    // The target is the sum of the sections before the tab plus 7, here 967. The tab's own height
    // of 340 does not count.
    QCOMPARE(StickerSheetController::scrollTargetForTab(heights, 3), 310.0 + 320 + 330 + 7);
}

void TestNoteDecorations::promotionDots_data() {
    QTest::addColumn<bool>("newUser");
    QTest::addColumn<QList<bool>>("before");
    QTest::addColumn<QList<bool>>("afterRestart");
    // A new user gets no dots at all. An existing user gets one on each promoted pack, and after
    // the emoji tab was reached only the watercolor dot is left.
    QTest::newRow("new user") << true << QList<bool>{false, false, false, false} << QList<bool>{false, false, false, false};
    QTest::newRow("existing user") << false << QList<bool>{false, false, true, true} << QList<bool>{false, false, false, true};
}

void TestNoteDecorations::promotionDots() {
    QFETCH(bool, newUser);
    QFETCH(QList<bool>, before);
    QFETCH(QList<bool>, afterRestart);
    auto prefs = platform::ServiceLocator::instance().get<PreferencesService>();
    // The preferences outlive a data row and a test, so flags stored earlier would hide dots that
    // are expected here.
    for (int pack = 0; pack < 4; ++pack)
        runTask(prefs->remove(StickerSheetController::packClickedKey(pack)));
    scriptNewUser(newUser);

    {
        StickerSheetController sheet;
        sheet.refreshPromotions();
        // The answer about the user arrives asynchronously, so the flags are polled until they
        // match.
        QTRY_COMPARE(dots(sheet), before);
        // The list scrolls until the emoji tab is selected: its dot goes for good.
        const QVariantList heights{300.0, 300.0, 300.0, 300.0};
        // The offset 700 lies in the third section, which runs from 600 to 900, so the list
        // selects tab 2.
        sheet.listScrolled(heights, 700, 0, false);
        QCOMPARE(sheet.currentTab(), 2);
        QVERIFY(!dots(sheet)[2]);
        // Stored before the sheet goes.
        QVERIFY(waitUntil([&] {
            return newUser || platform::KeyValueStore(platform::AppPaths::applicationSupport() + "/preferences.json")
                                  .getBool(StickerSheetController::packClickedKey(2));
        }));
    }
    // The next start reads the stored flags afresh.
    auto store = std::make_shared<platform::KeyValueStore>(platform::AppPaths::applicationSupport() + "/preferences.json");
    // A separate store and service read the file as a fresh start would. The lambda answers
    // whether the user is new, in place of the question to the host.
    StickerSheetController restarted(std::make_shared<PreferencesServiceImpl>(store),
                                     [newUser]() -> QCoro::Task<bool> { co_return newUser; });
    restarted.refreshPromotions();
    QTRY_COMPARE(dots(restarted), afterRestart);
}

void TestNoteDecorations::placedStickerGestures() {
    // The handlers only record what the sticker asks for, and the test reads the records with
    // property(). A tap also makes the sticker active, as its owner would, which the first case
    // below has to undo.
    QQuickItem* sticker = create(R"(
        import QtQuick
        import Diary.Editor
        PlacedSticker {
            x: 100; y: 150
            assetName: "assets/note_screen/features/stickers/standard/corgi.svg"
            property var moves: []
            property var angles: []
            property int taps: 0
            property int removes: 0
            onTapped: { taps++; isActive = true }
            onMoveRequested: position => moves.push(position)
            onRotateRequested: value => angles.push(value)
            onRemoveRequested: removes++
        })");
    QVERIFY(sticker);
    QVERIFY(waitForStillPicture(view()));
    auto count = [&](const char* name) { return sticker->property(name).toList().size(); };

    // A plain touch selects; an inactive sticker ignores moves.
    const QPoint centre(100 + 66, 150 + 66);
    sticker->setProperty("isActive", false);
    QTest::mousePress(view(), Qt::LeftButton, {}, centre);
    // The press has already been reported as a tap, and the handler above has made the sticker
    // active. It is set back here so that the move meets an inactive one.
    sticker->setProperty("isActive", false);
    QTest::mouseMove(view(), centre + QPoint(20, 0));
    QTest::mouseRelease(view(), Qt::LeftButton, {}, centre + QPoint(20, 0));
    // The whole gesture counts as one tap, although the finger moved 20 pixels before it was
    // lifted.
    QCOMPARE(sticker->property("taps").toInt(), 1);
    QCOMPARE(count("moves"), 0);

    // Active: every move reports the finger's global position.
    sticker->setProperty("isActive", true);
    QTest::mousePress(view(), Qt::LeftButton, {}, centre);
    QTest::mouseMove(view(), centre + QPoint(10, 5));
    QTest::mouseMove(view(), centre + QPoint(30, 25));
    QTest::mouseRelease(view(), Qt::LeftButton, {}, centre + QPoint(30, 25));
    // Both moves are reported, even the first small one of (10, 5): no drag threshold holds it
    // back.
    QCOMPARE(count("moves"), 2);
    QCOMPARE(sticker->property("moves").toList().last().toPointF(), QPointF(view()->mapToGlobal(centre + QPoint(30, 25))));

    // The rotation handle: the angle is the finger's distance from the screen's corner / 30.
    sticker->setProperty("isActive", true);
    QQuickItem* rotate = findItem(sticker, "stickerRotate");
    QVERIFY(rotate);
    // A point inside the handle, taken in its own coordinates and mapped to the window, so it
    // holds wherever the handle sits on the sticker.
    const QPoint handle = rotate->mapToScene(QPointF(12, 12)).toPoint();
    QTest::mousePress(view(), Qt::LeftButton, {}, handle);
    // Small steps first, so that the handle has taken up the drag before the pointer jumps to its
    // final place.
    for (int step = 1; step <= 5; ++step)
        QTest::mouseMove(view(), handle + QPoint(0, step * 8));
    QTest::mouseMove(view(), QPoint(300, 400));
    QTest::mouseRelease(view(), Qt::LeftButton, {}, QPoint(300, 400));
    QVERIFY(count("angles") > 0);
    // The distance of (300, 400) from the corner is the root of 90000 + 160000, which is 500, and
    // 500 / 30 gives this value. It depends on started() having put the window at the screen's
    // origin.
    QCOMPARE(sticker->property("angles").toList().last().toDouble(), 16.666666666666668);

    // The remove handle acts on a pan, not on a click.
    sticker->setProperty("angle", 0);
    QVERIFY(waitForStillPicture(view()));
    QQuickItem* remove = findItem(sticker, "stickerRemove");
    const QPoint removeAt = remove->mapToScene(QPointF(12, 12)).toPoint();
    QTest::mouseClick(view(), Qt::LeftButton, {}, removeAt);
    QCOMPARE(sticker->property("removes").toInt(), 0);
    QTest::mousePress(view(), Qt::LeftButton, {}, removeAt);
    for (int step = 1; step <= 5; ++step)
        QTest::mouseMove(view(), removeAt + QPoint(step * 8, 0));
    QTest::mouseRelease(view(), Qt::LeftButton, {}, removeAt + QPoint(40, 0));
    // Five moves within one pan still ask for a single removal.
    QCOMPARE(sticker->property("removes").toInt(), 1);
}

void TestNoteDecorations::stickerSheet() {
    auto prefs = platform::ServiceLocator::instance().get<PreferencesService>();
    // Flags and answer are prepared before the sheet is created, since the dots it shows depend on
    // both.
    for (int pack = 0; pack < 4; ++pack)
        runTask(prefs->remove(StickerSheetController::packClickedKey(pack)));
    scriptNewUser(false);
    QQuickItem* sheet = create(R"(
        import QtQuick
        import Diary.Editor
        StickerSheet {
            y: 844 - height; width: 390; height: 844 / 2.1
            property var tapped: []
            onStickerTapped: sticker => tapped.push(sticker)
        })");
    QVERIFY(sheet);
    QVERIFY(waitUntil([&] { return findItems(sheet, "promotionDot").size() == 2; }));

    tapItem(view(), findItem(sheet, "sticker:corgi"));
    QCOMPARE(sheet->property("tapped").toStringList(), QStringList{"corgi"});

    // A tap on the fourth tab scrolls to the fourth section + 7 over 600 ms, clearing the dots
    // of the packs passed on the way.
    QObject* list = findItem(sheet, "stickerList");
    QVariant result;
    // The sheet's function is written in QML, and its result comes back as a QVariant holding a
    // list.
    QMetaObject::invokeMethod(sheet, "sectionHeights", Q_RETURN_ARG(QVariant, result));
    const QVariantList heights = result.toList();
    // The list cannot scroll beyond its end, so a short last section never gets to the top. With
    // sections of 310, 320, 330 and 340 and a view 400 high the tab asks for 967, but the list
    // stops at 1300 - 400 = 900. The last height is left out because scrollTargetForTab() only
    // adds up the sections before the tab.
    const double target =
        std::min(StickerSheetController::scrollTargetForTab(
                     {heights[0].toDouble(), heights[1].toDouble(), heights[2].toDouble()}, 3),
                 list->property("contentHeight").toDouble() - list->property("height").toDouble());
    {
        // On a stepped clock: half-way through its time the list is half-way there or further
        // (the curve starts fast), and the scroll takes its 600 ms.
        platform::testing::SteppedAnimations clock;
        tapItem(view(), findItem(sheet, "stickerTab:watercolor"));
        const auto contentY = [&] { return list->property("contentY").toDouble(); };
        // The scroll begins some turns of the event loop after the tap. Stepping by 1 ms until the
        // list moves finds its start, and the steps after it, 299, 200 and 100 ms, then bring the
        // time to about 300, 500 and 600 ms.
        QVERIFY(waitUntil([&] {
            clock.step(1ms);
            return contentY() > 0;
        }));
        clock.step(299ms);
        QVERIFY2(contentY() > target / 2 && contentY() < target - 0.5,
                 qPrintable(QString::number(contentY())));
        clock.step(200ms);
        // At about 500 ms the list must not have arrived yet, which rules out a shorter animation.
        QVERIFY2(contentY() < target - 0.5, qPrintable(QString::number(contentY())));
        clock.step(100ms);
        QVERIFY2(qAbs(contentY() - target) < 0.5, qPrintable(QString::number(contentY())));
    }
    QCOMPARE(sheet->property("controller").value<QObject*>()->property("currentTab").toInt(), 3);
    QVERIFY(findItems(sheet, "promotionDot").isEmpty());
    // The key names are written out and not taken from packClickedKey(), so a change to the stored
    // names is noticed here.
    QVERIFY(prefs->getBool("is_pack_type_emoji_clicked") && prefs->getBool("is_pack_type_watercolor_clicked"));
}

void TestNoteDecorations::choicesReported() {
    // Both sheets write to one log, so the comparison below also checks the order of the reports
    // across them.
    QQuickItem* sheets = create(R"(
        import QtQuick
        import Diary.Editor
        Item {
            width: 390; height: 844
            property var log: []
            BackgroundsSheet { objectName: "bg"; width: 390; height: 400; background: "empty"
                onBackgroundChosen: b => log.push("bg " + b); onCloseRequested: log.push("bg close") }
            ListsSheet { objectName: "lists"; y: 420; width: 390; height: 420; listType: "star"; isListActive: true
                onListTypeTapped: t => log.push("list " + t) }
        })");
    QVERIFY(sheets);
    QVERIFY(waitForStillPicture(view()));
    QQuickItem* bg = findItem(sheets, "bg");
    // "New" badges only while the state holder says so, and only on the four new backgrounds.
    QVERIFY(findItems(bg, "newFeatureLabel").isEmpty());
    bg->setProperty("hasNewBackgroundLabels", true);
    QCOMPARE(findItems(bg, "newFeatureLabel").size(), 4);
    bg->setProperty("hasNewBackgroundLabels", false);
    // Tapped twice on purpose: the sheet reports the second tap on the same background too and
    // leaves it to its owner what to do with it.
    tapItem(view(), findItem(bg, "background:rabbit"));
    tapItem(view(), findItem(bg, "background:rabbit"));
    tapItem(view(), findItem(bg, "btn:sheetDone"));
    QQuickItem* lists = findItem(sheets, "lists");
    QVERIFY(findItem(lists, "listKind:star")->property("highlighted").toBool());
    // The sheet moves the highlight itself. Nothing in the QML above writes the chosen kind back
    // to it.
    tapItem(view(), findItem(lists, "listKind:heart"));
    QVERIFY(findItem(lists, "listKind:heart")->property("highlighted").toBool());
    QVERIFY(!findItem(lists, "listKind:star")->property("highlighted").toBool());
    // The cursor leaves the list: no kind is highlighted, the last one is remembered.
    lists->setProperty("isListActive", false);
    QVERIFY(!findItem(lists, "listKind:heart")->property("highlighted").toBool());
    QCOMPARE(sheets->property("log").toStringList(),
             (QStringList{"bg rabbit", "bg rabbit", "bg close", "list heart"}));

    // The text style: each group reports its own tap; Japanese shows no fonts.
    QQuickItem* style = create(R"(
        import QtQuick
        import Diary.Editor
        TextStyleSheet {
            width: 390
            property var log: []
            onAlignmentChosen: v => log.push("align " + v)
            onFontSizeChosen: v => log.push("size " + v)
            onTextColorChosen: v => log.push("color " + v)
            onFontStyleChosen: v => log.push("font " + v)
        })");
    QVERIFY(style);
    QVERIFY(waitForStillPicture(view()));
    tapItem(view(), findItem(style, "alignment:center"));
    tapItem(view(), findItem(style, "fontSize:h1"));
    tapItem(view(), findItem(style, "textColor:purple"));
    tapItem(view(), findItem(style, "fontStyle:caveat"));
    QCOMPARE(style->property("log").toStringList(),
             (QStringList{"align center", "size h1", "color purple", "font caveat"}));
    QVERIFY(findItem(style, "alignment:center")->property("highlighted").toBool());
    QVERIFY(!findItem(style, "alignment:start")->property("highlighted").toBool());
    // The whole grid goes, so it can no longer be found at all.
    style->setProperty("isFontStyleSupported", false);
    QVERIFY(!findItem(style, "fontGrid"));
}

void TestNoteDecorations::stickersThroughStateHolder() {
    auto cubit = newEntry();
    // Closes the loop that the note screen has: the layer draws the stickers of the cubit's view,
    // its gestures call the cubit, and the changed view comes back through the bindings. The null
    // checks are needed because m_item can outlive the cubit, and a QML property turns null when
    // its object is destroyed.
    QQuickItem* layer = create(R"(
        import QtQuick
        import Diary.Editor
        PlacedStickerLayer {
            width: 390; height: 600
            property NoteScreenCubit cubit
            stickers: cubit ? cubit.view.stickers : []
            activeStickerId: cubit && cubit.view.hasActiveSticker ? cubit.view.activeStickerId : null
            onStickerTapped: id => cubit.selectSticker(id)
            onRemoveRequested: id => cubit.removeSticker(id)
            onMoveRequested: position => cubit.changePosition(position)
            onRotateRequested: angle => cubit.changeRotation(angle)
        })", {{"cubit", QVariant::fromValue(cubit.get())}});
    QVERIFY(layer);
    cubit->stickerTap("corgi");
    QVERIFY(waitUntil([&] { return findItem(layer, "sticker:corgi") != nullptr; }));
    QVERIFY(waitForStillPicture(view()));
    // Read anew on each call, because the view's list changes with every gesture. Without a
    // sticker the map is empty.
    auto record = [&] { return cubit->view().stickers.value(0).toMap(); };
    QCOMPARE(record()["type"].toString(), "corgi");
    QCOMPARE(record()["rotation"].toDouble(), 0.0);
    QQuickItem* sticker = findItem(layer, "sticker:corgi");
    QVERIFY(sticker);
    // A function and not a value, since the sticker lies elsewhere after each drag.
    auto centre = [&] { return sticker->mapToScene(QPointF(66, 66)).toPoint(); };

    // The selected sticker follows the finger, its box centre under it; its moves send one
    // event. A new touch selects it again, and its drag sends another.
    const QPoint from = centre();
    drag(from, from + QPoint(30, 40));
    // The stored position is the point 55 to the left of and above the finger, as a fraction of
    // the area. A finger lifted at (215, 145) would store 160 / 390 and 90 / 600.
    QCOMPARE(QPointF(record()["x"].toDouble() * 390, record()["y"].toDouble() * 600),
             QPointF(from + QPoint(30, 40)) - QPointF(55, 55));
    // The drag made five moves but sends one event. It is polled for because it may be sent after
    // the release.
    QTRY_COMPARE(events().filter("NoteAddStickerMove"), QStringList{"NoteAddStickerMove sticker=corgi"});
    drag(centre(), centre() + QPoint(-10, 60));
    QTRY_COMPARE(events().filter("NoteAddStickerMove").size(), 2);

    // The rotation handle dragged to the window point (300, 400).
    const QPoint handle = findItem(sticker, "stickerRotate")->mapToScene(QPointF(12, 12)).toPoint();
    drag(handle, QPoint(300, 400));
    QCOMPARE(record()["rotation"].toDouble(), 16.666666666666668);
    QTRY_COMPARE(events().filter("NoteAddStickerRotate"), QStringList{"NoteAddStickerRotate sticker=corgi"});

    // A click on the remove handle leaves the sticker; a pan on it removes it at once.
    sticker = findItem(layer, "sticker:corgi");
    // The sticker is still turned at this point. Mapping through the item takes the rotation into
    // account, so the press hits the handle all the same.
    auto removeHandle = [&] { return findItem(sticker, "stickerRemove")->mapToScene(QPointF(12, 12)).toPoint(); };
    QTest::mouseClick(view(), Qt::LeftButton, {}, removeHandle());
    QCOMPARE(cubit->view().stickers.size(), 1);
    drag(removeHandle(), removeHandle() + QPoint(30, 0));
    QTRY_COMPARE(cubit->view().stickers.size(), 0);
    QTRY_COMPARE(events().filter("NoteAddStickerDelete"), QStringList{"NoteAddStickerDelete sticker=corgi"});
}

// A sticker chosen for a new entry is stored with it on Done, unturned.
void TestNoteDecorations::placedStickerStored() {
    auto cubit = newEntry();
    cubit->stickerTap("corgi");
    // A failure of the task arrives as an exception. Caught here, it fails this test with its
    // message.
    try {
        runTask(cubit->onDoneButtonTap([] {}));
    } catch (const std::exception& e) {
        QFAIL(e.what());
    }

    // The database file is read through a separate read-only connection and not through the app's
    // own services, so the test sees what was really stored.
    const QByteArray path = (platform::AppPaths::databases() + u'/' + QLatin1String(SQLiteDatabaseProvider::databaseFileName)).toUtf8();
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* query = nullptr;
    // Other entries may already have stickers in this database, so the row with the highest id is
    // taken. typeof() tells how SQLite keeps the rotation, which its value alone does not show.
    QCOMPARE(sqlite3_prepare_v2(db, "SELECT stickerType, stickerPosition, stickerRotation, typeof(stickerRotation) FROM stickers "
                                    "ORDER BY stickerId DESC LIMIT 1", -1, &query, nullptr), SQLITE_OK);
    QCOMPARE(sqlite3_step(query), SQLITE_ROW);
    const auto text = [&](int column) { return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(query, column))); };
    QCOMPARE(text(0), "corgi");
    // A sticker starts at (130, 50) in the area of 390 by 600, and 130 / 390 and 50 / 600 give
    // these fractions. The text is compared as it stands, with its spaces and all its digits.
    QCOMPARE(text(1), R"({"dx": 0.3333333333333333, "dy": 0.08333333333333333})");
    QCOMPARE(sqlite3_column_double(query, 2), 0.0);
    // An integer 0 would pass the check above as well, since SQLite converts it when it is read as
    // a double.
    QCOMPARE(text(3), "real");
    sqlite3_finalize(query);
    sqlite3_close(db);
}

void TestNoteDecorations::sheetsThroughStateHolder() {
    auto cubit = newEntry();
    // The same cubit is handed to all three sheets, each of which replaces the one before, so the
    // choices and events add up in it.
    const QVariantMap props{{"cubit", QVariant::fromValue(cubit.get())}};

    QQuickItem* backgrounds = create("import Diary.Editor\nBackgroundsBottomSheet { width: 390; height: 400 }", props);
    QVERIFY(backgrounds);
    QVERIFY(waitForStillPicture(view()));
    tapItem(view(), findItem(backgrounds, "background:hearts"));
    QCOMPARE(cubit->view().backgroundName, "hearts");
    // Passes at once if the mark on the chosen tile already shows, and otherwise gives it time to
    // fade in.
    QVERIFY(findItem(findItem(backgrounds, "background:hearts"), "tileSelection")->opacity() > 0 ||
            waitUntil([&] { return findItem(findItem(backgrounds, "background:hearts"), "tileSelection")->opacity() > 0.9; }));

    QQuickItem* style = create("import Diary.Editor\nTextStyleBottomSheet { width: 390; height: 400 }", props);
    QVERIFY(style);
    QVERIFY(waitForStillPicture(view()));
    tapItem(view(), findItem(style, "alignment:end"));
    tapItem(view(), findItem(style, "fontSize:h3"));
    tapItem(view(), findItem(style, "textColor:green"));
    tapItem(view(), findItem(style, "fontStyle:italic"));
    QCOMPARE((QStringList{cubit->view().alignmentName, cubit->view().fontSizeName, cubit->view().textColorName, cubit->view().fontStyleName}),
             (QStringList{"end", "h3", "green", "italic"}));

    QQuickItem* lists = create("import Diary.Editor\nListsBottomSheet { width: 390; height: 600 }", props);
    QVERIFY(lists);
    QVERIFY(waitForStillPicture(view()));
    tapItem(view(), findItem(lists, "listKind:strawberry"));
    QCOMPARE(cubit->view().listTypeName, "strawberry");
    // The caret is now in a list: the chosen kind is highlighted.
    QVERIFY(waitUntil([&] { return findItem(lists, "listKind:strawberry")->property("highlighted").toBool(); }));

    QStringList sent;
    // An event is a name followed by its parameters. Only the part before the first space is kept.
    for (const QString& event : events())
        sent << event.section(' ', 0, 0);
    // The full list is compared: six taps give six events in the order of the taps and nothing
    // besides.
    QCOMPARE(sent, (QStringList{"NoteAddBackgroundChoose", "NoteTextStyleAlignClick", "NoteTextStyleSizeClick",
                                "NoteTextStyleColorClick", "NoteTextStyleFontClick", "NoteListChoose"}));
    QCOMPARE(events().first(), "NoteAddBackgroundChoose background=hearts type=free");
}

void TestNoteDecorations::sheetPictures_data() {
    QTest::addColumn<QString>("themeName");
    QTest::newRow("light") << "purple";
    QTest::newRow("dark") << "purple_dark";
}

void TestNoteDecorations::sheetPictures() {
    QFETCH(QString, themeName);
    useTheme(themeName);
    const QString suffix = themeName.endsWith("_dark") ? "dark" : "light";
    // One sheet to draw: its part of the picture's file name and its QML on one line. The QML must
    // contain an opening brace, since the loop below inserts properties after the first one.
    struct Sheet {
        const char* name;
        QByteArray qml;
    };
    const QList<Sheet> sheets{
        {"stickers", "StickerSheet { height: 844 / 2.1 }"},
        {"text_style", "TextStyleSheet { height: 844 / 2.1; hasNewFontLabels: true; fontStyle: \"lora\"; textColor: \"pink\" }"},
        {"backgrounds", "BackgroundsSheet { height: 844 / 2.1; hasNewBackgroundLabels: true; background: \"collage\" }"},
        {"lists", "ListsSheet { height: 844 / 1.3; listType: \"heart\"; isListActive: true }"},
    };
    // An existing user who has not seen the new packs: their tabs carry dots.
    auto prefs = platform::ServiceLocator::instance().get<PreferencesService>();
    // Done for each theme, because scrolling through the packs in the first run can clear the dots
    // that the second picture should show.
    for (int pack = 0; pack < 4; ++pack)
        runTask(prefs->remove(StickerSheetController::packClickedKey(pack)));
    scriptNewUser(false);
    for (const Sheet& sheet : sheets) {
        // The sheet is drawn at the bottom of a page of the theme's colours. Its QML is cut after
        // the first brace to add what all sheets share, so "StickerSheet { height: 844 / 2.1 }"
        // becomes "StickerSheet { id: content; y: 16; width: 390; height: 844 / 2.1 }". The id
        // lets the surrounding rectangle take its height from the sheet.
        QQuickItem* item = create("import QtQuick\nimport Diary.Editor\nimport Plinth.Ui\n"
                                  "Rectangle { width: 390; height: 844; color: ThemeProvider.theme.colors.backgroundFloor2\n"
                                  "  Rectangle { anchors.bottom: parent.bottom; width: 390; height: content.height + 16; radius: 16\n"
                                  "    color: ThemeProvider.theme.colors.backgroundFloor1\n"
                                  "    " + sheet.qml.left(sheet.qml.indexOf('{') + 1) + " id: content; y: 16; width: 390; "
                                  + sheet.qml.mid(sheet.qml.indexOf('{') + 1) + " } }");
        QVERIFY(item);
        saveScreenshot(view(), QStringLiteral("note_decorations_%1_%2").arg(sheet.name, suffix));
        // Wrapped in a QByteArray to compare the text; two plain char pointers would be compared
        // by address.
        if (QByteArray(sheet.name) != "stickers")
            continue;
        // Every pack's grid, for a person to look at each sticker.
        QQuickItem* list = findItem(item, "stickerList");
        for (const char* pack : {"cutie", "emoji", "watercolor"}) {
            // Setting the position directly skips the animated scroll of a tab tap, and the
            // section's y is already in the list's content coordinates.
            list->setProperty("contentY", findItem(item, QStringLiteral("stickerSection:") + pack)->y());
            saveScreenshot(view(), QStringLiteral("note_decorations_stickers_%1_%2").arg(pack, suffix));
        }
    }

    // All 64 stickers at once.
    QVERIFY(create("import QtQuick\nimport Diary.Editor\nimport Plinth.Ui\n"
                   "Rectangle { width: 390; height: 844; color: ThemeProvider.theme.colors.backgroundFloor1\n"
                   "  DecorationCatalogue { id: catalogue }\n"
                   "  Grid { x: 3; y: 20; columns: 8; spacing: 0\n"
                   "    Repeater { model: catalogue.stickerPacks().reduce((all, pack) => all.concat(pack.stickers), [])\n"
                   "      Image { required property var modelData; width: 48; height: 48; sourceSize: Qt.size(96, 96)\n"
                   "              source: 'qrc:/qt/qml/Diary/' + modelData.asset } } } }"));
    saveScreenshot(view(), "note_decorations_all_stickers_" + suffix);

    // The list pictures ask for positions only once the area holds the entry.
    QTest::failOnWarning(QRegularExpression("out of range"));
    // The item made below keeps a plain pointer to this local object, which is why m_item is reset
    // at the end of the function.
    RichTextController controller;
    // In a Delta the format of a line sits on the newline that ends it, so each insert with the
    // list attribute makes a list line of the text before it. The last three lines are list lines
    // and the ones above are not.
    controller.load(Delta::parse(std::string(
        R"([{"insert":"Breakfast in the garden, then a long walk with Toby.\n\nToday I am grateful for"},{"insert":"\n"},)"
        R"({"insert":"warm sunshine"},{"insert":"\n","attributes":{"list":"ordered"}},)"
        R"({"insert":"fresh strawberries"},{"insert":"\n","attributes":{"list":"ordered"}},)"
        R"({"insert":"a good book"},{"insert":"\n","attributes":{"list":"ordered"}}])")));
    DecorationCatalogue catalogue;
    // The pictures of the list kinds depend on the theme, so the marker is looked up for the one
    // on show.
    const QString heart = catalogue.listKinds(suffix == "dark")[3].toMap()["marker"].toString();
    controller.setListPicture(QUrl(heart), true, 18);
    QQmlComponent component(view()->engine(), QUrl::fromLocalFile(QStringLiteral(DECORATIONS_GALLERY_DIR "/DecoratedEntry.qml")));
    // The controller is passed as an initial property, so the entry has it from its first binding
    // on.
    m_item.reset(qobject_cast<QQuickItem*>(component.createWithInitialProperties({{"controller", QVariant::fromValue(&controller)}})));
    QVERIFY2(m_item, qPrintable(component.errorString()));
    m_item->setParentItem(view()->rootObject());
    m_item->setZ(1000);
    // The picture is kept because the checks below look for the hearts in its pixels.
    const QImage entry = saveScreenshot(view(), "note_decorations_entry_" + suffix);
    // A heart stands before each of the three list lines and before no other line.
    QQuickItem* body = findItem(m_item.get(), "field:body");
    QVERIFY(body);
    // Gives the caret's rectangle at a text position in window coordinates. It is narrow, and only
    // its top and bottom are used, as the height of the line.
    const auto lineBand = [&](int position) {
        QRectF rect;
        QMetaObject::invokeMethod(body, "positionToRectangle", Q_RETURN_ARG(QRectF, rect), Q_ARG(int, position));
        return body->mapRectToScene(rect);
    };
    // Searches the left edge of one line, from x = 15 to 30 pixels right of where the text area
    // begins, for a pixel in the heart's colour. Window coordinates are used directly as picture
    // coordinates, one pixel to a unit.
    const auto hasHeart = [&](const QRectF& band) {
        for (int y = int(band.top()); y < int(band.bottom()); ++y)
            for (int x = 15; x < int(body->mapToScene(QPointF(0, 0)).x()) + 30; ++x) {
                const QColor c = entry.pixelColor(x, y);
                // Strong red with little green and not too much blue: 230, 80, 120 counts as
                // heart, while white fails on its green and dark text on its red. The limits have
                // to suit the markers of both themes.
                if (c.red() > 200 && c.green() < 150 && c.blue() < 190)
                    return true;
            }
        return false;
    };
    const QList<int> lines = controller.listLinePositions();
    QCOMPARE(lines.size(), 3);
    for (int position : lines)
        QVERIFY2(hasHeart(lineBand(position)), qPrintable(QString::number(position)));
    QVERIFY(!hasHeart(lineBand(0)));  // the first paragraph
    // The first list line starts at 78, after 52 characters, two newlines, 23 characters and one
    // more newline. Two less is 76, just before the last letter of the line above; 77 is that
    // line's newline.
    QVERIFY(!hasHeart(lineBand(lines.first() - 2))); // "Today I am grateful for"
    // Frees the entry while the controller it points to still exists.
    m_item.reset();
}

// The class is declared in this .cpp file, so the code that moc generates for it has to be
// included here, after the class. Without it the program does not link.
QTEST_MAIN(TestNoteDecorations)
#include "tst_note_decorations.moc"
